// Our BMP reader: Windows bitmap files of the forms paint programs write, as RGB rows.
//
// Accepted: the 12-byte core header and the 40-byte info header with its longer versions (52, 56,
// 108, 124 bytes); 1-, 4- and 8-bit palettised pixels; 24-bit; 16- and 32-bit with the default
// layouts or with BI_BITFIELDS / BI_ALPHABITFIELDS masks; bottom-up and top-down files. Refused:
// run-length and embedded JPEG/PNG compression, and pictures larger than maxBmpSide on a side.
// Alpha is dropped. The result is always bottom row first, whatever order the file stores.
//
// Every file is treated as hostile: sizes, offsets and products are checked before use, and a
// refused or damaged file gives null. Nothing is printed.
#pragma once

#include "image/image_rgb.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t maxBmpSide = 16384;

// Decodes a whole BMP file held in memory; null when the bytes are not a BMP this reader takes.
ImageRGB* decodeBmp(const std::uint8_t* data, std::size_t size);

// Reads the named file and decodes it; null for a null name, a file that cannot be opened or read,
// or anything decodeBmp refuses.
ImageRGB* loadBmpImage(const char* name);
