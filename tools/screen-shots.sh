#!/usr/bin/env bash
# Pictures of the screens in the windowed game under a private X server (software GL), at
# three window sizes: 540x960, 1080x1920 and 768x1024 (3:4). One PNG per moment and size:
# the loader, the home (fresh and with a full board), the matchmaking search, the HUD at
# the player's turn with the sword offer and at the computer's turn with the shield's
# countdown, the next-round popup, the win screen, the reward fill bar, the loss screen,
# the settings and the home-board tutorial's three phases.
#   tools/screen-shots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build/release, BUILD_DIR/screen-shots)
#   ONLY=12-home-tutorial tools/screen-shots.sh     only the shots whose names start so
# Frames advance by a fixed step; each moment tries seeds 1 to 12 until it comes.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=${2:-$build/screen-shots}
mkdir -p "$out"
game="$build/pawnfall"
[ -x "$game" ] || { echo "screen-shots.sh: $game not built" >&2; exit 2; }
status=0

cells='[[0,-0.6],[-1.05,-0.6],[1.05,-0.6],[0,-1.65],[-1.05,-1.65],[1.05,-1.65]]'
board() {  # board "cell:level ..." -> the saved board's JSON
  local text="" pair cell level xz
  for pair in $1; do
    cell=${pair%%:*}
    level=${pair##*:}
    xz=$(echo "$cells" | tr -d '[]' | tr ',' ' ' | awk -v c="$cell" '{print $(2*c+1) "," $(2*c+2)}')
    text+="${text:+,}{\"ObjectPosition\":{\"x\":${xz%,*},\"y\":0,\"z\":${xz#*,}},\"Objectrotation\":{\"x\":0,\"y\":0,\"z\":0},\"CurrentSkill\":$level}"
  done
  echo "[$text]"
}
plant() {  # plant DIR "KEY=VALUE\n...": saved settings in a fresh data folder
  local dir=$1 settings=$2 kv sql="CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
  mkdir -p "$dir"
  [ -z "$settings" ] && return
  while IFS= read -r kv; do
    [ -z "$kv" ] && continue
    local key=${kv%%=*} value=${kv#*=}
    if [[ $value =~ ^-?[0-9]+$ ]]; then sql+="INSERT INTO prefs VALUES ('$key', 1, $value);"
    else sql+="INSERT INTO prefs VALUES ('$key', 3, '$value');"; fi
  done <<< "$settings"
  sqlite3 "$dir/prefs.db" "$sql"
}
# shot NAME MOMENT "SETTINGS" ARGS...: the first seed whose run reaches the moment, at each size.
shot() {
  local name=$1 moment=$2 settings=$3
  shift 3
  [[ -n "${ONLY:-}" && $name != "$ONLY"* ]] && return
  local size seed data
  for size in 540x960 1080x1920 768x1024; do
    local done=""
    for seed in $(seq 1 12); do
      data=$(mktemp -d)
      plant "$data" "$settings"
      XVFB_SCREEN=1080x1920x24 "$root/tools/xvfb-run.sh" "$game" --fixed-step --seed "$seed" --window "$size" \
        --data-dir "$data" --screen-shot-when "$moment" --screenshot "$out/$name-$size.png" "$@" >/dev/null 2>&1
      local rc=$?
      rm -rf "$data"
      if [ $rc -eq 0 ]; then done=1; echo "$out/$name-$size.png (seed $seed)"; break; fi
      [ $rc -eq 3 ] || break
    done
    [ -n "$done" ] || { echo "screen-shots.sh: $name at $size failed" >&2; status=1; }
  done
}

# Past the first-run tutorial, the first level and the home-board tutorial, with the bonus
# courses of the levels shown here played (the window draws no arena for either yet).
past_first="TComplete=1
isHomeTuteOne=2
isHomeTuteOnemerge=4
BonusLevelCurrent8=1"
shot 01-loader loader "TComplete=1"
shot 02-home-fresh home "CurrentLevel=2
$past_first"
shot 03-home-full home "CurrentLevel=8
$past_first
UnlockGridCount=6
DiamondValue=1240
totalSwordAmount=3
totalShielAmount=2
PawnsPositions=$(board "0:4 1:3 2:3 3:2 4:2 5:1")"
shot 04-settings settings "CurrentLevel=2
$past_first"
shot 05-matchmaking matchmaking "CurrentLevel=4
$past_first"
shot 06-sword-offer sword-offer "CurrentLevel=5
$past_first
totalSwordAmount=2"
shot 07-shield-countdown shield-offer "CurrentLevel=5
$past_first
totalShielAmount=2" --bot aim
# Level 29 is the first with two rounds to win: levels before it have no next-round popup.
shot 08-next-round next-round "CurrentLevel=29
$past_first" --bot aim --levels 1
shot 09-win win "CurrentLevel=2
$past_first" --bot aim --levels 1
shot 10-reward-bar reward-bar "CurrentLevel=3
$past_first
RewardCurrentFill=30" --bot aim --levels 1
shot 11-loss loss "CurrentLevel=3
$past_first" --bot random --rank 200 --levels 1
# The home-board tutorial's three phases over a board with a pair to merge.
for phase in 1 2 3; do
  shot 12-home-tutorial-$phase home "CurrentLevel=2
TComplete=1
isHomeTuteOne=2
isHomeTuteOnemerge=$phase
DiamondValue=300
PawnsPositions=$(board "0:1 1:1")"
done
exit $status
