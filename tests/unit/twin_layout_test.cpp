// Where mazetwin's two views go in its main window, for the start size, resizes and tiny windows.
#include "mazetwin/window_layout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    int width, height;
    SubwindowRect overview, perspective;
};

TEST(SubwindowLayout, SplitsTheMainWindowIntoTwoEqualViews) {
    const LayoutCase cases[] = {
        {875, 450, {25, 25, 400, 400}, {450, 25, 400, 400}},  // the start size
        {1000, 600, {25, 25, 462, 550}, {512, 25, 462, 550}}, // after a resize
        {876, 450, {25, 25, 400, 400}, {450, 25, 400, 400}},  // 400.5 truncates; 26 px right margin
        {877, 451, {25, 25, 401, 401}, {451, 25, 401, 401}},
        {77, 51, {25, 25, 1, 1}, {51, 25, 1, 1}}, // the smallest natural size
        {76, 50, {25, 25, 1, 1}, {51, 25, 1, 1}}, // 0.5 wide, 0 high: clamped
        {10, 10, {25, 25, 1, 1}, {51, 25, 1, 1}}, // negative sizes: clamped
        {0, 0, {25, 25, 1, 1}, {51, 25, 1, 1}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const SubwindowLayout l = subwindowLayout(c.width, c.height);
        for (auto [got, want] :
             {std::pair{l.overview, c.overview}, {l.perspective, c.perspective}}) {
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
        }
    }
}

} // namespace
