// Copying one raster into another.
#include "raster.h"

namespace pictures {

void blit(Raster& dst, const Raster& src, int x0, int y0) {
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            // Raster::set does no range check, so each target pixel is tested first; with x0 = -2,
            // src's columns 0 and 1 are skipped.
            const int dx = x0 + x, dy = y0 + y;
            if (dx >= 0 && dy >= 0 && dx < dst.width && dy < dst.height)
                dst.set(dx, dy, src.get(x, y));
        }
    }
}

} // namespace pictures
