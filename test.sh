#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ (shared with ./run.sh) and runs every
# test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --preset debug --output-on-failure -j "$(nproc)" "$@"
