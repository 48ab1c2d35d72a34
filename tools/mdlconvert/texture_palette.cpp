// Halving large pictures and quantising them with libimagequant.
#include "tools/mdlconvert/texture_palette.h"

#include "studio/texture_resample.h"
#include "tools/mdlconvert/gltf_load.h"

#include <libimagequant.h>

#include <memory>

namespace mdlconvert {

namespace {

// Each side halved (a side of 1 stays), every output texel the mean of the texels it covers.
std::vector<std::uint8_t> halve(const std::vector<std::uint8_t>& rgba, int& width, int& height) {
    // Integer division decides how many texels are merged: 300 x 1 becomes 150 x 1 with fx = 2 and
    // fy = 1, and a side of 3 becomes 1 with fx = 3.
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    const int fx = width / w, fy = height / h;
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < fy; ++dy)
                    for (int dx = 0; dx < fx; ++dx)
                        sum += rgba[(std::size_t(y * fy + dy) * std::size_t(width) +
                                     std::size_t(x * fx + dx)) *
                                        4 +
                                    std::size_t(c)];
                // Adding half the divisor rounds to the nearest value: four texels summing to 10
                // give (10 + 2) / 4 = 3, not 2.
                out[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + std::size_t(c)] =
                    std::uint8_t((sum + fx * fy / 2) / (fx * fy));
            }
    // Updated last, because the loops address the input with the old width.
    width = w;
    height = h;
    return out;
}

} // namespace

// Both sides shrink together until the longer one fits: 1024 x 300 becomes 512 x 150, then 256 x
// 75. The pixels come by value, so the caller's picture is not changed.
void paletteTexture(std::vector<std::uint8_t> rgba, int width, int height, mdl::TextureDesc& out) {
    while (width > maxTextureSide || height > maxTextureSide) rgba = halve(rgba, width, height);
    // The texture has no transparency: every texel opaque, so the palette is chosen on colour.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    out.width = width;
    out.height = height;
    out.indices.assign(std::size_t(width) * std::size_t(height), 0);
    out.palette.fill(0);

    // The owning pointers free the library's objects on the throwing paths too, in reverse order
    // of creation.
    const std::unique_ptr<liq_attr, void (*)(liq_attr*)> attr(liq_attr_create(), liq_attr_destroy);
    if (!attr) throw ConvertError("libimagequant: out of memory");
    liq_set_max_colors(attr.get(), 256);
    // A minimum of 0 keeps quantising from failing because the result is too poor.
    liq_set_quality(attr.get(), 0, 100);
    // The library reads from rgba without copying it, so rgba must stay alive and unresized as
    // long as image does.
    const std::unique_ptr<liq_image, void (*)(liq_image*)> image(
        liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0), liq_image_destroy);
    if (!image) throw ConvertError("libimagequant: cannot take a picture of that size");
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw)
        throw ConvertError("libimagequant: cannot reduce the picture to 256 colours");
    const std::unique_ptr<liq_result, void (*)(liq_result*)> result(raw, liq_result_destroy);
    // Without dithering each texel takes the closest palette colour, with no error spread to its
    // neighbours.
    liq_set_dithering_level(result.get(), 0);
    if (liq_write_remapped_image(result.get(), image.get(), out.indices.data(),
                                 out.indices.size()) != LIQ_OK)
        throw ConvertError("libimagequant: cannot map the picture onto its palette");
    // Read after the remapping, which may still adjust the colours; the pointer belongs to result.
    const liq_palette* palette = liq_get_palette(result.get());
    // A picture with fewer colours leaves the remaining entries black from the fill above.
    for (unsigned i = 0; i < palette->count && i < 256; ++i) {
        out.palette[i * 3] = palette->entries[i].r;
        out.palette[i * 3 + 1] = palette->entries[i].g;
        out.palette[i * 3 + 2] = palette->entries[i].b;
    }
}

} // namespace mdlconvert
