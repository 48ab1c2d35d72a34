#include "viewer/overlay_draw.h"

#include "viewer/glyph_atlas.h"
#include "viewer/texture_pages.h"

#include <GL/freeglut.h>

#include <algorithm>

namespace viewer {

void beginPixels(int width, int height) {
    // The texture bit covers the binding and environment mode that drawTexturePicture changes, and
    // the colour buffer bit the blend function that rect sets. Matrices are not attributes, so
    // they are pushed on their own stacks.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT |
                 GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is height and top is 0, which turns y downwards. That flip also reverses winding, so
    // culling has to be off here.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void endPixels() {
    // Pops the modelview first, so code between the pair must leave that matrix mode current. The
    // mode is left at modelview afterwards, whatever it was before beginPixels.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void drawTexturePicture(unsigned glName, float x0, float y0, float x1, float y1) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glName);
    // Replace mode ignores the current colour; otherwise the last glColor would tint the picture.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(x0, y0);
    glTexCoord2f(1, 0), glVertex2f(x1, y0);
    glTexCoord2f(1, 1), glVertex2f(x1, y1);
    glTexCoord2f(0, 1), glVertex2f(x0, y1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

namespace {

constexpr int lineHeight = browserLineHeight, backingMargin = 4;

void rect(int x0, int y0, int x1, int y1, float shade, float alpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(shade, shade, shade, alpha);
    glRecti(x0, y0, x1, y1);
    glDisable(GL_BLEND);
}

} // namespace

void drawLineBackings(const std::vector<std::string>& lines, int x, int baseline) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.03f, 0.03f, 0.04f, 0.72f);
    glBegin(GL_QUADS);
    for (const std::string& line : lines) {
        if (!line.empty()) {
            // From a pixel above the tallest glyph to the shadow under the lowest, and a margin
            // each side: rows of one line meet the next line's without overlapping.
            const float x0 = float(x - backingMargin),
                        x1 = float(x + int(line.size()) * 8 + 2 + backingMargin);
            const float y0 = float(baseline - lineHeight + 4), y1 = float(baseline + 4);
            glVertex2f(x0, y0), glVertex2f(x1, y0), glVertex2f(x1, y1), glVertex2f(x0, y1);
        }
        baseline += lineHeight;
    }
    glEnd();
    glDisable(GL_BLEND);
}

int overlayColumns(int width) {
    // Leaves 10 pixels on either side at 8 pixels a character: width 640 gives 77 columns. The
    // floor of 2 is the least that fitLines works with.
    return std::max((width - 20) / 8, 2);
}

void drawTextLines(const std::vector<std::string>& lines, int width, int height, bool panel) {
    beginPixels(width, height);
    int x = 10, y = 10 + lineHeight;
    if (panel) {
        std::size_t longest = 0;
        for (const auto& l : lines) longest = std::max(longest, l.size());
        const int w = int(longest) * 8 + 30, h = int(lines.size()) * lineHeight + 20;
        x = (width - w) / 2 + 15;
        y = (height - h) / 2 + 10 + lineHeight - 3;
        rect(x - 15, y - lineHeight - 7, x - 15 + w, y - lineHeight - 7 + h, 0.05f, 0.85f);
    } else {
        drawLineBackings(lines, x, y);
    }
    std::vector<GlyphVertex> quads;
    for (const auto& l : lines) {
        appendShadowedText(quads, x, y, l, {1.0f, 1.0f, panel ? 0.8f : 1.0f});
        y += lineHeight;
    }
    drawGlyphs(quads);
    endPixels();
}

int drawTextureBrowser(const std::vector<TextureFacts>& list, int page, int width, int height) {
    const auto pages = texturePages(list, width, height);
    page = pages.empty() ? 0 : std::clamp(page, 0, int(pages.size()) - 1);
    beginPixels(width, height);
    rect(0, 0, width, height, 0.1f, 0.92f);
    const TextureArea area = textureArea(width, height);
    std::vector<GlyphVertex> quads;
    appendShadowedText(quads, area.left, area.headerY,
                       texturePageLine(pages, page, int(list.size())), {1.0f, 1.0f, 1.0f});
    if (!pages.empty())
        for (const TextureCell& cell : pages[std::size_t(page)]) {
            const int x0 = cell.x, y0 = cell.y, x1 = cell.x + cell.width, y1 = cell.y + cell.height;
            drawTexturePicture(list[std::size_t(cell.texture)].glName, float(x0), float(y0),
                               float(x1), float(y1));
            for (std::size_t l = 0; l < cell.label.size(); ++l)
                appendShadowedText(quads, x0, y1 + lineHeight * int(l + 1), cell.label[l],
                                   {0.9f, 0.9f, 0.6f});
        }
    drawGlyphs(
        quads); // the labels sit below their pictures: drawn after them all, they look the same
    endPixels();
    return page;
}

} // namespace viewer
