#!/usr/bin/python3
"""The page's first frame on a slow phone, measured: Debian's chromium, headless, with the
network throttled to a slow mobile link (150 ms, 1.6 Mbit/s down, 750 kbit/s up) and the CPU
slowed 4 times, a fresh profile each run (nothing cached, nothing stored: a new player).

    first_frame.py --page <build-web>/page [--runs 3] [--plain] [--frames]

Prints, per run, the time from the navigation to the first frame and the bytes that crossed
the network before it; --plain serves the files as they are (no precompressed copies), as a
plain static server would; --frames also times the frame function while a card is dragged
around for a few seconds, to compare builds (a page of this tree only).
Not part of the test command: a measurement, by hand.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as bt  # noqa: E402  the browser, the DevTools client and the server


def run_once(site, plain, frames):
    work = tempfile.mkdtemp(prefix="first-frame-")
    server = bt.serve(site)
    proc = None
    try:
        origin = f"http://127.0.0.1:{server.server_address[1]}"
        proc, port = bt.start_browser(os.path.join(work, "profile"))
        target = bt.page_target(port)
        dt = bt.connect(port, target["id"])
        dt.call("Network.enable")
        dt.call("Network.setCacheDisabled", cacheDisabled=True)
        dt.call("Network.emulateNetworkConditions", offline=False, latency=150,
                downloadThroughput=1_600_000 / 8, uploadThroughput=750_000 / 8)
        dt.call("Emulation.setCPUThrottlingRate", rate=4)
        dt.call("Page.navigate", url=origin + "/index.html")
        deadline = time.time() + 120
        while time.time() < deadline:
            at = dt.eval("typeof Module === 'object' && Module.solFrames > 0 ? performance.now() : 0")
            if at:
                break
            time.sleep(0.05)
        else:
            raise TimeoutError("no first frame in 120 s")
        sent = dt.eval("""(() => {
            const nav = performance.getEntriesByType('navigation')[0];
            return nav.transferSize + performance.getEntriesByType('resource')
                .filter(e => e.responseEnd <= %f).reduce((n, e) => n + e.transferSize, 0);
        })()""" % at)
        frame_ms = None
        if frames:
            # The frame function's own time while a finger drags a card around the table for a
            # few seconds (every move redrawn), the CPU still slowed.
            time.sleep(5)
            dt.eval("""(() => { window.frameTimes = []; const f = Module._solFrame;
                Module._solFrame = (s) => { const t = performance.now(); const r = f(s);
                window.frameTimes.push(performance.now() - t); return r; }; })()""")
            x0, y0 = bt.ACE[0] / bt.DPR, bt.ACE[1] / bt.DPR
            dt.touch("touchStart", x0, y0)
            for i in range(120):
                time.sleep(0.025)
                dt.touch("touchMove", x0 + 120 * abs((i % 40) - 20) / 20, y0 + 200 * (i % 60) / 60)
            dt.touch("touchEnd", x0, y0)
            time.sleep(1)
            times = dt.eval("window.frameTimes")
            frame_ms = (statistics.median(times), len(times)) if times else None
        return at / 1000, sent, frame_ms
    finally:
        if proc:
            bt.stop_browser(proc)
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--plain", action="store_true", help="serve without the precompressed copies")
    ap.add_argument("--frames", action="store_true", help="also time the frame function")
    a = ap.parse_args()
    site = tempfile.mkdtemp(prefix="first-frame-site-")
    try:
        for name in os.listdir(a.page):
            if a.plain and name.endswith(".gz"):
                continue
            os.symlink(os.path.abspath(os.path.join(a.page, name)), os.path.join(site, name))
        results = []
        for i in range(a.runs):
            seconds, sent, frame_ms = run_once(site, a.plain, a.frames)
            results.append(seconds)
            extra = f", frame function median {frame_ms[0]:.2f} ms over {frame_ms[1]} frames" if frame_ms else ""
            print(f"run {i + 1}: first frame at {seconds:.2f} s, {sent} bytes before it{extra}", flush=True)
        print(f"median first frame: {statistics.median(results):.2f} s")
    finally:
        shutil.rmtree(site, ignore_errors=True)


if __name__ == "__main__":
    main()
