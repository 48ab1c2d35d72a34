// Text as textured quads: where each character of the window's 8x13 bitmap font lands in window
// pixels (y down) and where its glyph sits in the atlas the GL side builds once per context
// (glyph_atlas.h). A block of lines becomes one vertex list and one draw, instead of one glBitmap
// per character, which Mesa's llvmpipe rasterises slowly.
#pragma once

#include <string_view>
#include <vector>

namespace viewer {

// A glyph cell of the font: 8 pixels across, 14 rows, the baseline 11 rows below its top (the
// toolkit's glyphs reach 3 rows below the raster position and 11 above it).
inline constexpr int glyphCellWidth = 8, glyphCellHeight = 14, glyphAboveBaseline = 11;
// The atlas: 16 cells a row, character code c at column c % 16, cell row c / 16 counted from the
// texture's bottom row (GL's first).
inline constexpr int atlasColumns = 16, atlasWidth = 128, atlasHeight = 256;

struct TextColour {
    float r = 1, g = 1, b = 1;
};

struct GlyphVertex {
    float x, y; // window pixels, y down
    float s, t; // atlas coordinates
    float r, g, b;
};

// Appends a quad (four vertices from the top-left corner, clockwise on screen) per visible
// character of `text` with its baseline at y and its first character's left edge at x, as
// glutBitmapString would place them: a newline starts again at x one cell lower, the text ends at a
// NUL, spaces add nothing.
void appendTextQuads(std::vector<GlyphVertex>& out, int x, int y, std::string_view text,
                     TextColour colour);

// The same with a black shadow one pixel right and down, drawn first.
void appendShadowedText(std::vector<GlyphVertex>& out, int x, int y, std::string_view text,
                        TextColour colour);

} // namespace viewer
