// Our JPEG reader on libjpeg (API 62): a file or a memory block in, rows of 8-bit samples out.
//
// The buffer holds height rows of width * components bytes, tightly packed, top row first: red,
// green, blue for a colour picture, one grey byte for a greyscale one. It comes from malloc and
// belongs to the caller. Fatal decoder errors come back through a non-local jump into the reader
// and give 0; the reader prints nothing of its own (libjpeg still reports recoverable warnings
// such as a truncated scan on stderr, its standard handling).
#pragma once

#include <cstddef>

// Pictures wider or taller than this are refused before any pixel memory is taken: a few bytes of
// hostile header could otherwise ask for gigabytes.
inline constexpr int maxJpegSide = 16384;

// Reads the named file. Returns 1 and fills the four out-parameters on success. Returns 0 on any
// failure: a file that cannot be opened leaves all four untouched; after a decoder failure the
// counts may have been written but *pixels is left as it was or set to null, never to freed memory.
int loadJpegImage(const char* name, unsigned char** pixels, int* width, int* height,
                  int* components);

// The same for a JPEG held in memory.
int decodeJpegMemory(const unsigned char* data, std::size_t size, unsigned char** pixels,
                     int* width, int* height, int* components);
