// The numbers behind mazetwin's overview: how high its camera hangs, the blue triangle that shows
// what the perspective view sees, and the outline of the red heading arrow.
//
// Pure values only; overview_view.cpp turns them into GL calls.
#pragma once

#include "studio/math.h"

// Height of the overview eye above the floor: 2 when F1 brought it close, 20 otherwise.
float overviewEyeHeight(bool overviewClose);

// The view cone lies flat in the camera's frame (before the yaw rotation): apex at the origin, the
// far corners 5 units away at +-halfAngle from +x.
struct ViewCone {
    float halfAngle = 0; // radians: atan(aspect * tan(fovDegrees / 2))
    Vec3 corners[3];     // apex, then the corner at -z, then the corner at +z
};
ViewCone viewCone(float aspect, float fovDegrees);

// The aspect ratio the cone uses: width / height as floats, a zero or negative height counting
// as 1.
float windowAspect(int width, int height);

// The arrow as a seven-vertex outline in the -10..10 overlay square, tip first, pointing along +x.
// It is concave, which GL_POLYGON does not promise to fill; a triangle fan from the tip covers
// exactly the arrow.
inline constexpr float headingArrowOutline[7][2] = {
    {10.0f, 0.0f},   {5.0f, 5.0f},  {5.0f, 2.5f},  {-10.0f, 2.5f},
    {-10.0f, -2.5f}, {5.0f, -2.5f}, {5.0f, -5.0f},
};
