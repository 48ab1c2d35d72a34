#!/usr/bin/env bash
# Builds the web page of mazerun with Debian's emscripten: BUILD/web/ gets index.html, mazerun.js,
# mazerun.wasm and mazerun.data (the default assets from BUILD/run, written by mazeassets).
# The emscripten build tree is BUILD/web-build.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$root/$build ;; esac
[ -f "$build/run/homer.mdl" ] || { echo "build-web: no default assets in $build/run" >&2; exit 1; }
# Debian's emscripten finds its JavaScript tools (acorn) among the system's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f "$build/web-build/build.ninja" ]; then
    emcmake cmake -S "$root" -B "$build/web-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUORVEL_WEB_ASSETS="$build/run" -DQUORVEL_WEB_OUT="$build/web"
fi
cmake --build "$build/web-build"
echo "build-web: the page is in $build/web (serve it: python3 -m http.server --bind 127.0.0.1 -d $build/web)"
