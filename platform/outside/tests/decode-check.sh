#!/bin/sh
# Decodes the MP3 written by the encoder test with a Linux decoder and checks its length:
# two seconds at 44.1 kHz (88200 stereo frames), within one MP3 frame (1152 samples).
set -eu
mp3="$1/testout/sine.mp3"
bytes=$(mpg123 -q -s "$mp3" | wc -c)
frames=$((bytes / 4))
diff=$((frames - 88200)); [ $diff -lt 0 ] && diff=$((-diff))
echo "decoded $frames frames, expected 88200"
[ $diff -le 1152 ]
