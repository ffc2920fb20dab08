#!/usr/bin/env python3
"""Checks what the shipped programs and libraries import from the system's DLLs.

Usage: check-imports.py <table> <list of shipping file names> <bin folder> [<bin folder> ...]

The loader resolves every imported function before a program's first line runs; a function the
system's DLLs lack stops the program with "the procedure entry point ... could not be located"
(Wine exports everything, so no test under Wine sees it). Every function a shipped binary imports
from a DLL that is not one of the suite's own (not beside it in the folder) must be in the table,
with the first Windows version that has it; a 32-bit binary (the shipped configuration) must
import nothing that Windows XP SP3 lacks. Each find is named with its binary and function.

The first folder must hold every binary of the list (it is the build this test belongs to);
another folder (the other target's build, when it exists) is checked as far as it was built. In a
folder of a build without the tests (its CMakeCache.txt beside bin/ says so), which holds only
what ships, every program and library found is checked, the outside ones (lame_enc.dll) too.

The table: a line "[<dll>]" starts a DLL's functions; each line after it is "<function>
<version>" (an import by ordinal is "@<ordinal>"), version one of VERSIONS; a line starting with
"#" is a comment.
"""
import pathlib
import struct
import sys

VERSIONS = ["2000", "XP", "XPSP1", "XPSP2", "XPSP3", "Vista", "7", "8", "8.1", "10"]
# The newest a 32-bit binary may ask for: the overview's oldest system, Windows XP (SP3).
NEWEST_FOR_32_BIT = "XPSP3"
MACHINE_I386 = 0x14C


def read_table(path: pathlib.Path):
    table = {}
    problems = []
    dll = None
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("[") and line.endswith("]"):
            dll = line[1:-1].lower()
            table.setdefault(dll, {})
            continue
        parts = line.split()
        if dll is None or len(parts) != 2 or parts[1] not in VERSIONS:
            problems.append(f"{path}:{number}: not '<function> <version>' under a [dll] line: {raw!r}")
            continue
        if parts[0] in table[dll]:
            problems.append(f"{path}:{number}: {dll} {parts[0]} is listed twice")
        table[dll][parts[0]] = parts[1]
    return table, problems


class PeFile:
    """The import table of a PE file: its machine, and (dll, function or '@ordinal') pairs."""

    def __init__(self, data: bytes):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a PE file")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        coff = pe + 4
        self.machine = self.u16(coff)
        sections = self.u16(coff + 2)
        optional_size = self.u16(coff + 16)
        optional = coff + 20
        self.pe32plus = self.u16(optional) == 0x20B
        directories = optional + (112 if self.pe32plus else 96)
        self.import_rva = self.u32(directories + 8)
        table = optional + optional_size
        self.sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def u16(self, at):
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def offset(self, rva):
        for virtual_size, address, raw_size, raw_at in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_at + rva - address
        raise ValueError(f"address {rva:#x} is in no section")

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii", "replace")

    def imports(self):
        found = []
        if self.import_rva == 0:
            return found
        at = self.offset(self.import_rva)
        width, ordinal_flag = (8, 1 << 63) if self.pe32plus else (4, 1 << 31)
        while True:
            lookup, _, _, name, first = struct.unpack_from("<IIIII", self.data, at)
            if name == 0:
                return found
            dll = self.text(name)
            thunk = self.offset(lookup or first)
            while True:
                entry = struct.unpack_from("<Q" if self.pe32plus else "<I", self.data, thunk)[0]
                if entry == 0:
                    break
                if entry & ordinal_flag:
                    found.append((dll, f"@{entry & 0xFFFF}"))
                else:
                    found.append((dll, self.text((entry & 0x7FFFFFFF) + 2)))
                thunk += width
            at += 20


def built_without_tests(folder: pathlib.Path):
    cache = folder.parent / "CMakeCache.txt"
    return cache.is_file() and "QX47_BUILD_TESTS:BOOL=OFF" in cache.read_text(errors="replace")


def binaries_of(folder: pathlib.Path, names, must_hold_all, problems):
    paths = []
    for name in names:
        path = folder / name
        if path.is_file():
            paths.append(path)
        elif must_hold_all:
            problems.append(f"{path}: missing, so its imports could not be checked")
    if built_without_tests(folder):
        for path in sorted(folder.rglob("*")):
            if path.is_file() and path not in paths and path.open("rb").read(2) == b"MZ":
                paths.append(path)
    return paths


def check_binary(folder: pathlib.Path, path: pathlib.Path, own_dlls, table, problems):
    try:
        pe = PeFile(path.read_bytes())
        imports = pe.imports()
    except (ValueError, struct.error) as error:
        problems.append(f"{path}: its import table could not be read: {error}")
        return 0
    newest = VERSIONS.index(NEWEST_FOR_32_BIT)
    name = path.relative_to(folder).as_posix()
    for dll, function in imports:
        if dll.lower() in own_dlls:
            continue
        version = table.get(dll.lower(), {}).get(function)
        if version is None:
            problems.append(f"{name}: imports {dll} {function}, which the table of system functions "
                            f"does not list (add it with its minimum Windows version) ({folder})")
        elif pe.machine == MACHINE_I386 and VERSIONS.index(version) > newest:
            problems.append(f"{name}: imports {dll} {function}, which Windows {version} brought: "
                            f"the 32-bit build must start on Windows XP ({folder})")
    return len(imports)


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    table, problems = read_table(pathlib.Path(argv[1]))
    names = [line.strip() for line in pathlib.Path(argv[2]).read_text().splitlines() if line.strip()]
    for i, folder in enumerate(pathlib.Path(f) for f in argv[3:]):
        if i > 0 and not folder.is_dir():
            continue  # the other target was not built here
        own_dlls = {p.name.lower() for p in folder.rglob("*") if p.is_file()}
        binaries = binaries_of(folder, names, i == 0, problems)
        count = sum(check_binary(folder, path, own_dlls, table, problems) for path in binaries)
        print(f"{folder}: {len(binaries)} shipped binaries, {count} imports checked")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
