#!/usr/bin/env bash
# Random presses, taps and drags on the real window from a fresh data folder, as a child
# let loose on the game would: the game must keep running, quit cleanly when asked, log no
# error, and leave a saved progress that opens again. Needs a display (run it under
# tools/xvfb-run.sh) and xdotool.
#   tools/monkey.sh PAWNFALL_BINARY [SECONDS] [SEED]
# PAST=1 starts past the first-run and home-board tutorials at level 3, where random taps
# reach the home, the shop, the match and the level's end sooner.
# Exit status: 0 held, 1 a check failed, 77 skipped (no display or no xdotool).
set -uo pipefail
game=${1:?usage: monkey.sh PAWNFALL_BINARY [SECONDS] [SEED]}
seconds=${2:-60}
seed=${3:-1}
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null 2>&1; then
  echo "monkey.sh: no display or no xdotool; skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/monkey.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  if [ "${KEEP:-0}" = 1 ]; then echo "monkey.sh: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "monkey.sh (seed $seed): $*"
  tail -n 20 "$work/err.txt" 2>/dev/null
  exit 1
}

if [ "${PAST:-0}" = 1 ]; then
  mkdir -p "$work/data"
  sqlite3 "$work/data/prefs.db" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);
    INSERT INTO prefs VALUES ('TComplete', 1, 1), ('isHomeTuteOne', 1, 2), ('isHomeTuteOnemerge', 1, 4),
      ('CurrentLevel', 1, 3), ('DiamondValue', 1, 5000);" || fail "cannot plant the saved progress"
fi
# The GL driver keeps allocations of its own to the end; a sanitizer build reports
# only what is the game's (the headless run after it keeps leak checks).
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  "$game" --seed "$seed" --data-dir "$work/data" --events "$work/events.jsonl" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!

window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended before its window opened"
  sleep 0.1
done
[ -n "$window" ] || fail "no window"
read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH|HEIGHT/ { printf "%s ", $2 }')

# The same seed gives the same gestures; the game's answers still depend on timing.
RANDOM=$seed
end=$((SECONDS + seconds))
gestures=0
while [ $SECONDS -lt $end ]; do
  kill -0 "$pid" 2>/dev/null || fail "the game died after $gestures gestures"
  x=$((RANDOM % width)) y=$((RANDOM % height))
  case $((RANDOM % 4)) in
    0 | 1) xdotool mousemove --window "$window" "$x" "$y" click 1 2>/dev/null ;;
    2) # a double press
      xdotool mousemove --window "$window" "$x" "$y" click --repeat 2 --delay 30 1 2>/dev/null ;;
    3) # a drag, as a flick or a board move
      tx=$((RANDOM % width)) ty=$((RANDOM % height))
      xdotool mousemove --window "$window" "$x" "$y" mousedown 1 sleep 0.05 \
        mousemove --window "$window" $(((x + tx) / 2)) $(((y + ty) / 2)) sleep 0.05 \
        mousemove --window "$window" "$tx" "$ty" sleep 0.05 mouseup 1 2>/dev/null ;;
  esac
  gestures=$((gestures + 1))
  sleep 0.$((RANDOM % 3))
done

# A quit as the window manager asks for one: the game saves and ends by itself.
kill -TERM "$pid"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the game did not end within 10 s of being asked to quit"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status after $gestures gestures"
if grep -q "^error" "$work/data/pawnfall.log" 2>/dev/null; then
  fail "errors in the log: $(grep '^error' "$work/data/pawnfall.log" | head -n 3)"
fi
# What was saved opens again and plays on.
"$game" --headless --data-dir "$work/data" --levels 1 --bot aim --seed "$seed" >"$work/after.txt" 2>>"$work/err.txt" ||
  fail "the saved progress does not play on: $(tail -n 3 "$work/err.txt")"
levels=$(grep -c '"ev":"levelend"' "$work/events.jsonl" 2>/dev/null)
screens=$(grep -o '"name":"[A-Za-z]*","shown":true' "$work/events.jsonl" 2>/dev/null |
  sed 's/"name":"\([A-Za-z]*\)".*/\1/' | sort -u | tr '\n' ' ')
echo "monkey.sh (seed $seed): $gestures gestures in $seconds s, $levels levels ended; screens seen: $screens"
