// Floor samples made ready for an RGB upload.
#include "image/floor_pixels.h"

#include <gtest/gtest.h>

// Covers the three outcomes the function reports through its return value: a pointer into the
// caller's vector, the input pointer itself, or null.
TEST(FloorPixels, GreyIsWidenedRgbPassesAndOtherCountsAreRefused) {
    const unsigned char grey[] = {0, 90, 255, 7, 8, 9};
    std::vector<unsigned char> widened;
    const unsigned char* rgb = floorPixelsAsRgb(grey, 3, 2, 1, widened);
    ASSERT_EQ(rgb, widened.data());
    // 3 x 2 grey samples at three bytes each make 18.
    ASSERT_EQ(widened.size(), 18u);
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(rgb[i * 3 + c], grey[i]) << i;

    const unsigned char colour[6] = {1, 2, 3, 4, 5, 6};
    std::vector<unsigned char> unused;
    EXPECT_EQ(floorPixelsAsRgb(colour, 2, 1, 3, unused), colour) << "RGB goes up as it is";

    struct Refused {
        int width, height, components;
    };
    // Two, four and zero components are refused, and so are a zero width and a negative height
    // whose component count is otherwise accepted.
    for (const Refused r : {Refused{2, 1, 2}, Refused{1, 1, 4}, Refused{2, 1, 0}, Refused{0, 1, 3},
                            Refused{1, -1, 1}}) {
        EXPECT_EQ(floorPixelsAsRgb(colour, r.width, r.height, r.components, unused), nullptr)
            << r.width << "x" << r.height << "x" << r.components;
    }
}
