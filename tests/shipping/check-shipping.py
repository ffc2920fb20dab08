#!/usr/bin/env python3
"""Checks the shipped programs and libraries of the builds for anything of the simulators.

Usage: check-shipping.py names <list of shipping file names> <bin folder> [<bin folder> ...]
       check-shipping.py folders <list of simulator file names> <bin folder> [<bin folder> ...]

names:   every shipping binary found in a folder is searched for the simulators' names (ASCII and
         UTF-16LE, any case); each find is named with its file. The first folder must hold every
         binary of the list (it is the build this test belongs to); another folder (the other
         target's build, when it exists) is searched as far as it was built.
folders: a folder of a build made without the tests (its CMakeCache.txt beside bin/ says so) must
         hold no simulator binary: the programs load their libraries from there.
"""
import pathlib
import sys

# What only the simulators and their set-up name: registry keys and values, pipe, section and
# mutex names, and the simulators' files.
NEEDLES = ["qx47sim", "QX47CardSim", "CardSimulator", "QX47SimCard", "QX47SimDriver", "QX47SimAsio",
           "QX47SimWebBrowser", "audiodrvapi_sim", "\\pipe\\QX47"]


# The product's own names that begin like a simulator's: the compact program's "QX47Simplified"
# folder and "...QX47SIMPLE" window class.
NOT_NEEDLES = {"qx47sim": ["qx47simpl"]}


def occurs(low: bytes, needle: str, encoding: str):
    encoded = needle.encode(encoding)
    others = [o.encode(encoding) for o in NOT_NEEDLES.get(needle, [])]
    at = low.find(encoded)
    while at >= 0:
        if not any(low.startswith(o, at) for o in others):
            return True
        at = low.find(encoded, at + 1)
    return False


def finds(data: bytes):
    low = data.lower()
    for needle in NEEDLES:
        for form, encoding in (("ASCII", "ascii"), ("UTF-16", "utf-16-le")):
            if occurs(low, needle.lower(), encoding):
                yield f'"{needle}" ({form})'


def check_names(names, folders):
    problems = []
    for i, folder in enumerate(folders):
        if i > 0 and not folder.is_dir():
            continue  # the other target was not built here
        scanned = 0
        for name in names:
            path = folder / name
            if not path.is_file():
                if i == 0:
                    problems.append(f"{path}: missing, so it could not be searched")
                continue
            scanned += 1
            for what in finds(path.read_bytes()):
                problems.append(f"{path}: names the simulator: {what}")
        print(f"{folder}: searched {scanned} shipping binaries")
    return problems


def built_without_tests(folder: pathlib.Path):
    cache = folder.parent / "CMakeCache.txt"
    return cache.is_file() and "QX47_BUILD_TESTS:BOOL=OFF" in cache.read_text(errors="replace")


def check_folders(sim_files, folders):
    problems = []
    for folder in folders:
        if not folder.is_dir() or not built_without_tests(folder):
            print(f"{folder}: not a build without tests, not checked")
            continue
        print(f"{folder}: a build without tests")
        for name in sim_files:
            if (folder / name).exists():
                problems.append(f"{folder / name}: a simulator in the programs' folder")
    return problems


def main(argv):
    if len(argv) < 4 or argv[1] not in ("names", "folders"):
        print(__doc__, file=sys.stderr)
        return 2
    names = [line.strip() for line in pathlib.Path(argv[2]).read_text().splitlines() if line.strip()]
    folders = [pathlib.Path(f) for f in argv[3:]]
    problems = check_names(names, folders) if argv[1] == "names" else check_folders(names, folders)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
