#!/usr/bin/env bash
# Builds the program and starts it in the home folder home/ of this checkout. It shares the
# build folder build/ with ./test.sh (optimised, with debug information), so whichever runs
# second only builds what the first did not. Without a camera the simulated instrument stands in.
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
cd "$top"
scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)" --target qualiprof qualiprof-cli
if [ ! -d "$top/home" ]; then
  mkdir -p "$top/home"
  cp -r "$top/data/home/." "$top/home/"
fi
cd "$top/home"
exec "$top/build/qualiprof" "$@"
