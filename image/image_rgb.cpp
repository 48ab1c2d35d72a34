// Releasing the pictures the BMP reader allocates.
#include "image/image_rgb.h"

#include <cstdlib>

void freeImage(ImageRGB* image) {
    if (!image) return;
    std::free(image->pixels);
    std::free(image);
}
