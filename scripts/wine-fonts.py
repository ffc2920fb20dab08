#!/usr/bin/env python3
"""Writes the Wine font substitutes of the suite as a registry file (UTF-16, as regedit reads it).

Every font the suite creates names its face. Wine's font mapper would otherwise take whatever font
of the asked character set a machine happens to have (some lack digits or colons), so each face
the suite names is mapped to an installed font that covers every glyph the suite draws.

The same file sets how Wine frames windows: the tests and runs have a display without a window
manager, and Wine leaves the caption and frame of a framed window to that manager unless told to
draw them itself, as Windows does ("Decorated" off).
"""
import sys

CHINESE = "WenQuanYi Micro Hei"
SUBSTITUTES = {
    "宋体": CHINESE,
    "SimSun": CHINESE,
    "新宋体": CHINESE,
    "NSimSun": CHINESE,
    "微软雅黑": CHINESE,
    "Microsoft YaHei": CHINESE,
    "黑体": CHINESE,
    "SimHei": CHINESE,
    "MS Shell Dlg": CHINESE,
    "MS Shell Dlg 2": CHINESE,
    "Arial": "Liberation Sans",
    "Verdana": "Liberation Sans",
    "Times New Roman": "Liberation Serif",
    "Courier New": "Liberation Mono",
}

CHINESE_FILE = "wqy-microhei.ttc"
LINKED = ["Arial", "Verdana", "Times New Roman", "Courier New",
          "Liberation Sans", "Liberation Serif", "Liberation Mono"]


def multi_sz(*strings):
    """A REG_MULTI_SZ value in regedit's hex(7) notation."""
    data = "".join(s + "\0" for s in strings) + "\0"
    return "hex(7):" + ",".join("%02x" % b for b in data.encode("utf-16-le"))


def main(path):
    lines = ["Windows Registry Editor Version 5.00", "",
             "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]"]
    lines += ['"%s"="%s"' % (face, font) for face, font in SUBSTITUTES.items()]
    lines += ["", "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]"]
    lines += ['"%s"=%s' % (face, multi_sz(CHINESE_FILE + "," + CHINESE)) for face in LINKED]
    lines += ["", "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]", '"Decorated"="N"']
    with open(path, "w", encoding="utf-16", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
