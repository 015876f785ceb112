#!/usr/bin/env bash
# Runs a command under a private X server with software GL, so windowed code (tests,
# benchmarks, screenshots) works on machines without a display or a GPU.
#   tools/xvfb-run.sh CMD [ARGS...]
# The server picks a free display itself (-displayfd), which keeps parallel runs apart,
# and it is stopped when the command ends. The command's exit status is returned.
# Without Xvfb the command still runs, with no display; windowed tests then skip.
# XVFB_SCREEN overrides the screen geometry (default 1080x1920x24).
# Sound goes to SDL's dummy driver unless SDL_AUDIODRIVER says otherwise (disk writes the
# output to SDL_DISKAUDIOFILE): a private display has no speakers, and the sound card
# search would fill stderr on machines without one.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 CMD [ARGS...]" >&2
  exit 2
fi

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "xvfb-run.sh: Xvfb not found; running without a display" >&2
  unset DISPLAY
  exec "$@"
fi

workdir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-run.XXXXXX")
xpid=""
cleanup() {
  if [ -n "$xpid" ] && kill -0 "$xpid" 2>/dev/null; then
    kill "$xpid" 2>/dev/null
    # Give the server a moment to remove its lock file before forcing it.
    for _ in $(seq 1 50); do kill -0 "$xpid" 2>/dev/null || break; sleep 0.02; done
    kill -9 "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkfifo "$workdir/displayfd"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1080x1920x24}" -nolisten tcp -noreset \
  3>"$workdir/displayfd" >"$workdir/xvfb.log" 2>&1 &
xpid=$!

# The server writes its display number once it accepts connections.
display=""
if read -r -t 10 display <"$workdir/displayfd" && [ -n "$display" ]; then
  export DISPLAY=":$display"
else
  echo "xvfb-run.sh: the X server did not start; running without a display" >&2
  sed 's/^/xvfb-run.sh: /' "$workdir/xvfb.log" >&2
  unset DISPLAY
fi

"$@"
status=$?
exit $status
