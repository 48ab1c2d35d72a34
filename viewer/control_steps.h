// Key steps of the viewer's controllers, mouth and blenders, on the stored positions the pose reads
// (0..255, the mouth 0..64) rather than on values: a value mapped onto a reversed or wrapping range
// does not come back as the value it was, so stepping values drifts, while positions step exactly.
#pragma once

namespace viewer {

// Presses from one end of a range to the other.
inline constexpr int stepsPerRange = 16;

// The position one press up (direction > 0) or down from `position` on a 0..scale range: the next
// of stepsPerRange + 1 evenly spaced positions from the one nearest `position`, held at 0 and
// scale.
int stepPosition(int position, int scale, int direction);

// What a blender's stored position stands for, as the pose weighs its two sets: start at 0, end at
// 255, in between in proportion.
float blendValueAt(float start, float end, int position);

} // namespace viewer
