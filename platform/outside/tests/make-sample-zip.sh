#!/bin/sh
# Makes the unzip smoke test's archive with Debian's zip: a.txt, dir/ and dir/b.txt (200 lines).
set -eu
out=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/dir" "$(dirname "$out")"
echo hello > "$tree/a.txt"
i=0; while [ $i -lt 200 ]; do echo "line $i"; i=$((i + 1)); done > "$tree/dir/b.txt"
rm -f "$out"
(cd "$tree" && zip -q -X -r "$out" a.txt dir)
