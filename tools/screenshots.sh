#!/usr/bin/env bash
# Screenshots of the match under a private X server (software GL), one PNG per
# moment: the round at its start, the player aiming, the computer aiming, a piece
# falling into the water, a round won, a round lost, and the props test scene.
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
exit $status
