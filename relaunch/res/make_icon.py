#!/usr/bin/env python3
"""Draws the shim's icon (a blue circular arrow, 16x16 and 32x32, 32-bit with alpha) and writes it
as a Windows .ico file. The drawing is pure arithmetic, so the output is the same on every run:
    python3 make_icon.py Relaunch.ico
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
from icofile import ico_image, write_ico  # noqa: E402

RING = (0x1f, 0x6f, 0xc8)      # red, green, blue
ARROW = (0x12, 0x4a, 0x8c)


def coverage(size, x, y):
    """How much of pixel (x, y) the drawing covers, 0..1, with 4x4 supersampling."""
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px = (x + (sx + 0.5) / 4) / size * 2 - 1     # -1..1, y grows downwards
            py = (y + (sy + 0.5) / 4) / size * 2 - 1
            hits += inside(px, py)
    return hits / 16


def inside(px, py):
    r = math.hypot(px, py)
    angle = math.degrees(math.atan2(-py, px)) % 360        # counter-clockwise from 3 o'clock
    if 0.52 <= r <= 0.82 and not (20 <= angle <= 75):      # the ring, open at the upper right
        return 1
    # Arrow head at the ring's clockwise end (angle 75), pointing along the ring.
    ax, ay = math.cos(math.radians(75)) * 0.67, -math.sin(math.radians(75)) * 0.67
    tip = (ax + 0.42, ay + 0.05)
    base1 = (ax - 0.05, ay - 0.32)
    base2 = (ax - 0.05, ay + 0.32)
    return 1 if in_triangle((px, py), tip, base1, base2) else 0


def in_triangle(p, a, b, c):
    def side(p1, p2, p3):
        return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])
    d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def pixel_at(size, x, y):
    colour = ARROW if y < size * 0.45 and x > size * 0.5 else RING
    return (*colour, round(coverage(size, x, y) * 255))


def main():
    write_ico(sys.argv[1], (16, 32), lambda size: ico_image(size, lambda x, y: pixel_at(size, x, y)))


if __name__ == '__main__':
    main()
