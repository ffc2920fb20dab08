#!/usr/bin/env python3
"""Writes the known-device file "devices.dat" from its readable description (devices.txt).

The keystream constants are taken from device/include/CardConstants.h, the one place the suite,
the card simulator and this tool share them.
Usage: makedevices.py <devices.txt> <CardConstants.h> <devices.dat>
"""
import re
import struct
import sys

FIELDS16 = ["vid", "pid", "spare1", "protocol", "dsp", "spare2", "res0", "res1", "res2", "res3"]


def constants(header):
    text = open(header, encoding="utf-8").read()
    out = {}
    for name in ("Seed", "Modulus", "Multiplier", "Addend"):
        m = re.search(r"kDevFile%s\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;" % name, text)
        if not m:
            sys.exit("makedevices: kDevFile%s not found in %s" % (name, header))
        out[name] = int(m.group(1), 0)
    return out


def scramble(data, k):
    state, out = k["Seed"], bytearray(data)
    for i in range(len(out)):
        state = ((state % k["Modulus"]) * k["Multiplier"] + k["Addend"]) & 0xFFFF
        out[i] ^= (state >> 4) & 0xFF
    return bytes(out)


def parse(path):
    records, cur = [], None
    for lineno, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line == "[device]":
            cur = {}
            records.append(cur)
            continue
        if cur is None or "=" not in line:
            sys.exit("makedevices: %s:%d: expected [device] or key = value" % (path, lineno))
        key, value = (s.strip() for s in line.split("=", 1))
        cur[key] = value
    return records


def record_bytes(rec, k):
    name = rec["name"].encode("utf-16-le")
    if len(name) > 126:
        sys.exit("makedevices: name too long: %s" % rec["name"])
    out = scramble(name.ljust(128, b"\0"), k)
    for f in FIELDS16:
        out += scramble(struct.pack("<H", int(rec.get(f, "0"), 0)), k)
    for f in ("res4", "res5"):
        out += scramble(struct.pack("<i", int(rec.get(f, "0"), 0)), k)
    table = bytearray(b"\xff" * 256)
    for cell in rec.get("table", "").split():
        pos, row = (int(v, 0) for v in cell.split(":"))
        if not (0 <= pos < 256 and 0 <= row < 48):
            sys.exit("makedevices: bad table cell %s" % cell)
        table[pos] = row
    block = bytearray(896)
    for item in re.findall(r"(\d+):([^:]+?)(?=\s+\d+:|$)", rec.get("names", "")):
        idx, text = int(item[0]), item[1].strip().encode("ascii")
        if not (0 <= idx < 28 and len(text) < 32):
            sys.exit("makedevices: bad name %s" % item[1])
        block[idx * 32: idx * 32 + len(text)] = text
    out += struct.pack("<i", 256) + scramble(bytes(table), k)
    out += struct.pack("<i", 896) + scramble(bytes(block), k)
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    k = constants(sys.argv[2])
    records = parse(sys.argv[1])
    data = struct.pack("<i", len(records)) + b"".join(record_bytes(r, k) for r in records)
    open(sys.argv[3], "wb").write(data)


main()
