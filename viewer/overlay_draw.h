// 2D drawing over the scene in window pixels: text lines in the toolkit's bitmap font and the
// texture browser.
#pragma once

#include "viewer/model_survey.h"

#include <string>
#include <vector>

namespace viewer {

// Window pixels with y down and no lighting, texturing, depth test or culling, for everything
// drawn over the scene; endPixels puts back the matrices and the state.
void beginPixels(int width, int height);
void endPixels();

// A GL texture's whole picture on the rectangle (x0, y0)-(x1, y1) of window pixels, as stored.
void drawTexturePicture(unsigned glName, float x0, float y0, float x1, float y1);

// Characters of the overlay's font that fit across a window of the given width beside the margin.
int overlayColumns(int width);

// A dark, half-clear box behind each line of text drawn from (x, baseline) a line apart, so the
// text reads on any background (white included) while the view shows through around it.
void drawLineBackings(const std::vector<std::string>& lines, int x, int baseline);

// Lines from the top-left corner (or centred on a dark panel when `panel` is set).
void drawTextLines(const std::vector<std::string>& lines, int width, int height, bool panel);

// One page of the texture browser (texture_pages.h) over a dark backdrop, with the page line above
// it; returns the page drawn (`page` held within the pages there are at this window size).
int drawTextureBrowser(const std::vector<TextureFacts>& list, int page, int width, int height);

} // namespace viewer
