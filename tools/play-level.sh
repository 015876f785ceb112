#!/usr/bin/env bash
# Plays whole levels in the window with a real pointer: makes a data folder whose
# first level is behind it (played headless), opens the game, clicks the home's play
# button with xdotool at every home visit, lets the aim bot take the player's turns, and
# checks the trace: a walk, every level ended and reloaded, and the level raised by one
# after each win and kept after each loss. Saves walk.png (the walk over the bridge),
# island.png (a round on a later island, when a level gets that far) and home-K.png (the
# K-th home visit, from the second on) in OUT. START puts the saved progress at that
# level first. Needs a display (run it under tools/xvfb-run.sh), xdotool and sqlite3.
#   tools/play-level.sh PAWNFALL_BINARY OUT [LEVELS [START]]
# Exit status: 0 checked, 1 a check failed, 77 skipped (no display or no xdotool).
set -uo pipefail
game=${1:?usage: play-level.sh PAWNFALL_BINARY OUT [LEVELS]}
out=${2:?usage: play-level.sh PAWNFALL_BINARY OUT [LEVELS]}
levels=${3:-2}
start=${4:-}
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null 2>&1; then
  echo "play-level.sh: no display or no xdotool; skipped"
  exit 77
fi
mkdir -p "$out"
rm -f "$out"/walk.png "$out"/island.png "$out"/home-*.png
data=$(mktemp -d "${TMPDIR:-/tmp}/play-level.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  rm -rf "$data"
}
trap cleanup EXIT
fail() {
  echo "play-level.sh: $*" >&2
  tail -5 "$out/err.txt" >&2 2>/dev/null
  exit 1
}

# The first level starts at once, without the home; win it headless so the window
# opens on the home board.
for seed in $(seq 1 20); do
  rm -rf "$data/prefs"
  if "$game" --headless --levels 1 --bot aim --seed "$seed" --data-dir "$data/prefs" 2>/dev/null |
       grep -q '"level_reached":2'; then
    break
  fi
done
# The window plays levels: the home-board tutorial has been seen.
sqlite3 "$data/prefs/prefs.db" "INSERT OR REPLACE INTO prefs VALUES ('isHomeTuteOnemerge', 1, 4);" ||
  fail "cannot end the home-board tutorial"
if [ -n "$start" ]; then
  sqlite3 "$data/prefs/prefs.db" "UPDATE prefs SET value = $((start)) WHERE key = 'CurrentLevel';" ||
    fail "cannot set the level"
fi

# The GL driver keeps allocations of its own to the end; a sanitizer build reports
# only what is the game's (the headless runs above keep leak checks).
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  "$game" --fixed-step --uncapped --seed 7 --bot aim --levels "$levels" --data-dir "$data/prefs" \
  --shots-dir "$out" --events "$out/events.jsonl" >"$out/out.txt" 2>"$out/err.txt" &
pid=$!

# Every home visit prints where play is; click it there, as a player does.
clicked=0
for _ in $(seq 1 6000); do
  kill -0 "$pid" 2>/dev/null || break
  homes=$(grep -c '"home"' "$out/out.txt" 2>/dev/null || true)
  if [ "${homes:-0}" -gt "$clicked" ]; then
    at=$(grep '"home"' "$out/out.txt" | tail -1 |
         python3 -c 'import json, sys; p = json.loads(sys.stdin.read())["home"]["play"]; print(p[0], p[1])')
    win=$(xdotool search --name '^Pawnfall$' | head -1)
    [ -n "$win" ] || fail "no game window"
    # The pointer comes in from aside, as a hand does, and rests on the button.
    # shellcheck disable=SC2086
    set -- $at
    xdotool mousemove --window "$win" "$1" "$(($2 - 80))"
    sleep 0.1
    xdotool mousemove --window "$win" "$1" "$2"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    clicked=$homes
  fi
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then fail "the game did not end its $levels levels in time"; fi
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "the game exited with status $status"

python3 - "$out" "$levels" <<'EOF' || exit 1
import json, os, sys
out, levels = sys.argv[1], int(sys.argv[2])
events = [json.loads(l) for l in open(os.path.join(out, "events.jsonl"))]
homes = [json.loads(l)["home"] for l in open(os.path.join(out, "out.txt")) if l.startswith('{"home"')]
ends = [e for e in events if e["ev"] == "levelend"]
def check(ok, what):
    if not ok:
        print("play-level.sh: " + what, file=sys.stderr)
        sys.exit(1)
check(any(e["ev"] == "march" for e in events), "nobody walked over a bridge")
check(len(ends) == levels, f"{len(ends)} of {levels} levels ended")
check(sum(e["ev"] == "reload" for e in events) >= levels - 1, "a level's end did not reload the game scene")
check(len(homes) >= levels, f"the home showed {len(homes)} times for {levels} levels")
for i, e in enumerate(ends[: len(homes) - 1]):
    want = homes[i]["level"] + (1 if e["result"] == "win" else 0)
    check(homes[i + 1]["level"] == want,
          f"level {homes[i]['level']} ended in a {e['result']} and the home then showed level {homes[i + 1]['level']}")
print(json.dumps({"levels": [{"level": homes[i]["level"], "result": e["result"], "paid": e["paid"]}
                             for i, e in enumerate(ends)]}))
EOF
for shot in walk home-2; do [ -s "$out/$shot.png" ] || fail "no $shot.png"; done
echo "play-level.sh: checked; pictures in $out"
