#!/usr/bin/env bash
# Runs one fuzz target for real: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) when
# needed, then fuzzes at the lowest priority (idle CPU only), starting from the seed corpus in
# fuzz/corpus/TARGET. New inputs go to build-fuzz/corpus/TARGET, findings to
# build-fuzz/findings/TARGET. Targets: the *_fuzz.cpp files in fuzz/ (without the suffix .cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  echo "targets: $(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
[ -f "fuzz/$target.cpp" ] || { echo "fuzz.sh: no target fuzz/$target.cpp" >&2; exit 2; }
cmake --preset fuzz >/dev/null
nice -n 19 cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-2}" --target "$target"
# Absolute paths: a target may change its working folder (the sample image one does).
work=$PWD/build-fuzz/corpus/$target findings=$PWD/build-fuzz/findings/$target
mkdir -p "$work" "$findings"
export QT_QPA_PLATFORM=offscreen
# Text drawn in a report or an overlay loads the system fonts once; that is not a leak of ours.
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
exec nice -n 19 "build-fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$findings/" \
  -print_final_stats=1 -rss_limit_mb=4096 -timeout=60 "$@" "$work" "$PWD/fuzz/corpus/$target"
