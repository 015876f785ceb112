#!/usr/bin/env bash
# Installs what `make fuzz` needs on top of tools/install-deps.sh: clang with its libFuzzer
# and sanitizer runtimes, and the symbolizer for readable reports. `make test` never needs it.
set -euo pipefail

packages=(clang libclang-rt-14-dev llvm)

exec "$(dirname "$0")/apt-install.sh" install-fuzz-deps "${packages[@]}"
