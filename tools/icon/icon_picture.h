// The programs' icon: a corner of the game's maze seen from above, brick walls on a flagstone
// floor, with the character's heading arrow, on a rounded square. Drawn with our own materials;
// every size is drawn on its own (not scaled from another) so the small ones stay sharp.
#pragma once

#include <cstdint>
#include <vector>

namespace icon {

// size x size RGBA pixels, top row first; the corners outside the rounded square are transparent.
std::vector<std::uint8_t> drawIcon(int size);

} // namespace icon
