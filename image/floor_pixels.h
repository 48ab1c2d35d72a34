// Makes the floor picture's samples fit an RGB upload. Pure computation, no GL.
//
// The JPEG reader hands back one byte per pixel for a greyscale picture and three for a colour one,
// while the texture upload always reads width * height * 3 bytes.
#pragma once

#include <vector>

// The RGB bytes to upload for a picture of the given component count: the samples themselves when
// they are RGB already; for a grey picture, `widened` filled with each grey byte repeated three
// times. Null for any other component count or a non-positive size.
const unsigned char* floorPixelsAsRgb(const unsigned char* samples, int width, int height,
                                      int components, std::vector<unsigned char>& widened);
