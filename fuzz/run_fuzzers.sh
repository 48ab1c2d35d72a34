#!/usr/bin/env bash
# Runs the libFuzzer targets built in a fuzz build folder (every bin/fuzz_* there), or the ones
# named, each for FUZZ_SECONDS (default 60). Each target grows its own working corpus in
# <build>/fuzz/corpus/<target> from the generated seeds and the committed regression inputs; any
# input that breaks a target is written to <build>/fuzz/artifacts/<target>/ and the run fails.
# Copy such an input into fuzz/regressions/<target>/ once the fault is fixed, so every later
# `make test` replays it.
#
# An input that takes a target more than 3 seconds is a finding too (-timeout): the loader bounds
# the work a model may ask for, so a slow input is a model past those bounds that got through.
#
# Usage: fuzz/run_fuzzers.sh BUILD_DIR [TARGET...]
set -uo pipefail
build=${1:?usage: run_fuzzers.sh BUILD_DIR [TARGET...]}
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for binary in "$build"/bin/fuzz_*; do [ -x "$binary" ] && targets+=("$(basename "$binary")"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "run_fuzzers: no fuzz targets in $build/bin" >&2; exit 1; }
seconds=${FUZZ_SECONDS:-60}
src=$(cd "$(dirname "$0")" && pwd)

# Third-party leaks (libjpeg's own pools are freed by the reader, so none are expected) would
# show here; our frames are never suppressed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for target in "${targets[@]}"; do
    binary=$build/bin/$target
    [ -x "$binary" ] || { echo "run_fuzzers: $binary is not built" >&2; exit 1; }
    corpus=$build/fuzz/corpus/$target
    artifacts=$build/fuzz/artifacts/$target
    mkdir -p "$corpus" "$artifacts" "$src/regressions/$target"
    dict=()
    case $target in
        fuzz_model_*) dict=(-dict="$src/model.dict") ;;
        fuzz_jpeg) dict=(-dict="$src/jpeg.dict") ;;
        fuzz_bmp) dict=(-dict="$src/bmp.dict") ;;
        fuzz_gltf_import) dict=(-dict="$src/gltf.dict") ;;
    esac
    echo "== $target for ${seconds}s"
    "$binary" "${dict[@]}" -max_total_time="$seconds" -timeout=3 -rss_limit_mb=4096 \
        -max_len=65536 -close_fd_mask=3 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" \
        "$corpus" "$build/fuzz/seeds/$target" "$src/regressions/$target" 2>&1 |
        grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::|^==|ERROR|SUMMARY|Test unit written|runtime error|Slowest unit' 
    rc=${PIPESTATUS[0]}
    if [ "$rc" -ne 0 ]; then
        echo "run_fuzzers: $target failed (status $rc); inputs in $artifacts" >&2
        status=1
    fi
done
exit $status
