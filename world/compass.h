// The compass overlay of the perspective view and the stroke-font labels it uses.
//
// A 60x60 pixel translucent needle in the window's lower-right corner, turned by the camera's yaw
// and pitch, with "N" and "S" at its tips. The two programs draw it slightly differently (label
// colour, line width, blending, re-projection); the caller passes its CompassStyle, so this module
// needs nothing from the game. drawCompass leaves its own viewport and projection in place unless
// the style re-projects: the caller's next frame restores them.
#pragma once

struct CompassStyle {
    float labelColour[3];  // current colour when the labels are drawn
    float lineWidth;       // stroke width of the labels
    bool labelsBlended;    // blending stays on while the labels are drawn
    bool labelsForceBlack; // drawStrokeText sets black itself instead of taking the caller's colour
    void (*reproject)();   // when set, called last to restore the perspective view's projection
};

// Rotation of the compass frame in degrees: the needle turns with both camera angles.
float compassAngleDegrees(float yaw, float pitch);

// Draws text with the Roman stroke font, its advance width centred on x and its base line
// 59.525 font units (times scale) below y, at depth z. With setBlack the text is drawn black;
// otherwise it takes the current colour.
void drawStrokeText(const char* text, double x, double y, double z, double scale, bool setBlack);

// Draws the overlay for a window of the given size (only the width places it).
void drawCompass(int width, int height, float yaw, float pitch, const CompassStyle& style);
