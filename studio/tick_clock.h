// The 32-bit millisecond tick that drives motion and animation timing.
//
// The programs read the monotonic clock reduced to 32 bits (it wraps after about 49.7 days); tests
// install a fake source so timer and animation steps run with exact times.
#pragma once

#include <cstdint>

using TickSource = std::uint32_t (*)();

// Milliseconds of the monotonic clock, reduced to 32 bits.
std::uint32_t monotonicTick();

// The current tick from the installed source (monotonicTick unless a test replaced it).
std::uint32_t currentTick();

// Installs a tick source; nullptr restores monotonicTick.
void setTickSource(TickSource source);
