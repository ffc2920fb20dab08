#!/usr/bin/env python3
"""Draws the effect views' two hand cursors (resources 393, open hand, and 401, grabbing hand)
as 32 x 32 monochrome .cur files: a white hand with a black outline, the rest transparent.
Deterministic; run it after changing a drawing and commit the .cur files with it.
Usage: make_cursors.py <output folder>"""
import struct
import sys

SIZE = 32

# Each hand is a union of rectangles (left, top, right, bottom), inclusive, in cursor pixels.
OPEN_HAND = [
    (9, 3, 11, 15), (12, 1, 14, 15), (15, 2, 17, 15), (18, 4, 20, 16),   # four raised fingers
    (4, 12, 6, 14), (5, 15, 8, 17), (7, 17, 9, 19),                      # the thumb
    (9, 14, 20, 24), (10, 25, 19, 27),                                   # the palm and wrist
]
GRAB_HAND = [
    (9, 9, 11, 13), (12, 8, 14, 13), (15, 8, 17, 13), (18, 9, 20, 14),   # curled fingers
    (6, 14, 8, 17),                                                      # the thumb
    (8, 12, 20, 24), (10, 25, 19, 27),                                   # the palm and wrist
]


def shape(rects):
    filled = [[False] * SIZE for _ in range(SIZE)]
    for left, top, right, bottom in rects:
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                filled[y][x] = True
    return filled


def cursor(rects, hotspot):
    filled = shape(rects)

    def inside(x, y):
        return 0 <= x < SIZE and 0 <= y < SIZE and filled[y][x]

    # XOR bit 1 = white, AND bit 1 = transparent; the border of the shape is black.
    xor_rows, and_rows = [], []
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        xor_bits, and_bits = 0, 0
        for x in range(SIZE):
            bit = 1 << (SIZE - 1 - x)
            if not filled[y][x]:
                and_bits |= bit
            elif all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                xor_bits |= bit
        xor_rows.append(struct.pack('>I', xor_bits))
        and_rows.append(struct.pack('>I', and_bits))
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack('<II', 0x000000, 0xFFFFFF)
    image = header + palette + b''.join(xor_rows) + b''.join(and_rows)
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else '.'
    for name, rects, hotspot in (('HandOpen.cur', OPEN_HAND, (14, 14)), ('HandGrab.cur', GRAB_HAND, (14, 16))):
        with open(f'{folder}/{name}', 'wb') as out:
            out.write(cursor(rects, hotspot))


if __name__ == '__main__':
    main()
