#include "walker/heap_trim.h"

#include <GL/freeglut.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Long enough for the redraw at the new size (which frees the old buffers) to have happened.
constexpr unsigned trimDelayMs = 500;

// The number of the latest resize; a timer carrying an older number has been overtaken.
int latestResize = 0;

void onTrimTimer(int resize) {
    if (resize != latestResize) return;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

void scheduleHeapTrim() {
    latestResize = latestResize == 0x7fffffff ? 1 : latestResize + 1;
    glutTimerFunc(trimDelayMs, onTrimTimer, latestResize);
}
