#!/usr/bin/python3
"""Cuts the interface fonts down to the characters the game's texts use, for the browser page.

The page cannot ask the system for fonts, so it ships its own: Quicksand (Latin) as it is, and
DejaVu Sans and the Japanese and Chinese faces of Noto Sans CJK reduced to the characters of
every localization file plus printable ASCII. The files are named after the family the engine
asks for, without spaces ("NotoSansCJKJP-Bold.otf"), which is how the web build finds them.
"""
import argparse
import json
import pathlib
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

# family -> (regular file, bold file, index in a collection or None)
FACES = {
    "Quicksand": ("/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
                  "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", None),
    "Quicksand Medium": ("/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf", None, None),
    "DejaVu Sans": ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", None),
    "Noto Sans CJK JP": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                         "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0),
    "Noto Sans CJK SC": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                         "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2),
}
COPY_WHOLE = {"Quicksand", "Quicksand Medium"}


def text_characters(folder):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update("…’“”•×→←✓★☆♥")

    def walk(value):
        if isinstance(value, str):
            chars.update(value)
        elif isinstance(value, dict):
            for k, v in value.items():
                walk(k)
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)

    files = sorted(pathlib.Path(folder).glob("*.json"))
    if not files:
        sys.exit(f"subset_fonts: no texts in {folder}")
    for f in files:
        with open(f, encoding="utf-8") as fh:
            walk(json.load(fh))
    return chars


def load(path, index):
    if index is None:
        return TTFont(path)
    return TTCollection(path).fonts[index]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--texts", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    chars = text_characters(args.texts)
    stamp = out / "characters.txt"
    wanted = "".join(sorted(chars))
    if stamp.exists() and stamp.read_text(encoding="utf-8") == wanted:
        return  # same texts as last time: the subsets are current
    for family, (regular, bold, index) in FACES.items():
        for path, suffix in ((regular, ""), (bold, "-Bold")):
            if not path:
                continue
            ext = ".otf" if path.endswith((".otf", ".ttc")) else ".ttf"
            target = out / (family.replace(" ", "") + suffix + ext)
            if family in COPY_WHOLE:
                shutil.copyfile(path, target)
                continue
            font = load(path, index)
            options = subset.Options()
            options.layout_features = ["kern", "liga", "locl"]
            options.name_IDs = ["*"]
            options.notdef_outline = True
            options.hinting = False
            sub = subset.Subsetter(options)
            sub.populate(unicodes=[ord(c) for c in chars])
            sub.subset(font)
            font.save(target)
    stamp.write_text(wanted, encoding="utf-8")


if __name__ == "__main__":
    main()
