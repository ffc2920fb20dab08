#!/usr/bin/env python3
"""Draws the rack program's icon (three level bars on a dark rounded square, 16x16 and 32x32,
32-bit with alpha) and writes it as a Windows .ico file. Pure arithmetic, the same on every run:
    python3 make_icon.py Veltaphon.ico
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'scripts'))
from icofile import hard_edged_image, write_ico  # noqa: E402

BACK = (0x22, 0x2a, 0x36)      # red, green, blue
BARS = [(0x3c, 0xc8, 0x78), (0xf0, 0xc0, 0x30), (0xe8, 0x50, 0x40)]


def colour_at(px, py):
    """The colour at (px, py) in 0..1 coordinates (y downwards), or None outside the drawing."""
    corner = 0.18
    dx = max(corner - px, px - (1 - corner), 0)
    dy = max(corner - py, py - (1 - corner), 0)
    if dx * dx + dy * dy > corner * corner:
        return None
    for i, top in enumerate((0.45, 0.25, 0.6)):
        left = 0.2 + i * 0.22
        if left <= px <= left + 0.15 and top <= py <= 0.82:
            return BARS[i]
    return BACK


def main():
    write_ico(sys.argv[1], (16, 32), lambda size: hard_edged_image(size, colour_at))


if __name__ == '__main__':
    main()
