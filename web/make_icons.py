#!/usr/bin/python3
"""Draws the page's icons (web/icons/*.png) with the game itself.

The game's scene "AppIcon" (game/services/SplashScreen.cpp: the splash's badge with the polish
bottle on the game's pink) fills the square in the middle of a 9:16 view; a headless run of the
desktop game draws it at each icon's width and this script cuts that square out. The icons are
kept in the tree (the page build needs no desktop build); run this again when the art changes:

    web/make_icons.py [--game build/test/nailsalon]
"""
import argparse
import pathlib
import struct
import subprocess
import sys
import tempfile
import zlib

SIZES = {"icon-192.png": 192, "icon-512.png": 512}


def read_png(path):
    data = pathlib.Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"make_icons: {path} is not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"make_icons: {path}: only 8-bit RGB(A) pictures without interlacing")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line  # the next row is unfiltered against this one as decoded
        if channels == 3:
            line = b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3))
        rows.append(bytes(line))
    return width, height, rows


def write_png(path, width, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + r for r in rows)
    pathlib.Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0))
                                   + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = pathlib.Path(__file__).resolve().parent
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=str(here.parent / "build/test/nailsalon"), help="the desktop game")
    ap.add_argument("--out", default=str(here / "icons"), help="where the icons go")
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, size in SIZES.items():
            # The smallest 9:16-or-taller view of that width (the game fills it whole).
            height = (size * 16 + 8) // 9
            shot = pathlib.Path(tmp) / name
            subprocess.run([args.game, "--headless", "--data-dir", str(pathlib.Path(tmp) / "data"), "--size", f"{size}x{height}",
                            "--scene", "AppIcon", "--seconds", "0.2", "--screenshot", str(shot), "--at", "0.1"],
                           check=True, stdout=subprocess.DEVNULL)
            width, h, rows = read_png(shot)
            if width != size:
                sys.exit(f"make_icons: the game drew {width} pixels wide, not {size}")
            top = (h - size) // 2
            write_png(out / name, size, rows[top:top + size])
            print(f"make_icons: {out / name}")


if __name__ == "__main__":
    main()
