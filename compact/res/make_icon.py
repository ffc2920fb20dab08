#!/usr/bin/env python3
"""Draws the compact program's icon (a fader knob over two channel strips on a dark rounded
square, 16x16 and 32x32, 32-bit with alpha) and writes it as a Windows .ico file. Pure
arithmetic, the same on every run:
    python3 make_icon.py QX47Cpl.ico
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
from icofile import hard_edged_image, write_ico  # noqa: E402

BACK = (0x24, 0x22, 0x2c)      # red, green, blue
GROOVE = (0x5a, 0x5e, 0x6a)
KNOB = (0xef, 0xb8, 0x32)


def colour_at(px, py):
    """The colour at (px, py) in 0..1 coordinates (y downwards), or None outside the drawing."""
    corner = 0.18
    dx = max(corner - px, px - (1 - corner), 0)
    dy = max(corner - py, py - (1 - corner), 0)
    if dx * dx + dy * dy > corner * corner:
        return None
    for i, knob_x in enumerate((0.62, 0.35)):
        top = 0.3 + i * 0.3
        if top - 0.08 <= py <= top + 0.08 and knob_x - 0.1 <= px <= knob_x + 0.1:
            return KNOB
        if top - 0.03 <= py <= top + 0.03 and 0.15 <= px <= 0.85:
            return GROOVE
    return BACK


def main():
    write_ico(sys.argv[1], (16, 32), lambda size: hard_edged_image(size, colour_at))


if __name__ == '__main__':
    main()
