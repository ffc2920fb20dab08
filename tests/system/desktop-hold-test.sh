#!/usr/bin/env bash
# A window program's output closes when the program ends, even while another window program of
# the same prefix outlives it: the desktop's process is the session's (QxDesktopHold, started by
# scripts/wine-session) and holds no test's output. Had the first program started the desktop's
# process, its output would stay open until the second ended.
# Usage: desktop-hold-test.sh <build folder> <scratch folder>
set -uo pipefail
build=${1:?usage: desktop-hold-test.sh <build folder> <scratch folder>}
scratch=${2:?usage: desktop-hold-test.sh <build folder> <scratch folder>}/desktop-hold-test
rm -rf "$scratch"
mkdir -p "$scratch"
# Without lanes (a plain ctest) the lane tests take turns on the prefix, program by program; these
# two programs must overlap, so there they run in the prefix without taking turns.
[ -n "${CTEST_RESOURCE_GROUP_0_LANES:-}" ] || unset QX47_LANE
hold() { "$build/wine-run" "$build/bin/QxDesktopHold.exe" "$@"; }
win() { echo "Z:$scratch/$1"; }

# Waits up to 3 minutes for a file: the bound only ends a broken run.
wait_file() {
  local i
  for i in $(seq 1800); do
    [ -e "$scratch/$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# The first program, its output on a pipe, ends once the second uses the desktop too.
(hold --ready "$(win first-up)" --until "$(win second-up)" 2>&1 | cat >/dev/null; touch "$scratch/first-closed") &
wait_file first-up || { echo "FAIL: the first program did not start"; exit 1; }
hold --ready "$(win second-up)" --until "$(win second-may-end)" </dev/null >/dev/null 2>&1 &
second=$!
wait_file first-closed
closed=$?
second_ran=0
kill -0 "$second" 2>/dev/null && second_ran=1
touch "$scratch/second-may-end"
wait "$second"
if [ $closed -ne 0 ]; then
  echo "FAIL: the first program's output did not close"
  exit 1
fi
if [ $second_ran -ne 1 ]; then
  echo "FAIL: the first program's output closed only after the second program had ended"
  exit 1
fi
echo "ok:   the first program's output closed while the second still ran"
