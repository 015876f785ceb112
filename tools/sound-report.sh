#!/usr/bin/env bash
# A level played in the window, heard: runs the game under a private X server with SDL's
# disk audio driver, keeps what the sound card would have played as a WAV, and prints its
# peak and loudness (sox), for the whole run and for a second around three moments of
# the trace: the first flick's release, the first splash and the round's result. A fresh
# data folder starts the first level at once; the aim bot plays it.
#   tools/sound-report.sh [BUILD_DIR] [OUT_DIR] [FRAMES]
set -euo pipefail

build=${1:-build/release}
out=${2:-build/sound-report}
frames=${3:-1500}
tools=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -rf "$out/out.raw" "$out/data"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/out.raw" "$tools/xvfb-run.sh" "$build/pawnfall" --bot aim \
  --frames "$frames" --seed 3 --data-dir "$out/data" --events "$out/events.jsonl" >"$out/summary.json" \
  2>"$out/stderr.txt"
sox -t raw -r 48000 -e floating-point -b 32 -c 2 "$out/out.raw" "$out/out.wav"

# Peak and RMS level in dBFS of a stretch (all of it without START and LENGTH).
figures() {
  local trim=()
  if [ $# -gt 1 ]; then trim=(trim "$2" "$3"); fi
  sox "$1" -n "${trim[@]}" stats 2>&1 |
    awk '/^Pk lev dB/ {pk=$4} /^RMS lev dB/ {rms=$4} END {printf "peak %s dBFS, loudness (RMS) %s dBFS", pk, rms}'
}

# The sound card starts before the first frame (the scene is built in between): the
# output's length less the game's seconds is that lead, at normal speed.
audio_seconds=$(soxi -D "$out/out.wav")
game_seconds=$(sed 's/.*"game_seconds":\([0-9.]*\).*/\1/' "$out/summary.json" | tail -1)
lead=$(awk -v a="$audio_seconds" -v g="$game_seconds" 'BEGIN {printf "%.3f", a - g}')

echo "output: $out/out.wav, ${audio_seconds} s; the game ran ${game_seconds} s"
echo "whole run: $(figures "$out/out.wav")"
moment() {
  local label=$1 pattern=$2 line t start
  line=$(grep -m1 "$pattern" "$out/events.jsonl" || true)
  if [ -z "$line" ]; then
    echo "$label: not in this run"
    return
  fi
  t=$(echo "$line" | sed 's/.*"t":\([0-9.]*\).*/\1/')
  start=$(awk -v t="$t" -v l="$lead" 'BEGIN {s = t + l - 0.1; if (s < 0) s = 0; printf "%.3f", s}')
  local heard
  heard=$(grep '"ev":"sound"' "$out/events.jsonl" |
    awk -v t="$t" -F'"t":' '{split($2, a, /[,}]/); if (a[1] >= t - 0.05 && a[1] <= t + 1) print}' |
    sed 's/.*"name":"\([a-z]*\)".*/\1/' | sort | uniq -c | awk '{printf "%s%s x%s", sep, $2, $1; sep=", "}')
  echo "$label at ${t} s: $(figures "$out/out.wav" "$start" 1) ; started then: ${heard:-nothing}"
}
moment "first release" '"ev":"launch"'
moment "first splash" '"ev":"splash"'
moment "round result" '"ev":"round"'
