#!/usr/bin/python3
"""The browser build played in a real browser: Debian's chromium, headless, driven over its
DevTools protocol, as a phone (360 x 740 points, touch, pixel ratio 2).

    browser_test.py --page <build-web>/page --native <build>/platform/solitaire
                    --seed tests/shots/deal.json --out <build-web>/browser-shots

The page is served on 127.0.0.1 only, from a port the system picks. One story, in order:
  1. the table's first frame equals the native offscreen render of the same saved deal
     (the same pixel size) within a small tolerance: the two draw with different renderers;
  2. a tap on the stock turns cards onto the waste;
  3. a drag of the ace of spades (column 2) to a foundation changes the score;
  4. hiding the tab saves the game into the browser's storage at once;
  5. a reload (without the seed) finds the game where it was, on screen and in the saved file.
Screenshots of each step are left in --out. Every wait is bounded; the browser and the server
are stopped on every way out. Exit code 0 when all checks pass.
"""
import argparse
import base64
import functools
import http.server
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import websocket  # Debian: python3-websocket
from PIL import Image, ImageChops  # Debian: python3-pil

CSS_W, CSS_H, DPR = 360, 740, 2
TABLE_AFTER_MS = 5000  # the splash is over and the table has settled by then
DOCS = "/libsdl/Quorvel/Klondike Table/documents"

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


# Places on the table at this size, in device pixels of the 720 x 1480 canvas (the native
# render of the seeded deal shows them): the stock, the waste beside it, the first foundation,
# the ace of spades on column 2, the score counter.
STOCK = (56, 235)
WASTE_BOX = (115, 172, 300, 298)
FOUNDATION = (359, 235)
ACE = (158, 415)
ACE_BOX = (110, 353, 205, 477)
SCORE_BOX = (300, 10, 420, 75)


def difference(a, b, box=None):
    """Mean channel difference (0..255) and the share of pixels off by more than 64."""
    if box:
        a, b = a.crop(box), b.crop(box)
    d = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    n = a.size[0] * a.size[1]
    # The histogram of an RGB image is three of 256 bins, one after the other.
    mean = sum((i % 256) * c for i, c in enumerate(d.histogram())) / (3 * n)
    # A pixel is far off when its largest channel difference is over 64.
    r, g, b2 = d.split()
    worst = ImageChops.lighter(ImageChops.lighter(r, g), b2)
    far = sum(worst.histogram()[65:]) / n
    return mean, far


