#!/usr/bin/env bash
# A test lane's program folder and prefix (scripts/wine-session) and how scripts/wine-run moves a
# lane's test into it, on a small folder of the test's own, with a stand-in for wine that reports
# where it was started. Usage: lane-folder-test.sh <scratch folder on the build's file system>
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=${1:?usage: lane-folder-test.sh <scratch folder>}/lane-folder-test
rm -rf "$scratch"
mkdir -p "$scratch/bin/data" "$scratch/bin/testout" "$scratch/stub" "$scratch/prefix-lane2"
cd "$scratch"
failures=0
check() { # description command...
  local what=$1; shift
  if "$@"; then echo "ok:   $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
inode() { stat -c %i "$1"; }

echo program > bin/Program.exe
echo library > bin/Library.DLL
echo "[Mixer]" > bin/Config.ini
echo devices > bin/data/devices.dat
echo picture > bin/testout/old.png

source "$here/scripts/paths"
source "$here/scripts/wine-session"
check "the lane's folder is made" qx47_lane_folder "$scratch/bin" "$scratch/bin-lane2"

check "a program is the build's own file" [ "$(inode bin/Program.exe)" = "$(inode bin-lane2/Program.exe)" ]
check "a library is the build's own file" [ "$(inode bin/Library.DLL)" = "$(inode bin-lane2/Library.DLL)" ]
# Written in place, as a program rewrites its settings: the build's file stays as built.
for file in Config.ini data/devices.dat; do
  echo "written by a lane" > "bin-lane2/$file"
  check "$file written in the lane leaves the build's as it was" \
    [ "$(cat "bin/$file")" != "written by a lane" ]
done
echo updater > bin-lane2/upgrade.exe
rm bin-lane2/Program.exe
check "a file made in the lane is the lane's alone" [ ! -e bin/upgrade.exe ]
check "a file deleted in the lane stays in the build's folder" [ -f bin/Program.exe ]
echo picture > bin-lane2/testout/new.png
check "a picture of the lane lands in the build's testout" [ -f bin/testout/new.png ]
check "the build's earlier pictures stay" [ -f bin/testout/old.png ]

# A lane's prefix: Wine's libraries shared, the registry the lane's own.
mkdir -p prefix/drive_c/windows/system32
echo library > prefix/drive_c/windows/system32/kernel32.dll
echo "WINE REGISTRY" > prefix/system.reg
check "the lane's prefix is made" qx47_lane_prefix "$scratch/prefix" "$scratch/prefix-lane3"
check "a library of Wine's is the prefix's own file" \
  [ "$(inode prefix/drive_c/windows/system32/kernel32.dll)" = "$(inode prefix-lane3/drive_c/windows/system32/kernel32.dll)" ]
echo "written by a lane" > prefix-lane3/system.reg
check "the registry written in the lane leaves the prefix's as it was" [ "$(cat prefix/system.reg)" = "WINE REGISTRY" ]

# wine-run in lane 2 of the prefix "prefix": the program, the working directory and the arguments
# under the build's folder move to the lane's; other arguments stay as they are.
printf '%s\n%s\n' "$scratch/bin" "$scratch/bin-lane2" > prefix-lane2/.qx47-bin
echo :0 > prefix-lane2/.qx47-display
cat > stub/wine <<'EOF'
#!/bin/sh
pwd
for arg; do echo "$arg"; done
EOF
chmod +x stub/wine
run_in_lane() { # working directory, arguments...
  (cd "$1" && shift && PATH="$scratch/stub:$PATH" WINEPREFIX="$scratch/prefix" QX47_LANE=1 \
    CTEST_RESOURCE_GROUP_0_LANES="id:2,slots:1" sh "$here/scripts/wine-run" "$@")
}
expected="$scratch/bin-lane2/data
$scratch/bin-lane2/Library.DLL
$scratch/bin-lane2
a b
$scratch/bin-other/x.exe"
check "wine-run starts a lane's test in the lane's folder" \
  [ "$(run_in_lane bin/data "$scratch/bin/Library.DLL" "$scratch/bin" "a b" "$scratch/bin-other/x.exe")" = "$expected" ]
expected="$scratch/bin
$scratch/bin/Library.DLL"
rm prefix-lane2/.qx47-bin
check "without a lane's folder the test stays in the build's" \
  [ "$(run_in_lane bin "$scratch/bin/Library.DLL")" = "$expected" ]

rm -rf "$scratch"
[ $failures -eq 0 ]
