#!/usr/bin/python3
"""A small static server for the browser page, on Python's standard library alone:

    webserve.py DIR [--bind ADDRESS] [--port PORT]

It sends the build's precompressed copy of a file (<file>.gz, made by makePage.py) with
"Content-Encoding: gzip" to a browser that accepts it, and the types a page of WebAssembly
needs. A real site must do the same: served plain the page is about four times larger.
The browser test serves the page with it too (serve()).
"""
import argparse
import functools
import http.server
import os
import threading

TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript",
         ".webmanifest": "application/manifest+json", ".json": "application/json", ".html": "text/html"}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    quiet = False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        gz = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and os.path.isfile(path) and os.path.isfile(gz) and
                os.path.getmtime(gz) >= os.path.getmtime(path)):
            return super().send_head()
        f = open(gz, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.end_headers()
        return f

    def end_headers(self):
        # Always asked again (the service worker keeps the copy for offline use).
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


def serve(root, bind="127.0.0.1", port=0, quiet=True):
    """Serves root in a thread; the server (its port: server.server_address[1])."""
    handler = functools.partial(type("Quiet", (PageHandler,), {"quiet": quiet}), directory=root)
    server = http.server.ThreadingHTTPServer((bind, port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    a = ap.parse_args()
    handler = functools.partial(PageHandler, directory=a.dir)
    with http.server.ThreadingHTTPServer((a.bind, a.port), handler) as server:
        print(f"Serving {a.dir} on {a.bind}:{a.port} (precompressed files as gzip)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