class DevTools:
    """One page target of the browser: commands by id, events kept for whoever waits."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.console = []  # the page's console lines (the game's log), in order

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        deadline = time.time() + 30
        while time.time() < deadline:
            msg = json.loads(self.ws.recv())
            if msg.get("method") == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", "")) for a in msg["params"]["args"]))
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
        raise TimeoutError(method)

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def wait_for(self, expression, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            try:
                if self.eval(expression):
                    return True
            except RuntimeError:
                pass  # the page is still loading
            time.sleep(0.1)
        raise TimeoutError(f"{what} (waited {seconds} s for {expression})")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        raw = base64.b64decode(data)
        with open(path, "wb") as f:
            f.write(raw)
        return Image.open(io.BytesIO(raw)).convert("RGB")

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, px):
        x, y = px[0] / DPR, px[1] / DPR
        self.touch("touchStart", x, y)
        time.sleep(0.05)
        self.touch("touchEnd", x, y)

    def drag(self, from_px, to_px, steps=8):
        (x0, y0), (x1, y1) = [(p[0] / DPR, p[1] / DPR) for p in (from_px, to_px)]
        self.touch("touchStart", x0, y0)
        for i in range(1, steps + 1):
            time.sleep(0.03)
            self.touch("touchMove", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        time.sleep(0.05)
        self.touch("touchEnd", x1, y1)


def native_reference(native, seed, out, work):
    """The same saved deal rendered offscreen by the desktop build at the page's pixel size."""
    data = os.path.join(work, "native")
    os.makedirs(os.path.join(data, "documents"))
    script = os.path.join(work, "native.json")
    with open(script, "w") as f:
        json.dump([{"t": TABLE_AFTER_MS, "shot": "native-table.png"}], f)
    subprocess.run([native, "--offscreen", "--size", f"{CSS_W * DPR}x{CSS_H * DPR}", "--data", data,
                    "--seed", seed, "--script", script, "--out", out],
                   check=True, timeout=120, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    return Image.open(os.path.join(out, "native-table.png")).convert("RGB")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(root):
    handler = functools.partial(QuietHandler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile):
    flags = ["--headless", "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
             f"--user-data-dir={profile}", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
             "--no-first-run", "--no-default-browser-check", "--disable-extensions",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--mute-audio", f"--window-size={CSS_W},{CSS_H}", "about:blank"]
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")  # chromium refuses to run as root with its sandbox
    proc = subprocess.Popen(["chromium"] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.time() + 30
    while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
        if time.time() > deadline or proc.poll() is not None:
            raise RuntimeError("chromium did not open its DevTools port")
        time.sleep(0.1)
    with open(port_file) as f:
        port = int(f.readline())
    return proc, port


def page_target(port):
    import urllib.request
    deadline = time.time() + 30
    while time.time() < deadline:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as r:
            pages = [t for t in json.load(r) if t["type"] == "page"]
        if pages:
            return pages[0]
        time.sleep(0.1)
    raise RuntimeError("chromium has no page")


def open_game(dt, url):
    dt.call("Page.navigate", url=url)
    dt.wait_for("typeof Module === 'object' && Module.solFrames > 0", 60, "the first frame")
    first = time.time()
    # The loading screen is gone with the first frame.
    check(dt.eval("document.getElementById('loading') === null"), "the loading screen is gone once the game draws")
    time.sleep(max(0.0, TABLE_AFTER_MS / 1000 - (time.time() - first)))


def saved_game(dt):
    text = dt.eval(f"(() => {{ try {{ return FS.readFile({json.dumps(DOCS + '/gameState.json')}, "
                   "{encoding: 'utf8'}); } catch (e) { return null; } })()")
    return json.loads(text) if text else None


def set_hidden(dt, window_id, hidden):
    state = "minimized" if hidden else "normal"
    dt.call("Browser.setWindowBounds", windowId=window_id, bounds={"windowState": state})


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--seed", required=True, help="a saved game (gameState.json) to start from")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()

    out = os.path.abspath(a.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    work = tempfile.mkdtemp(prefix="browser-test-")
    proc = server = None
    try:
        # The served folder: the page, and the seed as the game's saved files.
        site = os.path.join(work, "site")
        os.makedirs(os.path.join(site, "seed"))
        for name in os.listdir(a.page):
            os.symlink(os.path.abspath(os.path.join(a.page, name)), os.path.join(site, name))
        shutil.copy(a.seed, os.path.join(site, "seed", "gameState.json"))
        with open(os.path.join(site, "seed", "history.json"), "w") as f:
            f.write('{"history":[],"historyIndex":0}')
        native = native_reference(a.native, os.path.join(site, "seed"), out, work)

        server = serve(site)
        base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        proc, port = start_browser(os.path.join(work, "profile"))
        target = page_target(port)
        dt = DevTools(target["webSocketDebuggerUrl"])
        window_id = dt.call("Browser.getWindowForTarget", targetId=target["id"])["windowId"]
        dt.call("Page.enable")
        dt.call("Runtime.enable")
        dt.call("Emulation.setDeviceMetricsOverride", width=CSS_W, height=CSS_H, deviceScaleFactor=DPR, mobile=True)
        dt.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

        # 1. The first frame of the table against the native render.
        open_game(dt, base + "?seed=seed/gameState.json,seed/history.json")
        table = dt.screenshot(os.path.join(out, "1-table.png"))
        check(table.size == native.size, f"the canvas fills the viewport at the pixel ratio: {table.size}")
        if table.size == native.size:
            mean, far = difference(table, native)
            check(mean < 3.0 and far < 0.02,
                  f"first frame against the native render: mean difference {mean:.2f}, {far:.2%} of pixels far off")
        check(any(line.startswith("Seed: 2 files") for line in dt.console),
              "the page's ?seed= reached the shell: " + next((l for l in dt.console if l.startswith("Seed")), "no seed line"))
        before = saved_game(dt)
        check(before is not None and before["moveCount"] == 0 and not before["waste"],
              "the seeded game was loaded (no move yet, the waste empty)")

        # 2. A tap on the stock turns cards onto the waste.
        dt.tap(STOCK)
        time.sleep(1.0)
        stock = dt.screenshot(os.path.join(out, "2-stock-tapped.png"))
        mean, _ = difference(table, stock, WASTE_BOX)
        check(mean > 10, f"the waste shows the turned cards (mean change {mean:.1f} there)")

        # 3. The ace of spades dragged from column 2 to a foundation; the score changes.
        dt.drag(ACE, FOUNDATION)
        time.sleep(3.0)  # the score's "+15" has faded
        dragged = dt.screenshot(os.path.join(out, "3-ace-dragged.png"))
        mean, _ = difference(stock, dragged, SCORE_BOX)
        check(mean > 1, f"the score on screen changed (mean change {mean:.2f} there)")
        mean, _ = difference(stock, dragged, ACE_BOX)
        check(mean > 10, f"the ace left column 2 (mean change {mean:.1f} there)")

        # 4. A hidden tab is a suspend: the game is saved and written to IndexedDB at once.
        persisted = dt.eval("Module.solPersisted || 0")
        set_hidden(dt, window_id, True)
        dt.wait_for("document.visibilityState === 'hidden'", 10, "the tab to be hidden")
        dt.wait_for(f"(Module.solPersisted || 0) > {persisted}", 10, "the save to reach IndexedDB")
        saved = saved_game(dt)
        check(saved is not None and len(saved["waste"]) > 0 and saved["moveCount"] >= 2 and
              saved["score"]["standard"] > before["score"]["standard"],
              f"the hidden tab saved the game: {saved and {k: saved[k] for k in ('moveCount', 'score')}}")
        set_hidden(dt, window_id, False)
        dt.wait_for("document.visibilityState === 'visible'", 10, "the tab to be shown")

        # 5. A reload without the seed finds the game where it was.
        open_game(dt, base)
        reloaded = dt.screenshot(os.path.join(out, "5-reloaded.png"))
        mean, far = difference(dragged, reloaded)
        check(mean < 3.0 and far < 0.02, f"the reloaded table is the one left: mean difference {mean:.2f}, {far:.2%} far off")
        again = saved_game(dt)
        check(again is not None and saved is not None and
              all(again[k] == saved[k] for k in ("moveCount", "waste", "stock", "foundation", "column", "score")),
              "the saved game came back from IndexedDB unchanged")
    except Exception as e:  # any failure to drive the browser is a failed test, with its reason
        check(False, f"{type(e).__name__}: {e}")
    finally:
        if proc:
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"screenshots: {out}")
    print(f"browser test: {'FAILED' if failures else 'passed'} ({len(failures)} failed checks)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
