// The texture browser's pages: every texture on exactly one page, drawn inside the window, never
// enlarged and keeping its shape, at any window size.
#include "viewer/texture_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace viewer;

// Names the textures skin0, skin1 and so on, so entries of one set differ only in their names.
std::vector<TextureFacts> sameSize(int count, int w, int h) {
    std::vector<TextureFacts> list;
    for (int i = 0; i < count; ++i) list.push_back({"skin" + std::to_string(i), w, h});
    return list;
}

TEST(TexturePages, EveryTextureIsReachableInsideAnyWindow) {
    std::vector<TextureFacts> mixed = sameSize(5, 64, 64);
    mixed.push_back({"huge", 4096, 512});
    mixed.push_back({"tall", 16, 2048});
    mixed.push_back({"a name far longer than any cell it could ever sit in", 8, 8});
    const struct {
        const char* what;
        std::vector<TextureFacts> list;
    } sets[] = {
        {"twenty of 200x150", sameSize(20, 200, 150)},
        {"one of 1024x1024", sameSize(1, 1024, 1024)},
        {"mixed", mixed},
        {"a hundred of 1x1", sameSize(100, 1, 1)},
    };
    const int windows[][2] = {{1024, 768}, {640, 480}, {300, 200}, {100, 60}, {20, 20}, {1, 1}};
    for (const auto& set : sets)
        for (const auto& [w, h] : windows) {
            SCOPED_TRACE(std::string(set.what) + " in " + std::to_string(w) + "x" +
                         std::to_string(h));
            const auto pages = texturePages(set.list, w, h);
            const TextureArea area = textureArea(w, h);
            std::vector<int> seen(set.list.size(), 0);
            int next = 0;
            for (const auto& page : pages) {
                ASSERT_FALSE(page.empty());
                const TextureCell* previous = nullptr;
                int previousLabel = 0;
                for (const TextureCell& c : page) {
                    EXPECT_EQ(c.texture, next++); // in order, none skipped
                    seen[std::size_t(c.texture)] += 1;
                    const TextureFacts& t = set.list[std::size_t(c.texture)];
                    EXPECT_GE(c.width, 1);
                    EXPECT_GE(c.height, 1);
                    EXPECT_LE(c.width, t.width);
                    EXPECT_LE(c.height, t.height);
                    // The picture inside the area, however small the window.
                    EXPECT_GE(c.x, area.left);
                    EXPECT_GE(c.y, area.top);
                    EXPECT_LE(c.x + c.width, area.left + area.width);
                    EXPECT_LE(c.y + c.height, area.top + area.height);
                    // The label: the name, then the size, each whole where the area is wide
                    // enough for it, and never wider than the area.
                    ASSERT_EQ(c.label.size(), 2u);
                    const std::string size =
                        std::to_string(t.width) + "x" + std::to_string(t.height);
                    const std::size_t room =
                        std::size_t(std::max(area.width / browserCharWidth, 1));
                    EXPECT_EQ(c.label[0], t.name.substr(0, room));
                    EXPECT_EQ(c.label[1], size.substr(0, room));
                    int labelWidth = 0;
                    for (const std::string& line : c.label) {
                        EXPECT_LE(int(line.size()) * browserCharWidth, std::max(area.width, 8));
                        labelWidth = std::max(labelWidth, int(line.size()) * browserCharWidth);
                    }
                    // The next cell of the row starts after this one's label: none covers
                    // another's.
                    if (previous && previous->y == c.y) {
                        EXPECT_GE(c.x, previous->x + previousLabel);
                    }
                    previous = &c, previousLabel = labelWidth;
                    // The shape kept to within a pixel of rounding.
                    if (c.width > 1 && c.height > 1) {
                        EXPECT_NEAR(double(c.width) / c.height, double(t.width) / t.height,
                                    double(t.width) / t.height * (1.0 / c.height + 1.0 / c.width));
                    }
                }
            }
            EXPECT_EQ(seen, std::vector<int>(set.list.size(), 1));
        }
    // At the window's own size, twenty 200x150 textures need more than one page.
    const auto pages = texturePages(sameSize(20, 200, 150), 1024, 768);
    ASSERT_GT(pages.size(), 1u);
    EXPECT_EQ(texturePageLine(pages, 1, 20)
                  .rfind("textures " + std::to_string(pages[1].front().texture + 1) + "-", 0),
              0u);
    EXPECT_NE(texturePageLine(pages, 99, 20).find("page " + std::to_string(pages.size()) + " of"),
              std::string::npos);
    EXPECT_TRUE(texturePages({}, 1024, 768).empty());
}

} // namespace
