// Lays out BMP files field by field, little-endian, rows padded to four bytes.
#include "bmp_writer.h"

#include <cstdio>

namespace pictures {

namespace {

// Values for the header's compression field: no masks, three colour masks, or three colour masks
// followed by an alpha mask.
constexpr std::uint32_t biRgb = 0, biBitfields = 3, biAlphaBitfields = 6;

// Neither helper grows the vector, so encodeBmp sizes the whole file before the first call.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
}
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}

// A mask must be one unbroken run of set bits.
bool isRun(std::uint32_t mask) {
    // Zero has to leave here, because the shift loop below would never find a set bit.
    if (mask == 0) return false;
    while (!(mask & 1u)) mask >>= 1;
    // The mask now starts at bit 0, so adding 1 to an unbroken run carries past all of it: 0x1F &
    // 0x20 is 0, while 0x5 & 0x6 leaves 4 and fails. A full 32-bit mask wraps to 0 and passes.
    return (mask & (mask + 1)) == 0;
}

// An 8-bit value placed into the bits of a mask, rounded to the mask's precision.
std::uint32_t packChannel(std::uint8_t value, std::uint32_t mask) {
    // The mask must not be zero, or this search has no end; consistent() has refused such masks by
    // now.
    unsigned shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    // 64 bits keep value * max from overflowing under a wide mask. Example: value 128 with mask
    // 0x03E0 gives shift 5 and max 31, then (128 * 31 + 127) / 255 = 16, stored as 0x200.
    const std::uint64_t max = mask >> shift;
    return std::uint32_t((value * max + 127) / 255) << shift;
}

