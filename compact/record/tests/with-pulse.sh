#!/bin/sh
# Runs a test program with a private PulseAudio daemon, so Wine finds wave devices: a null sink
# "qx47mic" whose monitor is the default source (what the recorder captures; tests play their
# signal into it) and a null sink "qx47out", the default sink (what the player plays to; tests
# capture its monitor). The daemon is ours alone and ends with this script.
# More null sinks, each a further microphone whose monitor the tests may record, come before the
# command as --sink NAME=DESCRIPTION.
# Usage: with-pulse.sh <state folder> [--sink NAME=DESCRIPTION]... <command> [args...]
set -u
dir=$1; shift
rm -rf "$dir"; mkdir -p "$dir"
export HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir"
export PULSE_SERVER="unix:$dir/native"
sink_args() {
  echo "sink_name=$1 rate=44100 channels=2 sink_properties='device.description=\"$2\"'"
}
extra="$dir/extra.pa"
: >"$extra"
while [ "${1:-}" = "--sink" ]; do
  sink_args "${2%%=*}" "${2#*=}" >>"$extra"
  shift 2
done
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-target=stderr \
  -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
  -L "module-null-sink $(sink_args qx47mic "QX47 In 1/2 (USB Audio)")" \
  -L "module-null-sink $(sink_args qx47out "QX47 Out 1/2 (USB Audio)")" \
  2>"$dir/pulse.log" &
daemon=$!
# Ended from outside (scripts/run ends its program so), the daemon ends with us.
trap 'kill $daemon 2>/dev/null; exit 143' TERM INT
i=0
until pactl info >/dev/null 2>&1; do
  i=$((i + 1))
  if [ $i -gt 200 ] || ! kill -0 $daemon 2>/dev/null; then
    echo "with-pulse: the daemon did not start" >&2; cat "$dir/pulse.log" >&2; kill $daemon 2>/dev/null; exit 1
  fi
  sleep 0.05
done
while read -r args; do
  pactl load-module module-null-sink "$args" >/dev/null || { echo "with-pulse: no sink $args" >&2; kill $daemon; exit 1; }
done <"$extra"
pactl set-default-sink qx47out && pactl set-default-source qx47mic.monitor
"$@"
rc=$?
kill $daemon 2>/dev/null
wait $daemon 2>/dev/null
exit $rc
