#include "web/glut/stroke_font.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

struct GlyphSource {
    int character;
    float advance;
    std::initializer_list<std::initializer_list<float>> strips;
};

const GlyphSource glyphSources[] = {
#include "web/glut/stroke_roman_glyphs.inc"
};

struct Font {
    std::vector<StrokeGlyph> glyphs;
    std::vector<std::vector<const float*>> stripPointers;
    std::vector<std::vector<std::size_t>> stripSizes;
    Font() {
        const std::size_t n = std::size(glyphSources);
        glyphs.resize(n);
        stripPointers.resize(n);
        stripSizes.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const GlyphSource& g = glyphSources[i];
            for (const auto& s : g.strips) {
                stripPointers[i].push_back(std::data(s));
                stripSizes[i].push_back(s.size());
            }
            glyphs[i] = {g.character, g.advance, stripPointers[i].data(), stripSizes[i].data(),
                         stripSizes[i].size()};
        }
    }
};

const Font& font() {
    static const Font f;
    return f;
}

} // namespace

const StrokeGlyph* strokeGlyph(int character) {
    for (const StrokeGlyph& g : font().glyphs)
        if (g.character == character) return &g;
    return nullptr;
}

int strokeLength(const unsigned char* text) {
    float widest = 0, line = 0;
    for (const unsigned char* c = text; c && *c; ++c) {
        if (*c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        if (const StrokeGlyph* g = strokeGlyph(*c)) line += g->advance;
    }
    return int(std::max(widest, line) + 0.5f);
}
