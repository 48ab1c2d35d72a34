// The texture browser's layout: textures in rows from the top-left, each shown at 1:1 or, when it
// does not fit the window, scaled down to fit, with its label under it; rows that do not fit below
// each other go on the next page. Pure arithmetic in window pixels (y down), so every texture is
// reachable at any window size and the layout is tested without a window.
#pragma once

#include "viewer/model_survey.h"

#include <string>
#include <vector>

namespace viewer {

inline constexpr int browserCharWidth = 8, browserLineHeight = 15;

struct TextureCell {
    int texture = 0;           // index into the list
    int x = 0, y = 0;          // top-left of the picture
    int width = 0, height = 0; // drawn size: the stored size, or smaller to fit
    // Under the picture: the name, then the size and flags; each line whole unless it is wider
    // than the area (then cut to it), and the cell as wide as its widest line.
    std::vector<std::string> label;
};

struct TextureArea {
    int left = 0, top = 0, width = 0, height = 0; // where cells go
    int headerY = 0;                              // baseline of the page line above them
};

// The part of a width x height window the cells may use, below the overlay's lines.
TextureArea textureArea(int width, int height);

// The cells of every page, in texture order; no page is empty, and a texture list that is empty
// gives no pages.
std::vector<std::vector<TextureCell>> texturePages(const std::vector<TextureFacts>& list, int width,
                                                   int height);

// "textures 13-20 of 20, page 2 of 2 (PgUp / PgDn)" for page `page` (0-based) of the pages.
std::string texturePageLine(const std::vector<std::vector<TextureCell>>& pages, int page,
                            int textureCount);

} // namespace viewer
