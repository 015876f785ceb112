#!/usr/bin/env bash
# Screenshots of the match under a private X server (software GL), one PNG per
# moment: the round at its start, the player aiming, the computer aiming, a piece
# falling into the water, a round won, a round lost, and the props test scene; then
# the home board: a fresh install, five pawns of three levels, a pawn dragged over its
# target cell, and the cell button locked with its level; then the shop: the skins tab
# with owned, locked and selected items, the models tab, a page locked by level, the page
# coming soon, and the roulette mid-spin.
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build/dev, BUILD_DIR/screenshots)
# Frames advance by a fixed step, so the same build gives the same pictures.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
out=${2:-$build/screenshots}
mkdir -p "$out"
game="$build/pawnfall"
if [ ! -x "$game" ]; then
  echo "screenshots.sh: $game not built" >&2
  exit 2
fi

status=0
# shot NAME ARGS...: the first seed of 1..12 whose match reaches the moment.
shot() {
  local name=$1
  shift
  local seed
  for seed in $(seq 1 12); do
    "$root/tools/xvfb-run.sh" "$game" --match --fixed-step --seed "$seed" --screenshot "$out/$name.png" "$@" \
      >/dev/null 2>&1
    case $? in
      0) echo "$out/$name.png (seed $seed)"; return ;;
      3) continue ;;  # the moment did not come with this seed
      *) break ;;
    esac
  done
  echo "screenshots.sh: $name failed" >&2
  status=1
}

shot 1-round-start     --shot-when start
shot 2-player-aiming   --hold-drag --shot-when player-aim
shot 3-computer-aiming --bot aim --shot-when computer-aim
shot 4-piece-falling   --bot aim --shot-when falling
shot 5-round-won       --bot aim --shot-when won
shot 6-round-lost      --bot aim --shot-when lost

# The props that the match does not place yet, from the view tests' scene.
if [ -x "$build/tests/view/test_view" ]; then
  if PAWNFALL_SHOT_DIR="$out" "$root/tools/xvfb-run.sh" "$build/tests/view/test_view" \
       --gtest_filter='*PropsScene*' >/dev/null; then
    echo "$out/7-props.png"
  else
    echo "screenshots.sh: props scene failed" >&2
    status=1
  fi
fi
# The home board, from saved settings planted in a scratch data folder.
# home NAME "KEY=VALUE ..." ARGS...: VALUE is an integer or a JSON text.
cells='[[0,-0.6],[-1.05,-0.6],[1.05,-0.6],[0,-1.65],[-1.05,-1.65],[1.05,-1.65]]'
board() {  # board "cell:level ..." -> the saved board's JSON
  local out="" pair cell level xz
  for pair in $1; do
    cell=${pair%%:*}
    level=${pair##*:}
    xz=$(echo "$cells" | tr -d '[]' | tr ',' ' ' | awk -v c="$cell" '{print $(2*c+1) "," $(2*c+2)}')
    out+="${out:+,}{\"ObjectPosition\":{\"x\":${xz%,*},\"y\":0,\"z\":${xz#*,}},\"Objectrotation\":{\"x\":0,\"y\":0,\"z\":0},\"CurrentSkill\":$level}"
  done
  echo "[$out]"
}
home() {
  local name=$1 settings=$2
  shift 2
  local data
  data=$(mktemp -d)
  if [ -n "$settings" ]; then
    local sql="CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);" kv
    while IFS= read -r kv; do
      [ -z "$kv" ] && continue
      local key=${kv%%=*} value=${kv#*=}
      if [[ $value =~ ^-?[0-9]+$ ]]; then
        sql+="INSERT INTO prefs VALUES ('$key', 1, $value);"
      else
        sql+="INSERT INTO prefs VALUES ('$key', 3, '$value');"
      fi
    done <<< "$settings"
    sqlite3 "$data/prefs.db" "$sql"
  fi
  if "$root/tools/xvfb-run.sh" "$game" --home --fixed-step --seed 1 --data-dir "$data" --screenshot "$out/$name.png" "$@" \
       >/dev/null 2>&1; then
    echo "$out/$name.png"
  else
    echo "screenshots.sh: $name failed" >&2
    status=1
  fi
  rm -rf "$data"
}
# plant DIR "KEY=VALUE ...": saved settings written into a scratch data folder.
plant() {
  local data=$1 settings=$2 kv
  local sql="CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
  while IFS= read -r kv; do
    [ -z "$kv" ] && continue
    sql+="INSERT INTO prefs VALUES ('${kv%%=*}', 1, ${kv#*=});"
  done <<< "$settings"
  sqlite3 "$data/prefs.db" "$sql"
}
# shop NAME MOMENT: the shop at level 4 with a few items owned, opened from the home screen.
shop() {
  local data
  data=$(mktemp -d)
  plant "$data" "CurrentLevel=4
isHomeTuteOne=2
TComplete=1
DiamondValue=180
SkinOcean=1
SkinMint=1
SkinPlum=1
PlayerSkinColorIndex=4
ShopItemNumberSeletedSkin=3
ModelTower=1
ModelBarrel=1"
  if "$root/tools/xvfb-run.sh" "$game" --levels 1 --bot aim --fixed-step --seed 1 --data-dir "$data" \
       --screen-shot-when "$2" --screenshot "$out/$1.png" >/dev/null 2>&1; then
    echo "$out/$1.png"
  else
    echo "screenshots.sh: $1 failed" >&2
    status=1
  fi
  rm -rf "$data"
}

home 8-home-fresh "" --frames 30
home 9-home-five-pawns "UnlockGridCount=6
DiamondValue=240
CurrentLevel=4
PawnsPositions=$(board "0:3 1:2 2:2 3:1 4:1")" --frames 30
home 10-home-dragging "UnlockGridCount=6
CurrentLevel=4
PawnsPositions=$(board "0:2 1:2 3:1")" --hold-drag --frames 40
home 11-home-locked-cell "UnlockGridCount=5
CurrentLevel=4
DiamondValue=560
PawnsPositions=$(board "0:4 1:3 2:1")" --frames 30
shop 12-shop-skins shop
shop 13-shop-models shop-models
shop 14-shop-locked-page shop-locked
shop 15-shop-coming-soon shop-coming-soon
shop 16-shop-roulette shop-roulette
exit $status
