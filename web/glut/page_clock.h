// The clock the page's programs read (clock_gettime of CLOCK_MONOTONIC, hence the games' tick): the
// browser's performance clock, or, for the tests, a test clock that stands still until the test
// advances it. The desktop's test clock (tests/web/fixed_clock.c) starts and steps the same way,
// so a game run through the same keys at the same times reaches the same state in both.
#pragma once

// The test clock starts at this many milliseconds and advances in steps of pageClockStepMs, each
// step firing the timers it reaches and drawing the frame they ask for.
#define PAGE_TEST_CLOCK_START_MS 100000
#define PAGE_TEST_CLOCK_STEP_MS 10

#ifdef __cplusplus
inline constexpr int pageClockStepMs = PAGE_TEST_CLOCK_STEP_MS;

// Milliseconds of the page's monotonic clock.
double pageClockMs();
// From now on the clock is the test clock, at its start.
void startPageTestClock();
void advancePageClock(int ms);
#endif
