#!/usr/bin/env bash
# Takes the pictures of the user manual (docs/manual/images) from the built programs: the main
# window and the about window under a virtual screen, and the embossing measurement as the
# command line draws it. Usage: scripts/manual-screenshots.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$root/docs/manual/images
work=$(mktemp -d)
rt=$(mktemp -d)
chmod 700 "$rt"
trap 'rm -rf "$work" "$rt"' EXIT
cp -r "$root/data/home/." "$work/"
cd "$work"

# The embossing step of the demo image measured by a drag from the base to the plateau.
"$build/qualiprof-cli" measure --drag 200,372,640,301 --picture "$work/emb.png" \
  Images/embossing.QPI >/dev/null
convert "$work/emb.png" -crop 900x260+90+200 +repage "$out/embossing.png"

# The main window with a measured washboard sample, then its about window.
XDG_RUNTIME_DIR="$rt" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$0/qualiprof" Images/washboard.QPI & pid=$!
  sleep 10
  import -window root "$1/main.png"
  xdotool key --clearmodifiers alt+h; sleep 1; xdotool key i; sleep 2
  id=$(xdotool search --name "About QUALIPROF" | head -1)
  import -window "$id" "$1/about.png"
  xdotool key Escape; sleep 1
  kill $pid; wait $pid || true' "$build" "$work"
convert "$work/main.png" -trim +repage -resize 1200x "$out/main-window.png"
cp "$work/about.png" "$out/about.png"
ls -l "$out"
