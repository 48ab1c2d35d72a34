/*
 * Writes short labels into a raster with a built-in 5 by 7 pixel font. stampLabel sizes a dark box
 * from labelWidth, fills it, then looks up each character with find and enlarges its set bits into
 * squares. Both box and glyphs go through put, which alone applies the clip and turns top-down
 * rows into the raster's bottom-up ones. frameLabel only makes the text for a frame number.
 */
#include "viewer/label_font.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace viewer {

namespace {

struct Glyph {
    char c;
    std::uint8_t rows[glyphHeight]; // five bits a row, the leftmost pixel in bit 4
};

constexpr Glyph glyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
};

// A null result means the font has no such character; stampLabel then draws nothing but still
// moves the pen on.
const Glyph* find(char c) {
    for (const Glyph& g : glyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Sets a pixel given in rows from the top; outside the picture or the clip nothing happens.
void put(pictures::Raster& picture, const PixelBox& clip, int x, int yFromTop,
         pictures::Rgb colour) {
    // The offset from the clip's corner is compared with its size, so no left + width sum is
    // formed with the default size of 1 << 30.
    if (x < clip.left || yFromTop < clip.top || x - clip.left >= clip.width ||
        yFromTop - clip.top >= clip.height)
        return;
    // Row 0 from the top is the raster's last row, height - 1.
    const int y = picture.height - 1 - yFromTop;
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    picture.set(x, y, colour);
}

} // namespace

int labelWidth(const std::string& text, int scale) {
    if (text.empty()) return 0;
    // Each character takes six columns, less the space after the last one: "12" at scale 2 is 2 *
    // 6 * 2 - 2 = 22 pixels.
    return int(text.size()) * (glyphWidth + 1) * scale - scale;
}

void stampLabel(pictures::Raster& picture, const std::string& text, int left, int top, int scale,
                pictures::Rgb colour, const PixelBox& clip) {
    // The margin is two font pixels on each side, so "12" at scale 2 gets a box of 30 by 22
    // pixels. Empty text still leaves a box made of the margins alone.
    const int pad = scale * 2;
    const int boxW = labelWidth(text, scale) + 2 * pad, boxH = glyphHeight * scale + 2 * pad;
    // The box is filled first, because the glyphs are drawn over it.
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x) put(picture, clip, left + x, top + y, {16, 16, 16});
    int penX = left + pad;
    for (char c : text) {
        // The mask 0x10 >> col walks from bit 4 at the left to bit 0 at the right; the top row of
        // '1', 0x04, sets only column 2. Each set bit becomes a square of scale by scale pixels.
        if (const Glyph* g = find(c))
            for (int row = 0; row < glyphHeight; ++row)
                for (int col = 0; col < glyphWidth; ++col)
                    if (g->rows[row] & (0x10 >> col))
                        for (int sy = 0; sy < scale; ++sy)
                            for (int sx = 0; sx < scale; ++sx)
                                put(picture, clip, penX + col * scale + sx,
                                    top + pad + row * scale + sy, colour);
        penX += (glyphWidth + 1) * scale;
    }
}

std::string frameLabel(float frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(frame));
    // Zeros are removed only as far as the point, so "100.00" becomes "100." and then "100", while
    // "12.50" becomes "12.5".
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

} // namespace viewer
