// The baseline of the frame suites: a bare clear and swap of the current window, with glFinish so
// that it waits for the rendering like the frames measured against it.
#pragma once

#include <benchmark/benchmark.h>

void clearAndSwap(benchmark::State& state);
