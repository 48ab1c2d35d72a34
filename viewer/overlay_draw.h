// 2D drawing over the scene in window pixels: text lines in the toolkit's bitmap font and the
// texture browser.
#pragma once

#include "viewer/model_survey.h"

#include <string>
#include <vector>

namespace viewer {

// Characters of the overlay's font that fit across a window of the given width beside the margin.
int overlayColumns(int width);

// Lines from the top-left corner (or centred on a dark panel when `panel` is set).
void drawTextLines(const std::vector<std::string>& lines, int width, int height, bool panel);

// Every texture at 1:1 (its stored width and height) in rows from the top-left, each with its
// name, size and flags under it, over a dark backdrop.
void drawTextureBrowser(const std::vector<TextureFacts>& list, int width, int height);

} // namespace viewer
