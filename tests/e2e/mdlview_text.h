// Reading the text mdlview draws in its window back out of a screenshot: the toolkit's 8x13
// bitmap font drawn by the test itself (glutBitmapCharacter in a window of its own), each glyph's
// pixels a pattern, and the patterns matched against the screenshot's pixels of the text's colour.
// The viewer's own text code is not used, so what is read is what a person sees.
#pragma once

#include "gl_window.h"
#include "picture.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <string>

namespace mdlviewtext {

using testsupport::Picture;
using Ink = std::function<bool(const std::uint8_t*)>;

// A glyph's cell: 8 columns, 11 rows above the baseline and 4 from it down (the font's glyphs
// reach 11 above and 3 below, a shadow one more).
inline constexpr int cellWidth = 8, cellAbove = 11, cellRows = 15;
using Pattern = std::bitset<cellWidth * cellRows>;

// The pattern of every printable character, drawn once; empty when no window could be opened.
inline const std::map<std::string, char>& glyphs() {
    static const std::map<std::string, char> table = [] {
        std::map<std::string, char> t;
        constexpr int width = 16 * 10, height = 8 * 20;
        if (!testsupport::openGlWindow(width, height)) return t;
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, height, 0, -1, 1); // y down, as the picture's rows
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        auto place = [](int code) {
            return std::pair{(code % 16) * 10, (code / 16 - 2) * 20 + 14};
        };
        for (int code = 33; code < 127; ++code) {
            const auto [x, baseline] = place(code);
            glRasterPos2i(x, baseline);
            glutBitmapCharacter(GLUT_BITMAP_8_BY_13, code);
        }
        const Picture p = testsupport::readBackBuffer();
        for (int code = 33; code < 127; ++code) {
            const auto [x, baseline] = place(code);
            Pattern pattern;
            for (int row = 0; row < cellRows; ++row)
                for (int col = 0; col < cellWidth; ++col)
                    pattern[std::size_t(row * cellWidth + col)] =
                        p.at(x + col, baseline - cellAbove + row)[0] > 127;
            t.emplace(pattern.to_string(), char(code));
        }
        return t;
    }();
    return table;
}

inline Pattern patternAt(const Picture& p, int x, int baseline, const Ink& ink) {
    Pattern pattern;
    for (int row = 0; row < cellRows; ++row)
        for (int col = 0; col < cellWidth; ++col) {
            const int px = x + col, py = baseline - cellAbove + row;
            if (px >= 0 && py >= 0 && px < p.width && py < p.height)
                pattern[std::size_t(row * cellWidth + col)] = ink(p.at(px, py));
        }
    return pattern;
}

// The characters of the line whose first cell's left edge is at x and baseline at `baseline`,
// up to the first cell that matches no glyph (a cell without ink is a space); trailing spaces
// dropped.
inline std::string readAt(const Picture& p, int x, int baseline, const Ink& ink) {
    std::string text;
    for (; x + cellWidth <= p.width; x += cellWidth) {
        const Pattern pattern = patternAt(p, x, baseline, ink);
        if (pattern.none()) {
            text += ' ';
            continue;
        }
        const auto found = glyphs().find(pattern.to_string());
        if (found == glyphs().end()) break;
        text += found->second;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The line near (x, baseline): the longest reading within `slack` pixels each way.
inline std::string readLine(const Picture& p, int x, int baseline, const Ink& ink, int slack = 3) {
    std::string best;
    long bestScore = -1;
    for (int dy = -slack; dy <= slack; ++dy)
        for (int dx = -slack; dx <= slack; ++dx) {
            const std::string text = readAt(p, x + dx, baseline + dy, ink);
            const long score =
                long(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
            if (score > bestScore) bestScore = score, best = text;
        }
    return best;
}

// Whether the text stands anywhere in the picture in pixels of the ink, glyph for glyph, with no
// other ink in its cells.
inline bool findText(const Picture& p, const std::string& text, const Ink& ink) {
    std::map<char, Pattern> of;
    for (const auto& [pattern, c] : glyphs()) of[c] = Pattern(pattern);
    std::vector<std::pair<int, int>> on, off; // cell pixels of the text that are ink, and not
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Pattern pattern = text[i] == ' ' ? Pattern{} : of[text[i]];
        for (int row = 0; row < cellRows; ++row)
            for (int col = 0; col < cellWidth; ++col)
                (pattern[std::size_t(row * cellWidth + col)] ? on : off)
                    .push_back({int(i) * cellWidth + col, row});
    }
    if (on.empty()) return false;
    const int w = int(text.size()) * cellWidth;
    for (int y = 0; y + cellRows <= p.height; ++y)
        for (int x = 0; x + w <= p.width; ++x) {
            auto inked = [&](const std::pair<int, int>& d) {
                return ink(p.at(x + d.first, y + d.second));
            };
            bool match = true;
            for (const auto& d : on)
                if (!inked(d)) {
                    match = false;
                    break;
                }
            for (std::size_t k = 0; match && k < off.size(); ++k) match = !inked(off[k]);
            if (match) return true;
        }
    return false;
}

} // namespace mdlviewtext
