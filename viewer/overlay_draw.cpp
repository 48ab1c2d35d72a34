#include "viewer/overlay_draw.h"

#include <GL/freeglut.h>

#include <algorithm>

namespace viewer {

namespace {

constexpr int lineHeight = 15;

// Window pixels with y down, no lighting, texturing or depth; undone by end2d.
void begin2d(int width, int height) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void end2d() {
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void text(int x, int y, const std::string& s, float r, float g, float b) {
    glColor3f(0, 0, 0); // a shadow keeps the text readable over the model
    glRasterPos2i(x + 1, y + 1);
    glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(s.c_str()));
    glColor3f(r, g, b);
    glRasterPos2i(x, y);
    glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(s.c_str()));
}

void rect(int x0, int y0, int x1, int y1, float shade, float alpha) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(shade, shade, shade, alpha);
    glRecti(x0, y0, x1, y1);
    glDisable(GL_BLEND);
}

} // namespace

int overlayColumns(int width) {
    return std::max((width - 20) / 8, 2);
}

void drawTextLines(const std::vector<std::string>& lines, int width, int height, bool panel) {
    begin2d(width, height);
    int x = 10, y = 10 + lineHeight;
    if (panel) {
        std::size_t longest = 0;
        for (const auto& l : lines) longest = std::max(longest, l.size());
        const int w = int(longest) * 8 + 30, h = int(lines.size()) * lineHeight + 20;
        x = (width - w) / 2 + 15;
        y = (height - h) / 2 + 10 + lineHeight - 3;
        rect(x - 15, y - lineHeight - 7, x - 15 + w, y - lineHeight - 7 + h, 0.05f, 0.85f);
    }
    for (const auto& l : lines) {
        text(x, y, l, 1.0f, 1.0f, panel ? 0.8f : 1.0f);
        y += lineHeight;
    }
    end2d();
}

void drawTextureBrowser(const std::vector<TextureFacts>& list, int width, int height) {
    begin2d(width, height);
    rect(0, 0, width, height, 0.1f, 0.92f);
    int x = 10, y = 10 + 8 * lineHeight, rowHeight = 0;
    for (const TextureFacts& t : list) {
        const std::string label = t.name + " " + std::to_string(t.width) + "x" +
                                  std::to_string(t.height) + (t.chrome ? " chrome" : "") +
                                  (t.flat ? " flat" : "");
        const int cellW = std::max(t.width, int(label.size()) * 8) + 16;
        if (x + cellW > width && x > 10) x = 10, y += rowHeight, rowHeight = 0;
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, t.glName);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0), glVertex2i(x, y);
        glTexCoord2f(1, 0), glVertex2i(x + t.width, y);
        glTexCoord2f(1, 1), glVertex2i(x + t.width, y + t.height);
        glTexCoord2f(0, 1), glVertex2i(x, y + t.height);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        text(x, y + t.height + lineHeight, label, 0.9f, 0.9f, 0.6f);
        x += cellW;
        rowHeight = std::max(rowHeight, t.height + 2 * lineHeight);
    }
    end2d();
}

} // namespace viewer
