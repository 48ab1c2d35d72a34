// Text as glyph quads: each character lands where glutBitmapString would draw it, and each quad
// samples its own character's cell of the atlas.
#include "viewer/text_batch.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using namespace viewer;

struct Cell {
    float left, top, s0, tTop;
};

// The top-left corner of quad i on screen and in the atlas.
Cell corner(const std::vector<GlyphVertex>& q, std::size_t i) {
    const GlyphVertex& v = q[4 * i];
    return {v.x, v.y, v.s, v.t};
}

TEST(TextBatch, CharactersFollowThePenAndTheirOwnAtlasCells) {
    std::vector<GlyphVertex> q;
    // A space advances without a quad, a newline goes back to x one cell lower, a NUL ends.
    appendTextQuads(q, 10, 20, std::string_view("A b\n~\xe9\0Z", 8), {0.5f, 0.25f, 1.0f});
    ASSERT_EQ(q.size(), 4u * 4);
    const struct {
        int code;
        float left, top;
    } want[] = {{'A', 10, 9}, {'b', 26, 9}, {'~', 10, 23}, {0xe9, 18, 23}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].code);
        const Cell c = corner(q, i);
        EXPECT_EQ(c.left, want[i].left);
        EXPECT_EQ(c.top, want[i].top);
        // The top of the glyph is the top of its cell in an atlas whose first row is its bottom.
        EXPECT_EQ(c.s0 * atlasWidth, float(want[i].code % 16 * 8));
        EXPECT_EQ(c.tTop * atlasHeight, float((want[i].code / 16 + 1) * 14));
        // The quad is the whole 8x14 cell, its corners matched to the cell's corners.
        const GlyphVertex* v = &q[4 * i];
        EXPECT_EQ(v[2].x - v[0].x, 8.0f);
        EXPECT_EQ(v[2].y - v[0].y, 14.0f);
        EXPECT_EQ((v[2].s - v[0].s) * atlasWidth, 8.0f);
        EXPECT_EQ((v[0].t - v[2].t) * atlasHeight, 14.0f);
        EXPECT_EQ(std::make_pair(v[1].x, v[1].s), std::make_pair(v[2].x, v[2].s));
        EXPECT_EQ(std::make_pair(v[3].y, v[3].t), std::make_pair(v[2].y, v[2].t));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(v[k].b, 1.0f);
    }
}

TEST(TextBatch, EveryCharacterHasItsOwnCellInsideTheAtlas) {
    std::set<std::pair<float, float>> cells;
    for (int code = 1; code < 256; ++code) {
        if (code == ' ' || code == '\n') continue;
        std::vector<GlyphVertex> q;
        const char ch = char(code);
        appendTextQuads(q, 0, 0, std::string_view(&ch, 1), {});
        ASSERT_EQ(q.size(), 4u) << code;
        for (const GlyphVertex& v : q) {
            EXPECT_TRUE(v.s >= 0 && v.s <= 1 && v.t >= 0 && v.t <= 1) << code;
        }
        EXPECT_TRUE(cells.insert({q[0].s, q[0].t}).second) << code;
    }
}

TEST(TextBatch, ShadowIsBlackOnePixelRightAndDownAndDrawnFirst) {
    std::vector<GlyphVertex> plain, shadowed;
    appendTextQuads(plain, 40, 60, "Hi", {0.6f, 1.0f, 0.6f});
    appendShadowedText(shadowed, 40, 60, "Hi", {0.6f, 1.0f, 0.6f});
    ASSERT_EQ(shadowed.size(), 2 * plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const GlyphVertex &shadow = shadowed[i], &text = shadowed[plain.size() + i];
        EXPECT_EQ(shadow.x, plain[i].x + 1);
        EXPECT_EQ(shadow.y, plain[i].y + 1);
        EXPECT_EQ(std::make_pair(shadow.s, shadow.t), std::make_pair(plain[i].s, plain[i].t));
        EXPECT_EQ(shadow.r + shadow.g + shadow.b, 0.0f);
        EXPECT_EQ(std::make_pair(text.x, text.y), std::make_pair(plain[i].x, plain[i].y));
        EXPECT_EQ(text.g, 1.0f);
    }
}

} // namespace
