// A small pixel font stamped straight into a picture: the frame labels of a sheet. The off-screen
// path has no window toolkit (whose bitmap fonts need one), and stamping on the CPU keeps the
// sheet's bytes the same from run to run.
#pragma once

#include "pictures/raster.h"

#include <string>

namespace viewer {

inline constexpr int glyphWidth = 5, glyphHeight = 7;

// Width in pixels of a label at a scale (glyphs plus one column of space between them).
int labelWidth(const std::string& text, int scale);

// Draws text with its top-left corner at (left, top) in picture rows counted from the top, on a
// dark backing box so it reads on any background. Characters without a glyph are left blank;
// the font has letters of both cases, digits, space and the marks in ".-/_():,+=#!?'[]<>*%".
// Only pixels inside `clip` (a rectangle in the same top-down rows; by default the whole picture)
// are touched, so a label stamped into one cell of a sheet never spills into the next.
struct PixelBox {
    int left = 0, top = 0, width = 1 << 30, height = 1 << 30;
};
void stampLabel(pictures::Raster& picture, const std::string& text, int left, int top, int scale,
                pictures::Rgb colour, const PixelBox& clip = {});

// "12" for whole frames, "12.5" otherwise (at most two decimals, no trailing zeros).
std::string frameLabel(float frame);

} // namespace viewer
