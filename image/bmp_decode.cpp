// Turns the bytes of a BMP file into bottom-row-first RGB rows.
//
// The file is untrusted: every field is read through bounds-checked little-endian accessors, every
// size is computed in 64 bits and compared with what the buffer holds before a single pixel is
// read.
#include "image/bmp_reader.h"

#include <cstdlib>
#include <cstring>

namespace {

// Decoding has two stages that share one Layout. readLayout validates the headers and fills it
// with the size, row order, palette, channel masks, pixel offset and stride. decodeBmp then
// allocates the picture and calls decodeRow for each stored row. decodeRow does no bounds checks
// of its own, so it may only run on a Layout that readLayout accepted for the same buffer.
constexpr std::size_t fileHeaderSize = 14;
constexpr std::uint32_t biRgb = 0;
constexpr std::uint32_t biBitfields = 3;
constexpr std::uint32_t biAlphaBitfields = 6;

std::uint16_t u16(const std::uint8_t* p) {
    // Assembling single bytes works at any alignment and on any host byte order.
    return std::uint16_t(p[0] | p[1] << 8);
}
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::int32_t i32(const std::uint8_t* p) {
    return std::int32_t(u32(p));
}

// One colour channel of a 16- or 32-bit pixel: where its bits sit and how to widen them to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    unsigned shift = 0;
    std::uint32_t max = 0; // mask >> shift

    static Channel from(std::uint32_t mask) {
        Channel c;
        c.mask = mask;
        // A zero mask has no set bit, so the shift loop below would never find its end; max stays
        // 0 and the channel reads as 0. For 0x03E0 the loop stops at shift 5, giving max 31.
        if (mask == 0) return c;
        while (!((mask >> c.shift) & 1u)) ++c.shift;
        c.max = mask >> c.shift;
        return c;
    }
    std::uint8_t operator()(std::uint32_t pixel) const {
        if (max == 0) return 0;
        const std::uint64_t v = (pixel & mask) >> shift; // never above max
        if (max == 255) return std::uint8_t(v);
        // Scales with rounding to nearest: v = 16 with max = 31 gives (4080 + 15) / 31 = 132. The
        // product needs 64 bits because a mask may span all 32 bits of the pixel.
        return std::uint8_t((v * 255 + max / 2) / max);
    }
};

struct Layout {
    std::int32_t width = 0;
    std::int32_t height = 0; // rows, always positive here
    bool topDown = false;
    unsigned bitsPerPixel = 0;
    std::uint32_t masks[3] = {};       // red, green, blue, for 16 and 32 bits
    Channel channels[3] = {};          // the masks as shift and scale, built once
    std::uint8_t palette[256][3] = {}; // red, green, blue; unused entries stay black
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0; // bytes per stored row, padded to 4
};

bool depthAllowed(unsigned bpp, std::uint32_t compression) {
    switch (bpp) {
    case 1:
    case 4:
    case 8:
    case 24:
        return compression == biRgb; // run-length forms are refused
    case 16:
    case 32:
        return compression == biRgb || compression == biBitfields ||
               compression == biAlphaBitfields;
    default:
        return false;
    }
}

