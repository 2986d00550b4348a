#!/usr/bin/env bash
# Builds the program (Release) and starts it in the home folder home/ of this checkout.
# With no camera attached the simulated instrument stands in.
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
cd "$top"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ ! -d "$top/home" ]; then
  mkdir -p "$top/home"
  cp -r "$top/data/home/." "$top/home/"
fi
cd "$top/home"
exec "$top/build-release/qualiprof" "$@"
