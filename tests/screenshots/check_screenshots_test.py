#!/usr/bin/env python3
"""The screenshot check against pictures written here: every row filter of the format, a picture
that differs from its first pixel only in its last one, one colour, and damaged files."""
import importlib.util
import os
import struct
import sys
import tempfile
import unittest
import zlib

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-screenshots.py")
spec = importlib.util.spec_from_file_location("check_screenshots", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)


def paeth(left, up, corner):
    p = left + up - corner
    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
    return left if pa <= pb and pa <= pc else up if pb <= pc else corner


def filtered(kind, line, previous, channels):
    out = bytearray()
    for i, value in enumerate(line):
        left = line[i - channels] if i >= channels else 0
        up = previous[i]
        corner = previous[i - channels] if i >= channels else 0
        guess = [0, left, up, (left + up) // 2, paeth(left, up, corner)][kind]
        out.append((value - guess) & 0xFF)
    return bytes([kind]) + bytes(out)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(rows, channels, kinds, cut=0, width=None):
    """A PNG of the given rows, row y filtered with kinds[y % len(kinds)]; cut bytes of the
    compressed data left out; a header that claims another width when width is given."""
    width = width or len(rows[0]) // channels
    colour = {1: 0, 3: 2, 4: 6}[channels]
    previous, raw = bytes(len(rows[0])), b""
    for y, line in enumerate(rows):
        raw += filtered(kinds[y % len(kinds)], line, previous, channels)
        previous = line
    data = zlib.compress(raw)
    data = data[:len(data) - cut]
    header = struct.pack(">IIBBBBB", width, len(rows), 8, colour, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def picture(width, height, channels, seed):
    return [bytes((seed * 31 + y * 7 + i * 13) & 0xFF for i in range(width * channels)) for y in range(height)]


class CheckScreenshotsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, data):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_every_row_filter_gives_back_the_rows(self):
        for channels in (1, 3, 4):
            for kinds in ([0], [1], [2], [3], [4], [0, 1, 2, 3, 4]):
                with self.subTest(channels=channels, kinds=kinds):
                    rows = picture(7, 6, channels, channels + len(kinds))
                    path = self.write("p.png", png(rows, channels, kinds))
                    width, height, got_channels, got = check.read_png(path)
                    self.assertEqual((width, height, got_channels), (7, 6, channels))
                    self.assertEqual(list(got), rows)

    def test_one_colour_only_when_every_pixel_is_the_first(self):
        plain = [b"\x10\x20\x30" * 5] * 4
        last_differs = plain[:-1] + [b"\x10\x20\x30" * 4 + b"\x10\x20\x31"]
        for name, rows, kinds, expected in (
                ("plain, unfiltered", plain, [0], True),
                ("plain, every filter", plain, [0, 1, 2, 3, 4], True),
                ("last pixel differs", last_differs, [4], False),
                ("last pixel differs, every filter", last_differs, [0, 1, 2, 3, 4], False),
                ("one row of its own", [b"\x10\x20\x30" * 5, b"\x30\x20\x10" * 5] + plain[2:], [2], False)):
            with self.subTest(name):
                self.assertEqual(check.one_colour(self.write("p.png", png(rows, 3, kinds))), expected)

    def test_the_folder_fails_on_a_blank_or_damaged_picture_unless_marked(self):
        rows = picture(9, 8, 3, 5)
        blank = [b"\xff\xff\xff" * 9] * 8
        self.write("shows.png", png(rows, 3, [1, 4]))
        self.assertEqual(check.main(self.folder.name), 0)
        self.write("marked.png", png(blank, 3, [0]))
        self.write("marked.png.one-colour", b"")
        self.assertEqual(check.main(self.folder.name), 0)
        for name, data in (("blank.png", png(blank, 3, [2])),
                           ("short.png", png(rows, 3, [0], width=90)),
                           ("cut.png", png(rows, 3, [0], cut=20)),
                           ("text.png", b"not a picture")):
            with self.subTest(name):
                path = self.write(name, data)
                self.assertEqual(check.main(self.folder.name), 1)
                os.remove(path)


if __name__ == "__main__":
    unittest.main()