// Compares squared RGB distances. The strict test keeps the lowest index on a tie, and -1 marks
// that no entry has been measured yet.
std::size_t nearestEntry(const std::vector<Rgb>& palette, Rgb c) {
    std::size_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = long(palette[i].r) - c.r, dg = long(palette[i].g) - c.g,
                   db = long(palette[i].b) - c.b;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

// The gate for encodeBmp, whose offsets, shifts and palette lookups rely on what is refused here.
bool consistent(const Raster& picture, const BmpFormat& f) {
    const int h = f.headerSize;
    if (h != 12 && h != 40 && h != 52 && h != 56 && h != 108 && h != 124) return false;
    if (picture.width <= 0 || picture.height <= 0) return false;
    const int bpp = f.bitsPerPixel;
    // The core header has 16-bit sizes without a sign and no compression field, hence no top-down
    // rows, no masks and a limit of 65535 per side.
    if (h == 12) {
        if (f.topDown || bpp == 16 || bpp == 32 || f.bitfields) return false;
        if (picture.width > 0xFFFF || picture.height > 0xFFFF) return false;
    }
    switch (bpp) {
    case 1:
    case 4:
    case 8:
        return !f.bitfields && !f.palette.empty() && f.palette.size() <= (1u << bpp);
    case 24:
        return !f.bitfields;
    case 16:
    case 32:
        if (!f.bitfields) return true;
        for (std::uint32_t m : f.masks)
            if (!isRun(m)) return false;
        // A 52-byte header ends at file offset 66, exactly where the alpha mask would go, so it
        // has no room for one.
        if (f.alphaMask != 0 && (!isRun(f.alphaMask) || h == 52)) return false;
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<std::uint8_t> encodeBmp(const Raster& picture, const BmpFormat& f) {
    if (!consistent(picture, f)) return {};
    const int bpp = f.bitsPerPixel;
    const bool core = f.headerSize == 12;
    const bool alphaAfterHeader = f.bitfields && f.alphaMask != 0 && f.headerSize == 40;
    const std::uint32_t compression =
        !f.bitfields ? biRgb : (alphaAfterHeader ? biAlphaBitfields : biBitfields);
    // Only the 40-byte header needs extra room for masks; the longer ones already contain those
    // fields.
    const std::size_t maskBytes =
        f.headerSize == 40 && f.bitfields ? (alphaAfterHeader ? 16 : 12) : 0;
    // The core header cannot state a palette length, so its table is always full: 16 entries at 4
    // bits, even if the palette holds 5.
    const std::size_t paletteEntries = bpp <= 8 ? (core ? (1u << bpp) : f.palette.size()) : 0;
    const std::size_t paletteBytes = paletteEntries * (core ? 3 : 4);
    const std::size_t pixelOffset = 14 + f.headerSize + maskBytes + paletteBytes;
    // Rounds the row's bits up to whole 32-bit words. Five pixels at 24 bits are 120 bits, (120 +
    // 31) / 32 = 4 words, so 16 bytes with one of padding.
    const std::size_t stride = (std::size_t(picture.width) * bpp + 31) / 32 * 4;
    const std::size_t fileSize = pixelOffset + stride * std::size_t(picture.height);

    // The zero fill matters: row padding, reserved fields and each fourth palette byte are never
    // written later, and palette pixels are ORed into place.
    std::vector<std::uint8_t> out(fileSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, std::uint32_t(fileSize));
    put32(out, 10, std::uint32_t(pixelOffset));
    put32(out, 14, std::uint32_t(f.headerSize));
    if (core) {
        put16(out, 18, std::uint32_t(picture.width));
        put16(out, 20, std::uint32_t(picture.height));
        put16(out, 22, 1);
        put16(out, 24, std::uint32_t(bpp));
    } else {
        put32(out, 18, std::uint32_t(picture.width));
        // A negative height is how the format marks rows stored from the top.
        put32(out, 22, std::uint32_t(f.topDown ? -picture.height : picture.height));
        put16(out, 26, 1);
        put16(out, 28, std::uint32_t(bpp));
        put32(out, 30, compression);
        put32(out, 34, std::uint32_t(stride * std::size_t(picture.height)));
        put32(out, 38, 2835); // 72 dpi
        put32(out, 42, 2835);
        put32(out, 46, std::uint32_t(paletteEntries));
        if (f.bitfields) {
            const std::size_t at = 14 + 40; // inside the longer headers, else just after the header
            for (int i = 0; i < 3; ++i) put32(out, at + 4 * i, f.masks[i]);
            if (f.alphaMask != 0) put32(out, at + 12, f.alphaMask);
        }
        if (f.headerSize >= 108) put32(out, 14 + 56, 0x73524742); // 'sRGB' colour space
        if (f.headerSize == 124) put32(out, 14 + 108, 4);         // LCS_GM_IMAGES
    }

    std::size_t at = 14 + f.headerSize + maskBytes;
    for (std::size_t i = 0; i < paletteEntries; ++i, at += core ? 3 : 4) {
        // Entries past the given palette, which occur only in the full core table, get the default
        // colour. Pixels never refer to them, since nearestEntry searches the given palette alone.
        const Rgb c = i < f.palette.size() ? f.palette[i] : Rgb{};
        out[at] = c.b;
        out[at + 1] = c.g;
        out[at + 2] = c.r;
    }

    // The implicit layouts go through the same packing as explicit masks; these defaults are
    // 5-5-5, replaced for 32 bits or by the caller's own masks.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    if (f.bitfields) masks[0] = f.masks[0], masks[1] = f.masks[1], masks[2] = f.masks[2];
    // ORing the whole alpha mask into a pixel sets all its alpha bits, which means opaque.
    const std::uint32_t alpha = f.bitfields ? f.alphaMask : 0;

    for (int row = 0; row < picture.height; ++row) {
        // Raster row 0 is the bottom one, matching the usual BMP order. Top-down files flip it:
        // with height 3, the first stored row is y = 2.
        const int y = f.topDown ? picture.height - 1 - row : row;
        std::uint8_t* dst = &out[pixelOffset + std::size_t(row) * stride];
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.get(x, y);
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                const unsigned perByte = 8 / unsigned(bpp);
                const unsigned slot = unsigned(x) % perByte;
                const auto index = unsigned(nearestEntry(f.palette, c));
                // The leftmost pixel takes the highest bits. At 4 bits, x = 2 has slot 0 and
                // shifts by 4, while x = 3 has slot 1 and shifts by 0, both in byte 1.
                dst[unsigned(x) / perByte] |= std::uint8_t(index << (8 - bpp * int(slot + 1)));
                break;
            }
            case 24:
                dst[x * 3] = c.b, dst[x * 3 + 1] = c.g, dst[x * 3 + 2] = c.r;
                break;
            default: {
                const std::uint32_t v = packChannel(c.r, masks[0]) | packChannel(c.g, masks[1]) |
                                        packChannel(c.b, masks[2]) | alpha;
                const int bytes = bpp / 8;
                for (int i = 0; i < bytes; ++i) dst[x * bytes + i] = std::uint8_t(v >> (8 * i));
            }
            }
        }
    }
    return out;
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered bytes.
    return std::fclose(file) == 0 && written;
}

bool writeBmp(const std::string& path, const Raster& picture, const BmpFormat& format) {
    const std::vector<std::uint8_t> bytes = encodeBmp(picture, format);
    // An empty encoding means a refused format, and then the path is not touched.
    return !bytes.empty() && writeBytes(path, bytes);
}

} // namespace pictures
