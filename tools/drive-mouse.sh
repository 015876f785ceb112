#!/usr/bin/env bash
# Plays one flick with a real pointer: starts the windowed match, waits for the
# player's turn, then presses on a player piece with xdotool, drags back and lets
# go, and checks in the event trace that the player launched. Needs a display (run it
# under tools/xvfb-run.sh) and xdotool.
#   tools/drive-mouse.sh PAWNFALL_BINARY
# Exit status: 0 launched, 1 no launch, 77 skipped (no display or no xdotool).
set -uo pipefail
game=${1:?usage: drive-mouse.sh PAWNFALL_BINARY}
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null 2>&1; then
  echo "drive-mouse.sh: no display or no xdotool; skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/drive-mouse.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$game" --match --seed 1 --frames 100000 --events "$work/events.jsonl" --data-dir "$work/data" \
  --report-pieces >"$work/out.txt" 2>"$work/err.txt" &
pid=$!

# The first report comes when the player may shoot.
line=""
for _ in $(seq 1 600); do
  line=$(grep -m1 '^{"pieces"' "$work/out.txt" 2>/dev/null || true)
  [ -n "$line" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$line" ]; then
  echo "drive-mouse.sh: the player's turn never came" >&2
  cat "$work/err.txt" >&2
  exit 1
fi
wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
[ -z "$wid" ] && wid=$(xdotool search --onlyvisible --name '^Pawnfall$' 2>/dev/null | head -1)
if [ -z "$wid" ]; then
  echo "drive-mouse.sh: no game window found" >&2
  exit 1
fi
# The first piece listed: its window position.
x=$(echo "$line" | sed -E 's/.*"pieces":\[\{[^}]*"x":(-?[0-9]+).*/\1/')
y=$(echo "$line" | sed -E 's/.*"pieces":\[\{[^}]*"y":(-?[0-9]+).*/\1/')
echo "drive-mouse.sh: pressing at $x,$y in window $wid"

# Press, pull back toward the bottom of the screen in small steps, release.
xdotool mousemove --window "$wid" "$x" "$y"
sleep 0.2
xdotool mousedown 1
for i in $(seq 1 12); do
  xdotool mousemove --window "$wid" "$x" $((y + i * 12))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1

for _ in $(seq 1 300); do
  if grep -q '"ev":"launch".*"team":"player"' "$work/events.jsonl" 2>/dev/null; then
    echo "drive-mouse.sh: the player launched"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
echo "drive-mouse.sh: no player launch in the trace" >&2
cat "$work/err.txt" >&2
exit 1
