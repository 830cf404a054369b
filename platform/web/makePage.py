#!/usr/bin/python3
"""The browser page around the linked solitaire.{js,wasm,data}, run after each link:

    makePage.py --src platform/web --res <build>/res --page <build>/page

  index.html            the page, told the sizes of the three files its progress counts
  manifest.webmanifest  the installable app's names, icons and colours
  fallback.ttf          what the first frames do without, left out of the preload and fetched
  emoji.ttf             after the first frame: the fonts for the signs Figtree lacks, the
  shuffles/*.json       deal catalogue (a first start deals from the preloaded firstDeals/)
  assets/houseAd.png    and the house advert
  sw.js                 the service worker, its cache named after the contents of every file
  <file>.gz             a gzip copy (zopfli, else gzip -9) of each file worth compressing, for a server to send

Only the standard library: the build already needs python3.
"""
import argparse
import gzip
import subprocess
import hashlib
import json
import os
import shutil

LINKED = ["solitaire.js", "solitaire.wasm", "solitaire.data"]
# Resources left out of the preload (platform/CMakeLists.txt) beside the deal lists, all fetched
# after the first frame in this order: the fonts for the signs Figtree lacks (a text waits for
# them; a build may have neither), the lists, the advert.
FONTS = ["fallback.ttf", "emoji.ttf"]
ADVERT = "assets/houseAd.png"
COMPRESSED = (".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".ttf")


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode()
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--res", required=True)
    ap.add_argument("--page", required=True)
    a = ap.parse_args()
    page = a.page

    sizes = {name: os.path.getsize(os.path.join(page, name)) for name in LINKED}
    with open(os.path.join(a.src, "index.html")) as f:
        html = f.read()
    later = [n for n in FONTS if os.path.exists(os.path.join(a.res, n))]
    later += ["shuffles/" + n for n in sorted(os.listdir(os.path.join(a.res, "shuffles")))] + [ADVERT]
    for name in later:
        os.makedirs(os.path.dirname(os.path.join(page, name)), exist_ok=True)
        with open(os.path.join(a.res, name), "rb") as f:
            write_if_changed(os.path.join(page, name), f.read())
    html = html.replace("@PAGE_BYTES@", json.dumps(sizes)).replace("@PAGE_LATER@", json.dumps(later))
    write_if_changed(os.path.join(page, "index.html"), html)
    shutil.copyfile(os.path.join(a.src, "manifest.webmanifest"), os.path.join(page, "manifest.webmanifest"))

    # Everything the page may ask for, so that it runs offline once the worker has it.
    files = ["index.html", "manifest.webmanifest"] + LINKED
    files += sorted(n for n in os.listdir(page) if n.startswith("icon-") and n.endswith(".png"))
    files += later
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(page, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(a.src, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
    write_if_changed(os.path.join(page, "sw.js"), worker)

    for name in files + ["sw.js"]:
        if not name.endswith(COMPRESSED):
            continue
        path = os.path.join(page, name)
        gz = path + ".gz"
        if os.path.exists(gz) and os.path.getmtime(gz) >= os.path.getmtime(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        # zopfli writes the same gzip format some 5 % smaller (what a phone waits for before the
        # first frame); without it, gzip -9. Neither puts a name or a time in the header, so the
        # same file always compresses to the same bytes.
        zopfli = shutil.which("zopfli")
        if zopfli:
            with open(gz, "wb") as out:
                subprocess.run([zopfli, "-c", path], stdout=out, check=True)
            continue
        with open(gz, "wb") as out:
            with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out, mtime=0) as z:
                z.write(data)


if __name__ == "__main__":
    main()
