#!/usr/bin/env bash
# Pictures of every piece look the shop offers, under a private X server (software GL):
#   gallery-skins-page-{1,2,3}.png    skins 1..27, nine to a page, on an island in the
#                                     match's light: levels 1, 4 and 7 in front, the king behind
#   gallery-models-page-{1,2,3}.png   models 0..26 the same way, in the first skin
#   powers-{1,2,3}-*.png              a real match: the sword armed, a cut in slow motion
#                                     with its fragments, the shield during a computer shot
#   board-model-NN.png, board-skin-NN.png   the home board with pawns of levels 1 to 6
#                                     and the king, in each model (first skin) and each skin
#                                     (first model), from saved settings in a scratch folder
#   tools/gallery.sh [BUILD_DIR] [OUT_DIR]     (defaults: build/release, BUILD_DIR/gallery)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=${2:-$build/gallery}
mkdir -p "$out"
game="$build/pawnfall"
views="$build/tests/view/test_view"
for f in "$game" "$views"; do
  if [ ! -x "$f" ]; then
    echo "gallery.sh: $f not built" >&2
    exit 2
  fi
done
if ! command -v sqlite3 >/dev/null; then
  echo "gallery.sh: sqlite3 is needed to plant the saved settings" >&2
  exit 2
fi

status=0
if PAWNFALL_SHOT_DIR="$out" "$root/tools/xvfb-run.sh" "$views" --gtest_filter='Gallery.*:PowerMoments.*' >/dev/null; then
  ls "$out"/gallery-*.png "$out"/powers-*.png
else
  echo "gallery.sh: the gallery scenes failed" >&2
  status=1
fi

# Six pawns of levels 1..6 on the first six cells, the taller behind.
board='['
first=1
for pair in "-1.05:-1.65:1" "0:-1.65:2" "1.05:-1.65:3" "-1.05:-0.6:4" "0:-0.6:5" "1.05:-0.6:6"; do
  IFS=: read -r x z level <<< "$pair"
  [ $first = 1 ] || board+=','
  first=0
  board+="{\"ObjectPosition\":{\"x\":$x,\"y\":0,\"z\":$z},\"Objectrotation\":{\"x\":0,\"y\":0,\"z\":0},\"CurrentSkill\":$level}"
done
board+=']'

# board NAME MODEL SKIN
shot_board() {
  local name=$1 model=$2 skin=$3 data
  data=$(mktemp -d)
  sqlite3 "$data/prefs.db" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);
    INSERT INTO prefs VALUES ('UnlockGridCount', 1, 6);
    INSERT INTO prefs VALUES ('isHomeTuteOnemerge', 1, 4);
    INSERT INTO prefs VALUES ('TComplete', 1, 1);
    INSERT INTO prefs VALUES ('CurrentLevel', 1, 12);
    INSERT INTO prefs VALUES ('ShopItemPackSeletedModelPack', 1, $((model / 9)));
    INSERT INTO prefs VALUES ('ShopItemNumberSeletedModel', 1, $((model % 9)));
    INSERT INTO prefs VALUES ('selectedModelIndex', 1, $model);
    INSERT INTO prefs VALUES ('PlayerSkinColorIndex', 1, $skin);
    INSERT INTO prefs VALUES ('PawnsPositions', 3, '$board');"
  if "$root/tools/xvfb-run.sh" "$game" --home --fixed-step --seed 1 --data-dir "$data" \
       --screenshot "$out/$name.png" --frames 120 >/dev/null 2>&1; then
    echo "$out/$name.png"
  else
    echo "gallery.sh: $name failed" >&2
    status=1
  fi
  rm -rf "$data"
}
for model in $(seq 0 26); do shot_board "$(printf 'board-model-%02d' "$model")" "$model" 0; done
for skin in $(seq 0 27); do shot_board "$(printf 'board-skin-%02d' "$skin")" 0 "$skin"; done
exit $status
