#!/usr/bin/env bash
# Renders the demo sample images of the home folder (data/home/Images): one ".QPI" per
# measuring mode from the virtual bench, each with a JSON file of the geometry it shows.
# Usage: scripts/render-demo-images.sh [path to qualiprof-cli]
set -euo pipefail
cd "$(dirname "$0")/.."
cli="${1:-build/qualiprof-cli}"
out=data/home/Images
mkdir -p "$out"
render() {
  local name="$1"; shift
  "$cli" render "$@" --seed 1 --out "$out/$name.QPI" >/dev/null
}
render washboard washboard --depth 0.2 --period 8
render flute flute --flute E
render crease crease --depth 0.4 --width 1.6
render embossing embossing --shape plateau --height 0.3 --width 3
render roll roll --height 1.2 --pitch 3.5
render rollp rollp --height 1.2 --pitch 3.5
render rollbs rollbs --height 1.2 --pitch 3.5
ls -l "$out"
