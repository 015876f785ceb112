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
shot() {
  local name=$1
  shift
  if "$root/tools/xvfb-run.sh" "$game" --match --fixed-step --screenshot "$out/$name.png" "$@" >/dev/null; then
    echo "$out/$name.png"
  else
    echo "screenshots.sh: $name failed" >&2
    status=1
  fi
}

shot 1-round-start     --seed 1 --shot-when start
shot 2-player-aiming   --seed 1 --hold-drag --shot-when player-aim
shot 3-computer-aiming --seed 3 --bot aim --shot-when computer-aim
shot 4-piece-falling   --seed 3 --bot aim --shot-when falling
shot 5-round-won       --seed 1 --bot aim --shot-when won
shot 6-round-lost      --seed 3 --bot aim --shot-when lost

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
