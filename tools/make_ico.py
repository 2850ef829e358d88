#!/usr/bin/env python3
"""Packs square PNG icons into one Windows .ico file.

Usage: make_ico.py OUT.ico ICON.png...

Sizes below 256 go in as 32-bit DIBs with their AND mask, which every Windows version reads;
the 256-pixel picture goes in as the PNG itself, as Vista and later expect it. The sizes must
differ and lie between 1 and 256.
"""
import struct
import sys

from PIL import Image


def dib_entry(picture):
    """A BITMAPINFOHEADER, the BGRA rows bottom-up, and the 1-bit AND mask (all shown)."""
    w, h = picture.size
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    rgba = picture.tobytes()
    rows = []
    for y in reversed(range(h)):
        row = rgba[y * w * 4:(y + 1) * w * 4]
        rows.append(bytes(b for i in range(0, len(row), 4)
                          for b in (row[i + 2], row[i + 1], row[i], row[i + 3])))
    mask_row = ((w + 31) // 32) * 4
    return header + b"".join(rows) + b"\0" * (mask_row * h)


def entry_data(path):
    picture = Image.open(path)
    w, h = picture.size
    if w != h or not 1 <= w <= 256:
        raise SystemExit(f"{path}: {w} x {h} is not a square icon of 1 to 256 pixels")
    if w == 256:
        with open(path, "rb") as f:
            return w, f.read()
    return w, dib_entry(picture.convert("RGBA"))


def main(out, paths):
    entries = sorted(entry_data(p) for p in paths)
    sizes = [size for size, _ in entries]
    if not entries or len(set(sizes)) != len(sizes):
        raise SystemExit(f"want icons of distinct sizes, got {sizes}")
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(directory) + 16 * len(entries)
    images = b""
    for size, data in entries:
        side = size % 256  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset + len(images))
        images += data
    with open(out, "wb") as f:
        f.write(directory + images)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2:])
