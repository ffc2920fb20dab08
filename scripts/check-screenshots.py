#!/usr/bin/env python3
"""Checks the pictures the tests kept: none may be a single colour (a window captured before it
painted, or one that painted nothing), unless its test marked it as meant to be one colour
("<name>.png.one-colour" beside it).

Usage: check-screenshots.py <test output folder>. Prints each blank picture and exits 1 when there
is one; exits 0 when every picture shows something (or the folder holds none).
"""
import os
import struct
import sys
import zlib


def read_png(path):
    """Answers (width, height, channels, rows) of an 8-bit PNG; rows yields them unfiltered, one at
    a time, so a reader that has seen enough stops there."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError("no header")
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError("only 8-bit, non-interlaced grey or colour pictures are read")
    raw = zlib.decompress(idat)
    stride = width * channels
    if len(raw) < height * (stride + 1):
        raise ValueError("the picture's data ends early")
    return width, height, channels, unfiltered_rows(raw, height, stride, channels)


def unfiltered_rows(raw, height, stride, channels):
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind != 0:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up = previous[i]
                corner = previous[i - channels] if i >= channels else 0
                if kind == 1:
                    line[i] = (line[i] + left) & 0xFF
                elif kind == 3:
                    line[i] = (line[i] + (left + up) // 2) & 0xFF
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        yield bytes(line)
        previous = line


def one_colour(path):
    width, height, channels, rows = read_png(path)
    if width == 0 or height == 0:
        return True
    whole = None
    for row in rows:
        if whole is None:
            whole = row[:channels] * width
        if row != whole:
            return False
    return True


def main(folder):
    if not os.path.isdir(folder):
        return 0
    blank = []
    for name in sorted(os.listdir(folder)):
        if not name.lower().endswith(".png"):
            continue
        path = os.path.join(folder, name)
        if os.path.exists(path + ".one-colour"):
            continue
        try:
            if one_colour(path):
                blank.append(name + ": a single colour")
        except (ValueError, zlib.error, struct.error) as e:
            blank.append("%s: unreadable (%s)" % (name, e))
    for line in blank:
        print("check-screenshots: " + line)
    if blank:
        print("check-screenshots: %d picture(s) show nothing of what their tests checked" % len(blank))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
