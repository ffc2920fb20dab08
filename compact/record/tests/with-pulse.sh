#!/bin/sh
# Runs a test program with a private PulseAudio daemon, so Wine finds wave devices: a null sink
# "qx47mic" whose monitor is the default source (what the recorder captures; tests play their
# signal into it) and a null sink "qx47out", the default sink (what the player plays to; tests
# capture its monitor). The daemon is ours alone and ends with this script.
# Usage: with-pulse.sh <state folder> <command> [args...]
set -u
dir=$1; shift
rm -rf "$dir"; mkdir -p "$dir"
export HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir"
export PULSE_SERVER="unix:$dir/native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-target=stderr \
  -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
  -L "module-null-sink sink_name=qx47mic rate=44100 channels=2 sink_properties='device.description=\"QX47 In 1/2 (USB Audio)\"'" \
  -L "module-null-sink sink_name=qx47out rate=44100 channels=2 sink_properties='device.description=\"QX47 Out 1/2 (USB Audio)\"'" \
  2>"$dir/pulse.log" &
daemon=$!
i=0
until pactl info >/dev/null 2>&1; do
  i=$((i + 1))
  if [ $i -gt 200 ] || ! kill -0 $daemon 2>/dev/null; then
    echo "with-pulse: the daemon did not start" >&2; cat "$dir/pulse.log" >&2; kill $daemon 2>/dev/null; exit 1
  fi
  sleep 0.05
done
pactl set-default-sink qx47out && pactl set-default-source qx47mic.monitor
"$@"
rc=$?
kill $daemon 2>/dev/null
wait $daemon 2>/dev/null
exit $rc
