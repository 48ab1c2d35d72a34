#include "viewer/texture_pages.h"

#include <algorithm>

namespace viewer {

namespace {

constexpr int margin = 10, gap = 16;

std::vector<std::string> labelOf(const TextureFacts& t) {
    return {t.name, std::to_string(t.width) + "x" + std::to_string(t.height) +
                        (t.chrome ? " chrome" : "") + (t.flat ? " flat" : "")};
}

} // namespace

// For 800x600, `below` is min(130, 200) = 130, the header line is at 145, and the cells get
// 780x438 from (10, 152). The lower bound of 1 keeps the sizes positive in a tiny window.
TextureArea textureArea(int width, int height) {
    TextureArea a;
    // Below the overlay's eight lines when there is room, else from a third of the way down.
    const int below = std::min(margin + 8 * browserLineHeight, height / 3);
    a.headerY = below + browserLineHeight;
    a.left = margin;
    a.top = a.headerY + browserLineHeight / 2;
    a.width = std::max(width - 2 * margin, 1);
    a.height = std::max(height - a.top - margin, 1);
    return a;
}

std::vector<std::vector<TextureCell>> texturePages(const std::vector<TextureFacts>& list, int width,
                                                   int height) {
    const TextureArea a = textureArea(width, height);
    const int labelHeight = 2 * browserLineHeight + 4; // two lines and their descenders
    std::vector<std::vector<TextureCell>> pages;
    std::vector<TextureCell> page;
    int x = 0, y = 0, rowHeight = 0; // relative to the area
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TextureFacts& t = list[i];
        // Scaled down, never up, to fit the area with its label under it.
        const double room = std::max(a.height - labelHeight, 1);
        const double scale =
            std::min({1.0, double(a.width) / std::max(t.width, 1), room / std::max(t.height, 1)});
        TextureCell cell;
        cell.texture = int(i);
        cell.width = std::max(int(t.width * scale), 1);
        cell.height = std::max(int(t.height * scale), 1);
        const std::size_t labelRoom = std::size_t(std::max(a.width / browserCharWidth, 1));
        cell.label = labelOf(t);
        int labelWidth = 0;
        for (std::string& line : cell.label) {
            if (line.size() > labelRoom) line.resize(labelRoom);
            labelWidth = std::max(labelWidth, int(line.size()) * browserCharWidth);
        }
        const int cellW = std::min(std::max(cell.width, labelWidth) + gap, a.width);
        const int cellH = cell.height + labelHeight;
        if (x > 0 && x + cellW > a.width) x = 0, y += rowHeight, rowHeight = 0;
        if (y > 0 && y + cellH > a.height) {
            pages.push_back(std::move(page));
            page.clear();
            x = y = rowHeight = 0;
        }
        cell.x = a.left + x;
        cell.y = a.top + y;
        page.push_back(cell);
        x += cellW;
        rowHeight = std::max(rowHeight, cellH);
    }
    if (!page.empty()) pages.push_back(std::move(page));
    return pages;
}

std::string texturePageLine(const std::vector<std::vector<TextureCell>>& pages, int page,
                            int textureCount) {
    if (pages.empty()) return "no textures";
    // The clamp needs at least one page, which the early return above ensures.
    page = std::clamp(page, 0, int(pages.size()) - 1);
    const auto& cells = pages[std::size_t(page)];
    return "textures " + std::to_string(cells.front().texture + 1) + "-" +
           std::to_string(cells.back().texture + 1) + " of " + std::to_string(textureCount) +
           ", page " + std::to_string(page + 1) + " of " + std::to_string(pages.size()) +
           " (PgUp / PgDn)";
}

} // namespace viewer
