/*
 * Turns strings into vertices for one draw call. Both functions only append to `out`, so many
 * lines can be gathered in one list, and later text lies after earlier text in it.
 */
#include "viewer/text_batch.h"

namespace viewer {

void appendTextQuads(std::vector<GlyphVertex>& out, int x, int y, std::string_view text,
                     TextColour c) {
    int penX = x, baseline = y;
    for (const char ch : text) {
        // Plain char may be signed; without the cast, codes above 127 could give a negative column
        // and row.
        const auto code = static_cast<unsigned char>(ch);
        if (code == 0) break;
        if (code == '\n') {
            penX = x, baseline += glyphCellHeight;
            continue;
        }
        if (code != ' ') {
            const float x0 = float(penX), x1 = float(penX + glyphCellWidth);
            // With the baseline at 20 the quad runs from y 9 to y 23.
            const float y0 = float(baseline - glyphAboveBaseline), y1 = y0 + glyphCellHeight;
            // 'A' is code 65, so it lies in column 1 of cell row 4, whose t runs from 56/256 to
            // 70/256.
            const int column = code % atlasColumns, row = code / atlasColumns;
            const float s0 = float(column * glyphCellWidth) / atlasWidth;
            const float s1 = float((column + 1) * glyphCellWidth) / atlasWidth;
            // The atlas holds each glyph upright with its bottom row first.
            const float tBottom = float(row * glyphCellHeight) / atlasHeight;
            // The cell's higher t is the glyph's top, so it goes with y0, the upper edge on
            // screen.
            const float tTop = float((row + 1) * glyphCellHeight) / atlasHeight;
            out.push_back({x0, y0, s0, tTop, c.r, c.g, c.b});
            out.push_back({x1, y0, s1, tTop, c.r, c.g, c.b});
            out.push_back({x1, y1, s1, tBottom, c.r, c.g, c.b});
            out.push_back({x0, y1, s0, tBottom, c.r, c.g, c.b});
        }
        penX += glyphCellWidth;
    }
}

void appendShadowedText(std::vector<GlyphVertex>& out, int x, int y, std::string_view text,
                        TextColour colour) {
    appendTextQuads(out, x + 1, y + 1, text, {0, 0, 0}); // keeps the text readable over the model
    appendTextQuads(out, x, y, text, colour);
}

} // namespace viewer
