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
# The demo home: files the checkout gained since (an example list, a demo image) are added,
# nothing the user changed there is replaced (file by file: "cp -n" reports a skipped file
# differently between coreutils versions).
(cd "$top/data/home" && find . -type f) | while IFS= read -r f; do
  [ -e "$top/home/$f" ] || install -D -m 644 "$top/data/home/$f" "$top/home/$f"
done
cd "$top/home"
exec "$top/build/qualiprof" "$@"
