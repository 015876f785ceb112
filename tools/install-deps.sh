#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the screenshots and the balance chart need.
# Skips what is already there, so it is cheap to run before every build.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libepoxy-dev libbullet-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libstb-dev fonts-dejavu-core fonts-font-awesome libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool sqlite3 sox
  gnuplot-nox
)

exec "$(dirname "$0")/apt-install.sh" install-deps "${packages[@]}"
