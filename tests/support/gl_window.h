// A real GL context for render tests: a freeglut window on a private virtual display, opened once
// per test process. Tests draw into the back buffer and read pixels back with glReadPixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

// Opens (once) a width x height double-buffered RGB+depth window; false when no display could be
// started. Later calls return the first result and make that window current again.
bool openGlWindow(int width = 320, int height = 240);

// The back buffer's pixels, RGB, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};
Pixels readBackBuffer();

} // namespace testsupport
