// Widening of greyscale floor pictures to RGB.
#include "image/floor_pixels.h"

#include <algorithm>
#include <cstddef>

// RGB samples pass through uncopied, while grey ones are expanded into the caller's vector, so the
// returned pointer lives only as long as whichever buffer it points into, and resizing the vector
// can invalidate it.
const unsigned char* floorPixelsAsRgb(const unsigned char* samples, int width, int height,
                                      int components, std::vector<unsigned char>& widened) {
    if (!samples || width <= 0 || height <= 0) return nullptr;
    if (components == 3) return samples;
    if (components != 1) return nullptr;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    widened.resize(count * 3);
    for (std::size_t i = 0; i < count; ++i) std::fill_n(&widened[i * 3], 3, samples[i]);
    return widened.data();
}
