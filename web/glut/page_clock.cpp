#include "web/glut/page_clock.h"

#include <emscripten.h>

#include <cerrno>
#include <ctime>

namespace {
bool testClock = false;
double testClockMs = 0;
} // namespace

double pageClockMs() {
    return testClock ? testClockMs : emscripten_get_now();
}

void startPageTestClock() {
    testClock = true;
    testClockMs = PAGE_TEST_CLOCK_START_MS;
}

void advancePageClock(int ms) {
    testClockMs += ms;
}

EM_JS(double, wallClockMs, (), { return Date.now(); });

// The C library's clock_gettime, which the games' tick reads: the monotonic clocks come from
// pageClockMs, the real-time clock from the browser's date.
extern "C" int clock_gettime(clockid_t clock, struct timespec* now) {
    double ms;
    if (clock == CLOCK_REALTIME) {
        ms = wallClockMs();
    } else if (clock == CLOCK_MONOTONIC) {
        ms = pageClockMs();
    } else {
        errno = EINVAL;
        return -1;
    }
    const double seconds = ms / 1000.0;
    now->tv_sec = time_t(seconds);
    now->tv_nsec = long((ms - double(now->tv_sec) * 1000.0) * 1000000.0);
    return 0;
}
