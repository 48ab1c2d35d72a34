#!/usr/bin/env bash
# The web page's tests (tests/web/page_test.js) in headless Chromium, against the desktop's mazerun
# of the same build tree on a virtual display. Pictures and figures go to BUILD/web-test/.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$root/$build ;; esac
out=$build/web-test
rm -rf "$out"
mkdir -p "$out"
for f in index.html mazerun.js mazerun.wasm mazerun.data mazetwin.js mazetwin.wasm mazetwin.data; do
    [ -f "$build/web/$f" ] || { echo "test-web: $build/web/$f is missing (make web)" >&2; exit 1; }
done
for p in mazerun mazetwin; do
    [ -x "$build/bin/$p" ] || { echo "test-web: $build/bin/$p is not built" >&2; exit 1; }
done
# The desktop's test clock, preloaded into mazerun.
cc -O1 -Wall -Wextra -shared -fPIC -I"$root" "$root/tests/web/fixed_clock.c" -o "$out/libfixed_clock.so" -ldl -lX11
# The GL checks on the desktop (freeglut and Mesa), beside their page build in web-build/checks.
c++ -std=c++20 -O1 -Wall -Wextra "$root/web/checks/gl_checks.cpp" -o "$out/gl_checks" -lglut -lGLU -lGL
export QUORVEL_GL_CHECKS=$out/gl_checks QUORVEL_CHECKS_PAGE_DIR=$build/web-build/checks
export QUORVEL_PAGE_DIR=$build/web QUORVEL_WEB_TEST_OUT=$out QUORVEL_MAZERUN=$build/bin/mazerun \
    QUORVEL_MAZETWIN=$build/bin/mazetwin \
    QUORVEL_RUN_DIR=$build/run QUORVEL_FIXED_CLOCK=$out/libfixed_clock.so
cd "$root/tests/web"
node --test --test-reporter=spec page_test.js
