#!/usr/bin/env bash
# Pictures of the offers in the windowed game under a private X server (software GL), with
# the local ad network filling every load (--ads always) and the bot taking the offers: a
# rewarded video's panel with its countdown, the win screen with the double, the loss screen
# with the skip and with the revive, the home with the banner and its extra-coin button, and
# the shop's extra-coin button.
#   tools/ads-screenshots.sh [BUILD_DIR] [OUT_DIR] [WIDTHxHEIGHT] [NAME...]
# (defaults: build/release, BUILD_DIR/ads-shots, 540x960, every picture; a NAME is one of
# video-panel, win-double, loss-skip, loss-revive, home-banner-extra-coins, shop-extra-coins)
# Frames advance by a fixed step; each moment tries seeds 1 to 12 until it comes.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=${2:-$build/ads-shots}
size=${3:-540x960}
shift $(($# < 3 ? $# : 3))
only=" $* "
mkdir -p "$out"
game="$build/pawnfall"
[ -x "$game" ] || { echo "ads-screenshots.sh: $game not built" >&2; exit 2; }
status=0

plant() {  # plant DIR "KEY=VALUE\n...": saved settings in a fresh data folder
  local dir=$1 settings=$2 kv sql="CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
  mkdir -p "$dir"
  while IFS= read -r kv; do
    [ -z "$kv" ] && continue
    sql+="INSERT INTO prefs VALUES ('${kv%%=*}', 1, ${kv#*=});"
  done <<< "$settings"
  sqlite3 "$dir/prefs.db" "$sql"
}
# shot NAME MOMENT "SETTINGS" ARGS...: the first seed whose run reaches the moment.
shot() {
  local name=$1 moment=$2 settings=$3 seed data rc
  shift 3
  [ "$only" = "  " ] || [[ "$only" == *" ${name#*-} "* ]] || return 0
  for seed in $(seq 1 12); do
    data=$(mktemp -d)
    plant "$data" "$settings"
    "$root/tools/xvfb-run.sh" "$game" --fixed-step --seed "$seed" --ads always --data-dir "$data" --window "$size" \
      --screen-shot-when "$moment" --screenshot "$out/$name.png" "$@" >/dev/null 2>&1
    rc=$?
    rm -rf "$data"
    if [ $rc -eq 0 ]; then echo "$out/$name.png (seed $seed)"; return; fi
    [ $rc -eq 3 ] || break
  done
  echo "ads-screenshots.sh: $name failed" >&2
  status=1
}

# Past the first-run tutorial, the first level and the home's merge tutorial.
past="TComplete=1
isHomeTuteOne=2
isHomeTuteOnemerge=4"
shot 1-video-panel video "$past
CurrentLevel=3
CurrentRewardIndex=99" --bot aim --levels 1
shot 2-win-double win "$past
CurrentLevel=3" --bot aim --levels 1
shot 3-loss-skip loss "$past
CurrentLevel=3
PopupType=1" --bot random --rank 200 --levels 1
shot 4-loss-revive loss "$past
CurrentLevel=3
PopupType=0" --bot random --rank 200 --levels 1
shot 5-home-banner-extra-coins home "$past
CurrentLevel=3"
shot 6-shop-extra-coins shop "$past
CurrentLevel=3"
exit $status
