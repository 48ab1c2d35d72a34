// GL side of text_batch.h: the font's glyphs rendered once per GL context into a texture, and a
// vertex list of glyph quads drawn from it in one call.
#pragma once

#include "viewer/text_batch.h"

#include <vector>

namespace viewer {

// Draws the quads with the current projection and modelview (window pixels, y down); a glyph's
// pixels take the vertex colour, the rest of its cell is left as it was. Changes no GL state.
void drawGlyphs(const std::vector<GlyphVertex>& quads);

} // namespace viewer