bool readLayout(const std::uint8_t* d, std::size_t n, Layout& out) {
    // Eighteen bytes cover both fields read next, the pixel offset at 10 and the header size at
    // 14; the rest of the header is checked once its size is known.
    if (n < fileHeaderSize + 4 || d[0] != 'B' || d[1] != 'M') return false;
    out.pixelOffset = u32(d + 10);
    const std::uint32_t headerSize = u32(d + 14);
    const std::uint8_t* h = d + fileHeaderSize;

    std::uint32_t compression = biRgb;
    std::uint32_t colorsUsed = 0;
    std::uint64_t paletteOffset = fileHeaderSize + std::uint64_t(headerSize);
    std::uint64_t paletteEntrySize = 4;
    unsigned planes = 0;
    std::int64_t height = 0;

    if (headerSize == 12) {
        if (n < fileHeaderSize + 12) return false;
        out.width = u16(h + 4);
        // The core header's height is unsigned, so such a file is never top-down.
        height = u16(h + 6);
        planes = u16(h + 8);
        out.bitsPerPixel = u16(h + 10);
        paletteEntrySize = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        if (n < fileHeaderSize + headerSize) return false;
        out.width = i32(h + 4);
        height = i32(h + 8);
        planes = u16(h + 12);
        out.bitsPerPixel = u16(h + 14);
        compression = u32(h + 16);
        colorsUsed = u32(h + 32);
        // Offset 40 serves every form: in the longer headers the masks are fields inside the
        // header, in the 40-byte one they are the bytes that follow it.
        const std::uint8_t* masks = h + 40;
        if (headerSize == 40 && (compression == biBitfields || compression == biAlphaBitfields)) {
            // The plain info header keeps its masks just after it, before any palette.
            const std::uint64_t maskBytes = compression == biBitfields ? 12 : 16;
            // Must pass before the masks are read, since the header check above ended at byte 40
            // of the header. The 16-byte form has a fourth mask, which is skipped and not read.
            if (paletteOffset + maskBytes > n) return false;
            paletteOffset += maskBytes;
        }
        if (compression == biBitfields || compression == biAlphaBitfields) {
            for (int i = 0; i < 3; ++i) out.masks[i] = u32(masks + 4 * i);
        }
    } else {
        return false;
    }

    if (planes != 1 || !depthAllowed(out.bitsPerPixel, compression)) return false;
    if (out.width <= 0 || out.width > maxBmpSide) return false;
    // height is 64 bits wide, so even the smallest 32-bit value can be compared and negated
    // without overflow.
    if (height == 0 || height < -maxBmpSide || height > maxBmpSide) return false;
    out.topDown = height < 0;
    out.height = std::int32_t(height < 0 ? -height : height);

    // Files without explicit masks get five bits per channel at 16 bits and one byte per channel
    // at 32. This has to happen before the channels are built from the masks.
    if (compression == biRgb) {
        if (out.bitsPerPixel == 16) {
            out.masks[0] = 0x7C00, out.masks[1] = 0x03E0, out.masks[2] = 0x001F;
        } else if (out.bitsPerPixel == 32) {
            out.masks[0] = 0xFF0000, out.masks[1] = 0x00FF00, out.masks[2] = 0x0000FF;
        }
    }
    for (int i = 0; i < 3; ++i) out.channels[i] = Channel::from(out.masks[i]);

    if (out.bitsPerPixel <= 8) {
        const std::uint64_t most = 1u << out.bitsPerPixel;
        // The clamp keeps writes inside the 256-entry palette: at 4 bits, a count of 0 or 1000
        // both become 16.
        const std::uint64_t entries = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
        if (paletteOffset + entries * paletteEntrySize > n) return false;
        const std::uint8_t* p = d + paletteOffset;
        for (std::uint64_t i = 0; i < entries; ++i, p += paletteEntrySize) {
            // Entries are stored blue, green, red, so the order is reversed here; a fourth byte,
            // when present, is ignored.
            out.palette[i][0] = p[2];
            out.palette[i][1] = p[1];
            out.palette[i][2] = p[0];
        }
    }

    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 words, so 16 bytes for 15 bytes of pixels.
    out.stride = (std::uint64_t(out.width) * out.bitsPerPixel + 31) / 32 * 4;
    if (out.pixelOffset < fileHeaderSize + headerSize || out.pixelOffset > n) return false;
    // The line above ensures the offset does not exceed n, so this subtraction cannot wrap. The
    // side limit keeps the product far below 64 bits.
    return out.stride * std::uint64_t(out.height) <= n - out.pixelOffset;
}

void decodeRow(const Layout& l, const std::uint8_t* src, std::uint8_t* dst) {
    const std::int32_t w = l.width;
    switch (l.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        const unsigned bpp = l.bitsPerPixel;
        const unsigned perByte = 8 / bpp;
        const unsigned valueMask = (1u << bpp) - 1;
        for (std::int32_t x = 0; x < w; ++x, dst += 3) {
            const unsigned slot = unsigned(x) % perByte;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 is slot 1 of byte 1,
            // shifted by 8 - 4 * 2 = 0, the low half.
            const unsigned index = (src[x / perByte] >> (8 - bpp * (slot + 1))) & valueMask;
            std::memcpy(dst, l.palette[index], 3);
        }
        break;
    }
    case 24:
        for (std::int32_t x = 0; x < w; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
        break;
    case 16:
    case 32: {
        const Channel& r = l.channels[0];
        const Channel& g = l.channels[1];
        const Channel& b = l.channels[2];
        const unsigned bytes = l.bitsPerPixel / 8;
        for (std::int32_t x = 0; x < w; ++x, src += bytes, dst += 3) {
            const std::uint32_t v = bytes == 2 ? u16(src) : u32(src);
            dst[0] = r(v);
            dst[1] = g(v);
            dst[2] = b(v);
        }
        break;
    }
    }
}

} // namespace

ImageRGB* decodeBmp(const std::uint8_t* data, std::size_t size) {
    if (!data) return nullptr;
    Layout l;
    if (!readLayout(data, size, l)) return nullptr;

    const std::size_t rowBytes = std::size_t(l.width) * 3;
    auto* image = static_cast<ImageRGB*>(std::malloc(sizeof(ImageRGB)));
    if (!image) return nullptr;
    // malloc runs no member initialisers, so all three fields have to be set by hand before the
    // picture is returned.
    image->width = l.width;
    image->height = l.height;
    image->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * std::size_t(l.height)));
    if (!image->pixels) {
        std::free(image);
        return nullptr;
    }
    const std::uint8_t* src = data + l.pixelOffset;
    for (std::int32_t row = 0; row < l.height; ++row, src += l.stride) {
        // Output rows run bottom to top, so the first stored row of a top-down file goes to the
        // last output row, height - 1.
        const std::int32_t bottomUp = l.topDown ? l.height - 1 - row : row;
        decodeRow(l, src, image->pixels + std::size_t(bottomUp) * rowBytes);
    }
    return image;
}
