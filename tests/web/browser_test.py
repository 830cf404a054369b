#!/usr/bin/python3
"""The browser build played in a real browser: Debian's chromium, headless, driven over its
DevTools protocol, as a phone (360 x 740 points, touch, pixel ratio 2).

    browser_test.py --page <build-web>/page --native <build>/platform/solitaire
                    --seed tests/shots/deal.json --out <build-web>/browser-shots

The page is served on 127.0.0.1 only, from a port the system picks, compressed as
scripts/webserve.py serves it. First a new player (a browser of its own with a fresh profile:
nothing stored or cached, no service worker, no seed): the bytes before the first frame
(printed) are at most 0.9 MB, the table is the native render of a fresh start (the
catalogue's first deal), and what the page fetches after the first frame has all come. Then
one story, in order:
  1. the table's first frame equals the native offscreen render of the same saved deal
     (the same pixel size) within a small tolerance: the two draw with different renderers;
     the bytes that crossed the network before it (printed) are at most 0.9 MB;
  2. a tap on the stock turns cards onto the waste;
  3. a drag of the ace of spades (column 2) to a foundation changes the score;
  4. idle at the table: no call of the frame function and no animation frame asked for in 5 s,
     and the page's CPU over 10 s within a small margin of a still page's;
  5. hiding the tab saves the game into the browser's storage at once;
  6. a reload (without the seed) finds the game where it was, on screen and in the saved file;
  7. installable: no installability errors, the manifest and each of its icons load;
  8. the share button of the settings puts the text with the page's own address on the
     clipboard and says so; the back key there returns to the table, at the table it leaves
     the page; nothing on the console was an error or a warning up to here;
  9. offline: with the service worker in charge and the server stopped, a reload shows the
     table with the saved game;
 10. two tabs: a second tab finds the game open in the first and says so; a move in the first
     reaches storage and is not overwritten; "Play here" in the second continues that game,
     and the first then says the game is elsewhere;
 11. the site's storage cleared mid-game: the next save fails, the player is told once, and the
     game goes on.
"""
import argparse
import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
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
SETTINGS = (57, 60)  # the table's settings button
SHARE = (180, 1330)  # the settings screen's share button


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
    """One page target of the browser: commands by id; console lines, problems and other events
    kept for whoever looks."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.console = []   # the page's console lines (the game's log), in order
        self.problems = []  # console errors and warnings, exceptions, the browser's own errors

    def note(self, msg):
        method, params = msg.get("method"), msg.get("params", {})
        if method == "Runtime.consoleAPICalled":
            line = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append(line)
            if params["type"] in ("error", "warning", "assert"):
                self.problems.append(f"console.{params['type']}: {line}")
        elif method == "Runtime.exceptionThrown":
            d = params["exceptionDetails"]
            self.problems.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))
        elif method == "Log.entryAdded" and params["entry"]["level"] in ("error", "warning"):
            e = params["entry"]
            self.problems.append(f"{e['source']} {e['level']}: {e['text']} {e.get('url', '')}")

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        deadline = time.time() + 30
        while time.time() < deadline:
            msg = json.loads(self.ws.recv())
            self.note(msg)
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


def native_reference(native, seed, out, work, name="native-table"):
    """The same saved deal (seed None: a fresh start's) rendered offscreen by the desktop build
    at the page's pixel size."""
    data = os.path.join(work, name)
    os.makedirs(os.path.join(data, "documents"))
    script = os.path.join(work, name + ".json")
    with open(script, "w") as f:
        json.dump([{"t": TABLE_AFTER_MS, "shot": name + ".png"}], f)
    subprocess.run([native, "--offscreen", "--size", f"{CSS_W * DPR}x{CSS_H * DPR}", "--data", data,
                    "--script", script, "--out", out] + (["--seed", seed] if seed else []),
                   check=True, timeout=120, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    return Image.open(os.path.join(out, name + ".png")).convert("RGB")


def serve(root, port=0):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
    import webserve  # the page's own server: precompressed files, the right types
    return webserve.serve(root, port=port)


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


def stop_browser(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()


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


def bytes_before_first_frame(dt):
    """What crossed the network up to the first frame: the page and every resource that had
    arrived by then, headers and compressed bodies (Resource Timing's transferSize), but the
    test's seed."""
    return dt.eval("""(() => {
        const at = Module.solFirstFrameAt;
        const nav = performance.getEntriesByType('navigation')[0];
        // The test's own seed files are no part of the page.
        const res = performance.getEntriesByType('resource')
            .filter(e => e.responseEnd <= at && !new URL(e.name).pathname.startsWith('/seed/'));
        return {total: nav.transferSize + res.reduce((n, e) => n + e.transferSize, 0),
                files: [[nav.name, nav.transferSize]].concat(res.map(e => [e.name, e.transferSize]))};
    })()""")


def check_bytes(dt, origin, who):
    """Prints what crossed the network before the first frame and checks it against 0.9 MB."""
    sent = bytes_before_first_frame(dt)
    for name, n in sent["files"]:
        print(f"      {n:9d}  {name.replace(origin, '')}")
    check(0 < sent["total"] <= 900_000, f"{who}: bytes before the first frame, compressed: {sent['total']} (at most 900000)")


def new_player(base, origin, native, out, profile):
    """A fresh start without the seed, in a browser of its own with a fresh profile: nothing
    stored, nothing cached, no service worker."""
    proc, port = start_browser(profile)
    dt = None
    try:
        dt = connect(port, page_target(port)["id"])
        dt.call("Page.navigate", url=base)
        dt.wait_for("typeof Module === 'object' && Module.solFrames > 0", 60, "the new player's first frame")
        first = time.time()
        dt.screenshot(os.path.join(out, "0-new-player-first-frame.png"))
        check_bytes(dt, origin, "a new player")
        time.sleep(max(0.0, TABLE_AFTER_MS / 1000 - (time.time() - first)))
        table = dt.screenshot(os.path.join(out, "0-new-player-table.png"))
        mean, far = difference(table, native)
        check(mean < 3.0 and far < 0.02,
              f"a new player's table against the native render of a fresh start: mean difference {mean:.2f}, "
              f"{far:.2%} of pixels far off")
        missing = dt.eval("""Module.solLater.filter(n => {
            try { return FS.stat('/res/' + n).size === 0; } catch (e) { return true; } })""")
        check(missing == [], f"what the page fetches after the first frame has come: {missing or 'all'}")
        check(not dt.problems, f"a new player: no console error or warning: {dt.problems or 'none'}")
    finally:
        if dt:
            dt.ws.close()
        stop_browser(proc)


def cpu_seconds(dt):
    metrics = {m["name"]: m["value"] for m in dt.call("Performance.getMetrics")["metrics"]}
    return metrics["TaskDuration"]


def idle_cpu(dt, seconds):
    before = cpu_seconds(dt)
    time.sleep(seconds)
    return cpu_seconds(dt) - before


def notice_text(dt):
    return dt.eval("(() => { const n = document.getElementById('notice'); "
                   "return n && n.classList.contains('shown') ? n.textContent : ''; })()")


def saved_game(dt):
    text = dt.eval(f"(() => {{ try {{ return FS.readFile({json.dumps(DOCS + '/gameState.json')}, "
                   "{encoding: 'utf8'}); } catch (e) { return null; } })()")
    return json.loads(text) if text else None


def set_hidden(dt, window_id, hidden):
    state = "minimized" if hidden else "normal"
    dt.call("Browser.setWindowBounds", windowId=window_id, bounds={"windowState": state})


def press_key(dt, key, code, vk):
    for kind in ("keyDown", "keyUp"):
        dt.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=vk,
                nativeVirtualKeyCode=vk)


def accessible_texts(dt):
    """The names in the page's accessibility tree, by role: what a screen reader is given."""
    nodes = dt.call("Accessibility.getFullAXTree")["nodes"]
    found = []
    for n in nodes:
        role = (n.get("role") or {}).get("value", "")
        name = (n.get("name") or {}).get("value", "")
        if name:
            found.append((role, name))
    return found


def keys_reach_the_live_region(dt):
    """Space draws from the stock; the move's sentence reaches the live region beside the
    canvas, read back through DevTools' accessibility tree, and the canvas is labelled."""
    dt.call("Accessibility.enable")
    press_key(dt, " ", "Space", 32)
    deadline = time.time() + 10
    texts = []
    while time.time() < deadline:
        texts = accessible_texts(dt)
        if any(name.startswith("Drew ") for _, name in texts):
            break
        time.sleep(0.2)
    said = next((name for _, name in texts if name.startswith("Drew ")), None)
    check(said is not None and "Waste: " in said,
          f"a key's move is said in the live region: {said or [n for _, n in texts][:12]}")
    check(any(role == "application" and name == "Klondike solitaire game" for role, name in texts),
          "the canvas is labelled as the game")


def connect(port, target_id):
    import urllib.request
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as r:
        target = next(t for t in json.load(r) if t["id"] == target_id)
    dt = DevTools(target["webSocketDebuggerUrl"])
    for domain in ("Page", "Runtime", "Log", "Performance"):
        dt.call(domain + ".enable")
    dt.call("Emulation.setDeviceMetricsOverride", width=CSS_W, height=CSS_H, deviceScaleFactor=DPR, mobile=True)
    dt.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    # Counts every animation frame the page asks for, from before the page's own scripts.
    dt.call("Page.addScriptToEvaluateOnNewDocument", source="""
        window.rafAsked = 0;
        const raf = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (fn) => { window.rafAsked++; return raf(fn); };""")
    return dt


def stored_game(dt):
    """gameState.json as IndexedDB holds it (not the tab's in-memory copy)."""
    text = dt.eval("""new Promise((done) => {
        const open = indexedDB.open('/libsdl');
        open.onerror = () => done(null);
        open.onsuccess = () => {
            const db = open.result;
            if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); return done(null); }
            const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(%s);
            get.onsuccess = () => { db.close(); done(get.result ? new TextDecoder().decode(get.result.contents) : null); };
            get.onerror = () => { db.close(); done(null); };
        };
    })""" % json.dumps(DOCS + "/gameState.json"))
    return json.loads(text) if text else None


def same_game(a, b):
    return a is not None and b is not None and all(a[k] == b[k] for k in ("moveCount", "waste", "stock", "foundation", "column", "score"))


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
    proc = server = dt = dt2 = None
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
        native_fresh = native_reference(a.native, None, out, work, "native-fresh-table")

        server = serve(site)
        site_port = server.server_address[1]
        origin = f"http://127.0.0.1:{site_port}"
        base = origin + "/index.html"
        # 0. A new player, in a browser of its own.
        new_player(base, origin, native_fresh, out, os.path.join(work, "new-player-profile"))
        proc, port = start_browser(os.path.join(work, "profile"))
        target = page_target(port)
        dt = connect(port, target["id"])
        window_id = dt.call("Browser.getWindowForTarget", targetId=target["id"])["windowId"]


        # 1. The first frame of the table against the native render, and what it cost to get there.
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
        check_bytes(dt, origin, "the seeded game")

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

        # 4. Idle at the table: nothing asked of the browser, and the CPU of a still page.
        frames, asked = dt.eval("[Module.solFrames, window.rafAsked]")
        time.sleep(5.0)
        frames2, asked2 = dt.eval("[Module.solFrames, window.rafAsked]")
        check(frames2 == frames and asked2 == asked,
              f"5 s idle at the table: {frames2 - frames} calls of the frame function, {asked2 - asked} animation "
              f"frames asked for ({dt.eval('Module.solTicks')} timers run without a frame so far)")
        game_cpu = idle_cpu(dt, 10.0)
        still = dt.call("Target.createTarget", url="data:text/html,<p>A still page</p>")["targetId"]
        still_dt = connect(port, still)
        time.sleep(1.0)
        still_cpu = idle_cpu(still_dt, 10.0)
        dt.call("Target.closeTarget", targetId=still)
        check(game_cpu <= still_cpu + 0.05,
              f"the page's CPU over 10 s idle: {game_cpu * 1000:.0f} ms, a still page's {still_cpu * 1000:.0f} ms")
        dt.call("Target.activateTarget", targetId=target["id"])

        # 5. A hidden tab is a suspend: the game is saved and written to IndexedDB at once.
        persisted = dt.eval("Module.solPersisted || 0")
        set_hidden(dt, window_id, True)
        dt.wait_for("document.visibilityState === 'hidden'", 10, "the tab to be hidden")
        dt.wait_for(f"(Module.solPersisted || 0) > {persisted}", 10, "the save to reach IndexedDB")
        saved = saved_game(dt)
        check(saved is not None and len(saved["waste"]) > 0 and saved["moveCount"] >= 2 and
              saved["score"]["standard"] > before["score"]["standard"],
              f"the hidden tab saved the game: {saved and {k: saved[k] for k in ('moveCount', 'score')}}")
        check(same_game(stored_game(dt), saved), "IndexedDB holds the saved game")
        set_hidden(dt, window_id, False)
        dt.wait_for("document.visibilityState === 'visible'", 10, "the tab to be shown")

        # 6. A reload without the seed finds the game where it was. (From a blank page: the back
        #    key of step 8 leaves for the entry before, which must not seed the game again.)
        dt.call("Page.navigate", url="about:blank")
        open_game(dt, base)
        reloaded = dt.screenshot(os.path.join(out, "6-reloaded.png"))
        mean, far = difference(dragged, reloaded)
        check(mean < 3.0 and far < 0.02, f"the reloaded table is the one left: mean difference {mean:.2f}, {far:.2%} far off")
        again = saved_game(dt)
        check(again is not None and saved is not None and
              all(again[k] == saved[k] for k in ("moveCount", "waste", "stock", "foundation", "column", "score")),
              "the saved game came back from IndexedDB unchanged")


        # 7. Installable: the worker is in charge after the reload, the manifest and icons load.
        dt.wait_for("navigator.serviceWorker.controller !== null", 30, "the service worker to control the page")
        errors = dt.call("Page.getInstallabilityErrors")["installabilityErrors"]
        check(errors == [], f"installability errors: {errors or 'none'}")
        icons = dt.eval("""(async () => {
            const m = await (await fetch('manifest.webmanifest')).json();
            const out = [];
            for (const icon of m.icons) {
                const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
                out.push([icon.src, icon.sizes, icon.purpose, bitmap.width + 'x' + bitmap.height]);
            }
            for (const link of document.querySelectorAll('link[rel=icon], link[rel=apple-touch-icon]')) {
                const bitmap = await createImageBitmap(await (await fetch(link.href)).blob());
                out.push([link.getAttribute('href'), link.sizes.value, link.rel, bitmap.width + 'x' + bitmap.height]);
            }
            return out;
        })()""")
        check(icons and all(i[1] == i[3] for i in icons) and any(i[2] == "maskable" for i in icons),
              f"the manifest's icons, the favicon and the touch icon load at their sizes: {icons}")

        # 8. The settings: share puts the page's own address on the clipboard and says so; back
        #    returns to the table; at the table back leaves the page.
        dt.call("Browser.grantPermissions", origin=origin, permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        dt.call("Emulation.setFocusEmulationEnabled", enabled=True)
        dt.tap(SETTINGS)
        time.sleep(1.5)
        dt.screenshot(os.path.join(out, "8-settings.png"))
        dt.tap(SHARE)
        dt.wait_for("document.getElementById('notice').classList.contains('shown')", 10, "the share's notice")
        check(notice_text(dt) == "Copied to the clipboard", f"the share's notice: \"{notice_text(dt)}\"")
        copied = dt.eval("navigator.clipboard.readText()")
        dt.call("Emulation.setFocusEmulationEnabled", enabled=False)  # it would keep the tab shown
        check(copied.endswith(" " + origin + "/index.html"), f"the shared text ends with the page's address: ...{copied[-40:]}")
        dt.eval("history.back()")
        time.sleep(1.5)
        back = dt.screenshot(os.path.join(out, "8-back-to-table.png"))
        mean, far = difference(reloaded, back)
        check(dt.eval("location.href") == base and mean < 3.0 and far < 0.02,
              f"back in the settings returns to the table: mean difference {mean:.2f}, {far:.2%} far off")
        entries = dt.call("Page.getNavigationHistory")
        dt.eval("window.stillHere = true; history.back()")
        dt.wait_for("window.stillHere !== true", 10, "the back key at the table to leave the page")
        left = dt.call("Page.getNavigationHistory")
        check(left["currentIndex"] < entries["currentIndex"] - 1,
              f"back at the table leaves the page: now at {left['entries'][left['currentIndex']]['url'].replace(origin, '')}")
        check(not dt.problems, f"no console error or warning: {dt.problems or 'none'}")

        # 9. Offline: the server stopped, a reload shows the table with the saved game.
        server.shutdown()
        server.server_close()
        server = None
        open_game(dt, base)
        offline = dt.screenshot(os.path.join(out, "9-offline.png"))
        mean, far = difference(reloaded, offline)
        check(mean < 3.0 and far < 0.02 and same_game(saved_game(dt), saved),
              f"offline, the reload shows the saved table: mean difference {mean:.2f}, {far:.2%} far off")
        server = serve(site, site_port)

        # 10. Two tabs: a move in the first reaches storage, then a second tab opens.
        dt.tap(STOCK)
        time.sleep(1.0)
        persisted = dt.eval("Module.solPersisted || 0")
        set_hidden(dt, window_id, True)
        dt.wait_for("document.visibilityState === 'hidden'", 10, "the tab to be hidden")
        dt.wait_for(f"(Module.solPersisted || 0) > {persisted}", 10, "the first tab's save")
        set_hidden(dt, window_id, False)
        dt.wait_for("document.visibilityState === 'visible'", 10, "the tab to be shown")
        moved = saved_game(dt)
        check(moved["moveCount"] == saved["moveCount"] + 1 and same_game(stored_game(dt), moved),
              f"a move in the first tab reached storage: moveCount {moved['moveCount']}")
        second = dt.call("Target.createTarget", url="about:blank")["targetId"]
        dt2 = connect(port, second)
        dt2.call("Page.navigate", url=base)
        dt2.wait_for("!document.getElementById('elsewhere').hidden", 30, "the second tab's notice")
        dt2.screenshot(os.path.join(out, "10-second-tab.png"))
        check(dt2.eval("Module.solFrames") == 0 and same_game(stored_game(dt2), moved),
              "the second tab finds the game open in the first and waits, leaving its game as it was")
        dt2.eval("document.getElementById('playHere').click()")
        dt2.wait_for("Module.solFrames > 0", 60, "the second tab to play")
        time.sleep(TABLE_AFTER_MS / 1000)
        dt2.screenshot(os.path.join(out, "10-played-here.png"))
        check(same_game(saved_game(dt2), moved), "\"Play here\" continues the first tab's latest game")
        check(dt.eval("!document.getElementById('elsewhere').hidden"), "the first tab now says the game is elsewhere")
        frames = dt.eval("Module.solFrames")
        # A background tab takes no dispatched touches: an event of the page's own wakes the loop
        # as a touch would, and must not.
        dt.eval("window.dispatchEvent(new Event('pointerdown'))")
        time.sleep(1.0)
        check(dt.eval("Module.solFrames") == frames and same_game(stored_game(dt2), moved),
              "the first tab plays no more, and its game in storage is the one the second continues")
        dt.call("Target.activateTarget", targetId=second)

        # 11. The site's storage cleared under the second tab: the player is told, the game goes on.
        dt2.call("Storage.clearDataForOrigin", origin=origin, storageTypes="indexeddb")
        dt2.tap(SETTINGS)  # opening the settings saves the game
        dt2.wait_for("document.getElementById('notice').classList.contains('shown')", 10, "the storage notice")
        told = notice_text(dt2)
        check("cannot be saved" in told, f"the player is told: \"{told}\"")
        dt2.eval("history.back()")
        time.sleep(1.5)
        before_tap = dt2.screenshot(os.path.join(out, "11-storage-cleared.png"))
        dt2.tap(STOCK)
        time.sleep(1.0)
        after_tap = dt2.screenshot(os.path.join(out, "11-played-on.png"))
        mean, _ = difference(before_tap, after_tap, WASTE_BOX)
        check(mean > 3 and dt2.eval("!document.getElementById('loading')"),
              f"the game goes on after the failed save (waste change {mean:.1f})")
        notices = [l for l in dt2.console if l.startswith("Notice: ") and "cannot be saved" in l]
        check(len(notices) == 1, f"told once: {len(notices)} notices")

        # 12. Keys, and what a screen reader hears (last: its draw moves the game on).
        keys_reach_the_live_region(dt2)
    except Exception as e:  # any failure to drive the browser is a failed test, with its reason
        check(False, f"{type(e).__name__}: {e}")
        for name, tab in (("first", dt), ("second", dt2)):
            if tab:
                print(f"the {name} tab's last console lines:\n  " + "\n  ".join(tab.console[-25:]))
    finally:
        if proc:
            stop_browser(proc)
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"screenshots: {out}")
    print(f"browser test: {'FAILED' if failures else 'passed'} ({len(failures)} failed checks)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
