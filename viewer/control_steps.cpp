/*
 * Moves a stored position along a grid of evenly spaced steps and turns a position into a blend
 * value, all without keeping state. stepPosition snaps to the nearest step before moving, so
 * rounding does not build up over presses.
 */
#include "viewer/control_steps.h"

#include <algorithm>

namespace viewer {

namespace {
// The nearest whole number to a / b for a >= 0, b > 0 (halves round up).
int roundedQuotient(int a, int b) {
    return (2 * a + b) / (2 * b);
}
} // namespace

int stepPosition(int position, int scale, int direction) {
    if (scale <= 0) return 0;
    position = std::clamp(position, 0, scale);
    // Position 100 of 255 lies nearest step 6; one press up gives step 7, which is position 112.
    const int nearest = roundedQuotient(position * stepsPerRange, scale);
    const int next = std::clamp(nearest + (direction > 0   ? 1
                                           : direction < 0 ? -1
                                                           : 0),
                                0, stepsPerRange);
    return roundedQuotient(next * scale, stepsPerRange);
}

float blendValueAt(float start, float end, int position) {
    const float v = float(position) / 255.0f;
    return (1.0f - v) * start + v * end;
}

} // namespace viewer
