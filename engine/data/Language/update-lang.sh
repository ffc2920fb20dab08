#!/bin/sh
# Regenerates the shipped language file (GBK, code page 936) from its UTF-8 source.
# Edit Chinese.lang.utf8, run this script, and commit both files.
set -e
cd "$(dirname "$0")"
iconv -f UTF-8 -t GBK Chinese.lang.utf8 > Chinese.lang
