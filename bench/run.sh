#!/usr/bin/env bash
# make bench: runs every benchmark suite of a release build and prints one summary table.
#
#   bench/run.sh BUILD_DIR
#
# The CPU suites (character draw, model loading, texture resampling) run directly; the frame suite
# and the start-up timing run on a private virtual display (Xvfb, Mesa's llvmpipe) that this script
# starts with -displayfd and ends by its process id. Every row of the table is a figure against a
# baseline measured in the same run, because absolute times on a shared machine move from run to run.
set -euo pipefail

build=${1:?usage: bench/run.sh BUILD_DIR}
bin=$build/bin
work=$(mktemp -d /tmp/quorvel-bench-XXXXXX)
table=$work/table.tsv
: >"$table"
export QUORVEL_BENCH_TABLE=$table

xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Repetitions interleaved at random, so a burst of load from elsewhere hits figure and baseline alike;
# the reporters take the median repetition.
cpu_flags=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
           --benchmark_min_time=0.2)

section() { printf '\n== %s ==\n' "$1"; }

# A suite that fails is named at the end, after the table of the others, and fails make bench.
failed=()
suite() { "$@" || failed+=("$(basename "$1")"); }

section "character CPU work per draw"
suite "$bin/bench_character" "${cpu_flags[@]}"
section "model loading"
suite "$bin/bench_load" "${cpu_flags[@]}"
section "texture resampling"
suite "$bin/bench_resample" "${cpu_flags[@]}"
if [ -x "$bin/bench_convert" ]; then
    section "mdlconvert, default model and a 30,000-vertex character"
    suite "$bin/bench_convert" "${cpu_flags[@]}"
fi
if [ -x "$bin/bench_gltf_bounds" ]; then
    # Each file takes a second or more: three repetitions are enough for a median.
    section "mdlconvert, the costliest files the import accepts"
    suite "$bin/bench_gltf_bounds" --benchmark_repetitions=3
fi

# A black root window, so a program's window reads black until its first frame arrives.
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "bench: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

section "frames at 800x600 on $DISPLAY"
suite "$bin/bench_frames" --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
section "start-up to the first frame"
suite "$bin/bench_startup" 7
section "mdlview at 1024x768 on $DISPLAY"
suite "$bin/bench_viewer" --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
section "mdlview --shot without a display"
suite "$bin/bench_shot" 7

section "summary, $(date +%F): $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
awk -F'\t' 'BEGIN { printf "%-60s %12s %12s %7s %9s %5s\n", "figure", "value", "baseline", "ratio", "target", "met?" }
            { printf "%-60s %12s %12s %6.2fx %9s %5s\n", $1, $2, $3, $4, $5, $6 }' "$table"
if [ ${#failed[@]} -gt 0 ]; then
    echo "bench: failed: ${failed[*]}" >&2
    exit 1
fi
