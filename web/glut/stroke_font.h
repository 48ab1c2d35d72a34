// The Roman stroke font of the page's GLUT, from the table taken off the desktop's freeglut
// (stroke_roman_glyphs.inc). Pure: the draw goes through a callback per line strip.
#pragma once

#include <cstddef>

struct StrokeGlyph {
    int character;
    float advance;              // font units the character moves the pen right
    const float* const* strips; // per strip: x, y pairs
    const std::size_t* stripFloats;
    std::size_t stripCount;
};

// The glyph of a character 0..127; nullptr for any other.
const StrokeGlyph* strokeGlyph(int character);

// glutStrokeLength: the widest line's advances, rounded to the nearest unit.
int strokeLength(const unsigned char* text);
