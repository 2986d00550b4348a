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

# The main window with a measured washboard sample, its about window and the help window.
# There is no window manager: the menus are opened with the mouse (Help at the top left).
XDG_RUNTIME_DIR="$rt" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$0/qualiprof" Images/washboard.QPI & pid=$!
  sleep 12
  import -window root "$1/main.png"
  xdotool mousemove 113 8 click 1; sleep 1; xdotool mousemove 140 29 click 1; sleep 3
  id=$(xdotool search --name "About QUALIPROF" | head -1)
  import -window "$id" "$1/about.png"
  xdotool key Escape; sleep 1
  xdotool mousemove 113 8 click 1; sleep 1; xdotool mousemove 140 51 click 1; sleep 4
  import -window root "$1/help.png"
  kill $pid; wait $pid || true' "$build" "$work"
convert "$work/main.png" -crop 1440x1000+0+0 +repage -resize 1200x "$out/main-window.png"
cp "$work/about.png" "$out/about.png"
# The help window is kept for the notes of the build, not for the manual.
[ -n "${SHOTS:-}" ] && cp "$work/help.png" "$SHOTS/help-window.png" && cp "$work/main.png" "$SHOTS/main.png"
ls -l "$out"
