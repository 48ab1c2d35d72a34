/*
 * Reads time through one replaceable function pointer, which is never null.
 */
#include "studio/tick_clock.h"

#include <ctime>

namespace {
TickSource tickSource = monotonicTick;
}

std::uint32_t monotonicTick() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms =
        std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, so unsigned tick differences stay right across a wrap.
    return std::uint32_t(ms);
}

std::uint32_t currentTick() {
    return tickSource();
}

void setTickSource(TickSource source) {
    tickSource = source ? source : monotonicTick;
}
