#!/usr/bin/env bash
# Starts a program in the build's run folder. Without a display it runs it on a private virtual
# display instead, walks it through a short scripted tour, saves screenshots and ends it.
set -euo pipefail
build=${1:-build}
program=${2:-mazerun}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/xvfb.sh"
bin="$root/$build/bin/$program"
rundir="$root/$build/run"
shots="$root/$build/shots"
[ -x "$bin" ] || { echo "run: $bin is not built" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ]; then
    cd "$rundir"
    exec "$bin"
fi

mkdir -p "$shots"
log=$(mktemp)
fdfile=$(mktemp)
cleanup() {
    [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$fdfile" "$log"
    rm -rf "${frames:-}"
}
trap cleanup EXIT

start_xvfb "$fdfile" 1280x1024 || { echo "run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=$xvfb_display
echo "run: no display; using virtual display $DISPLAY"

(cd "$rundir" && exec "$bin") >"$log" 2>&1 &
game=$!
win=$(find_window "$DISPLAY" "$game" 100)
if [ -z "$win" ]; then
    echo "run: $program did not open its window; its output:" >&2
    cat "$log" >&2
    exit 1
fi

n=0
# Every picture of the tour, named and in between, also becomes a frame of build/shots/tour.gif.
frames=$(mktemp -d)
f=0
frame() {
    f=$((f + 1))
    xwd -silent -id "$win" -out "$frames/$(printf %03d $f).xwd" || true
}
shot() {
    n=$((n + 1))
    local out="$shots/$program-$n-$1.png"
    f=$((f + 1))
    xwd -silent -id "$win" -out "$out.xwd" && convert "xwd:$out.xwd" "$out" &&
        mv "$out.xwd" "$frames/$(printf %03d $f).xwd"
    echo "run: screenshot $out"
}
# xdotool talks to the window directly; its focus warnings under a bare X server are noise.
xdo() { xdotool "$@" 2>/dev/null || true; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Holds a key for the given seconds, grabbing tour frames meanwhile.
hold() {
    local until=$(($(now_ms) + $(awk "BEGIN { print int($2 * 1000) }")))
    xdo keydown --window "$win" "$1"
    while [ "$(now_ms)" -lt "$until" ]; do
        frame
        sleep 0.2
    done
    xdo keyup --window "$win" "$1"
}

sleep 1
shot start
hold Up 1.5
shot walked
hold Left 0.9
shot turned
hold Up 3
shot bumped
xdo key --window "$win" F2
sleep 0.5
shot first-person
xdo key --window "$win" F2
xdo key --window "$win" Escape
wait "$game" || true
game=""
if ls "$frames"/*.xwd >/dev/null 2>&1; then
    convert -delay 40 -loop 0 "$frames"/*.xwd -resize 50% -layers Optimize "$shots/tour.gif" &&
        echo "run: tour $shots/tour.gif"
fi
echo "run: $program ended; console output is below (first lines)"
head -n 20 "$log"
