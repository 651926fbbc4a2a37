#!/usr/bin/python3
"""Puts the browser page together from the emscripten build, the subset fonts and web/.

Writes into the page folder:
  - nailsalon.js, nailsalon.wasm: the game;
  - fonts-latin.pack, fonts-cjk.pack: the fonts, each pack the files one after another (the
    Japanese and Chinese faces share most of their shapes, so they compress far better together);
    the page unpacks them into /fonts by the offsets recorded in index.html;
  - index.html with the build's record (version, file sizes, pack contents), sw.js with every
    file's size and SHA-256, the manifest, the icons, the privacy and terms pages;
  - beside every file that compresses, NAME.br and NAME.gz, for a server that sends them as they
    are (web/serve.py).
Files whose content did not change are left alone (their times too), so a second run with
nothing changed rewrites nothing and compresses nothing.

    web/package_page.py --build BUILD_DIR --fonts FONT_DIR --out PAGE_DIR
"""
import argparse
import gzip
import hashlib
import json
import pathlib
import re
import sys

import brotli

HERE = pathlib.Path(__file__).resolve().parent
COPIED = ["manifest.webmanifest", "privacy.html", "terms.html", "icons/icon-192.png", "icons/icon-512.png"]
COMPRESSED = {".html", ".js", ".wasm", ".pack", ".webmanifest"}


def write_if_changed(path, data):
    path = pathlib.Path(path)
    if path.exists() and path.read_bytes() == data:
        return False
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    tmp.replace(path)
    return True


def fill(template, record):
    """The template with its /*BUILD*/{...}/*BUILD*/ record replaced."""
    text, n = re.subn(r"/\*BUILD\*/.*?/\*BUILD\*/", lambda _: "/*BUILD*/" + json.dumps(record, separators=(",", ":")) + "/*BUILD*/",
                      template, count=1, flags=re.S)
    if n != 1:
        sys.exit("package_page: the template has no /*BUILD*/ record")
    return text.encode("utf-8")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", required=True, help="the emscripten build folder (nailsalon.js, nailsalon.wasm)")
    ap.add_argument("--fonts", required=True, help="the subset fonts (web/subset_fonts.py)")
    ap.add_argument("--out", required=True, help="the page folder")
    args = ap.parse_args()
    build, fonts, out = pathlib.Path(args.build), pathlib.Path(args.fonts), pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)

    files = {}  # served name -> bytes
    for name in ("nailsalon.js", "nailsalon.wasm"):
        files[name] = (build / name).read_bytes()
    packs = {"fonts-latin.pack": [], "fonts-cjk.pack": []}
    for font in sorted(fonts.iterdir()):
        if font.suffix not in (".ttf", ".otf"):
            continue
        packs["fonts-cjk.pack" if font.name.startswith("NotoSansCJK") else "fonts-latin.pack"].append(font)
    record_packs = {}
    for pack, members in packs.items():
        if not members:
            sys.exit(f"package_page: no fonts for {pack} in {fonts}")
        blob, table = b"", []
        for font in members:
            data = font.read_bytes()
            table.append([font.name, len(blob), len(data)])
            blob += data
        files[pack] = blob
        record_packs[pack] = table
    for name in COPIED:
        files[pathlib.Path(name).name] = (HERE / name).read_bytes()

    # The version covers everything served, the page and the worker's own code included.
    templates = [(HERE / "index.html").read_bytes(), (HERE / "sw.js").read_bytes()]
    version = hashlib.sha256(b"".join(hashlib.sha256(b).digest() for b in [files[n] for n in sorted(files)] + templates)).hexdigest()[:16]
    sizes = {n: len(files[n]) for n in ("nailsalon.js", "nailsalon.wasm", "fonts-latin.pack", "fonts-cjk.pack")}
    files["index.html"] = fill((HERE / "index.html").read_text(encoding="utf-8"),
                               {"version": version, "sizes": sizes, "packs": record_packs})
    # The worker keeps every file but itself (the browser checks it for updates on its own).
    kept = {n: {"size": len(b), "sha256": hashlib.sha256(b).hexdigest()} for n, b in sorted(files.items())}
    files["sw.js"] = fill((HERE / "sw.js").read_text(encoding="utf-8"), {"version": version, "files": kept})

    for name, data in files.items():
        target = out / name
        changed = write_if_changed(target, data)
        if pathlib.Path(name).suffix in COMPRESSED:
            br, gz = out / (name + ".br"), out / (name + ".gz")
            if changed or not br.exists() or not gz.exists():
                write_if_changed(br, brotli.compress(data, quality=11))
                write_if_changed(gz, gzip.compress(data, compresslevel=9, mtime=0))
    # Nothing of an older page stays behind (the emscripten file package of earlier builds).
    wanted = set(files) | {n + ext for n in files if pathlib.Path(n).suffix in COMPRESSED for ext in (".br", ".gz")}
    for old in out.iterdir():
        if old.is_file() and old.name not in wanted:
            old.unlink()
    total = sum(len(files[n]) for n in files)
    br_total = sum((out / (n + ".br")).stat().st_size if (out / (n + ".br")).exists() else len(files[n]) for n in files)
    print(f"package_page: {out}: {len(files)} files, {total / 1e6:.2f} MB, {br_total / 1e6:.2f} MB brotli, version {version}")


if __name__ == "__main__":
    main()
