#!/usr/bin/env bash
# The web page's benchmark (tests/web/bench.js) in headless Chromium on SwiftShader; the figures
# go to BUILD/web-bench.txt as well.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$root/$build ;; esac
[ -f "$build/web/mazerun.wasm" ] || { echo "bench-web: $build/web is not built (make web)" >&2; exit 1; }
export QUORVEL_PAGE_DIR=$build/web QUORVEL_WEB_BENCH_OUT=$build/web-bench.txt
cd "$root/tests/web"
node bench.js
