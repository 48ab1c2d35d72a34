// Where each part of the character lies in its textures: skin slots, texture sizes and regions.
//
// The geometry maps its lofts onto these regions and the texture painters paint the same regions,
// so both sides read their coordinates from here.
#pragma once

#include "tools/character/mesh_builder.h"

namespace character {

enum Slot : int {
    FaceSlot,     // skin, eyes, ears, nose; 120 x 96, not a power of two
    JacketSlot,   // torso, sleeves, scarf
    TrousersSlot, // hips and legs
    GearSlot,     // boots, gloves, backpack, bedroll, straps, pennant
    HelmetSlot,   // dome and brim
    ChromeSlot,   // polished metal: lamp housing and antenna (chrome-mapped)
    LampSlot,     // the lamp's glass (flat-shaded, so it looks lit from inside)
    HairSlot,     // the bare head's hair
    SlotCount
};

struct TextureSize {
    int width, height;
};
inline constexpr TextureSize textureSizes[SlotCount] = {
    {120, 96}, {128, 128}, {128, 64}, {128, 128}, {64, 64}, {64, 64}, {16, 16}, {64, 32}};

namespace regions {
inline constexpr Region head{FaceSlot, 0, 0, 120, 80};
inline constexpr Region neck{FaceSlot, 0, 80, 48, 96};
inline constexpr Region ear{FaceSlot, 48, 80, 72, 96};
inline constexpr Region nose{FaceSlot, 72, 80, 96, 96};
inline constexpr Region eye{FaceSlot, 96, 80, 120, 96};

inline constexpr Region torso{JacketSlot, 0, 0, 128, 72};
inline constexpr Region sleeve{JacketSlot, 0, 72, 64, 128};
inline constexpr Region scarf{JacketSlot, 64, 72, 128, 88};
inline constexpr Region scarfTail{JacketSlot, 64, 88, 128, 112};
inline constexpr Region torsoCap{JacketSlot, 64, 112, 128, 128};

inline constexpr Region leg{TrousersSlot, 0, 0, 64, 64};
inline constexpr Region hips{TrousersSlot, 64, 0, 128, 48};
inline constexpr Region trousersCap{TrousersSlot, 64, 48, 128, 64};

inline constexpr Region bootShaft{GearSlot, 0, 0, 48, 24};
inline constexpr Region bootFoot{GearSlot, 48, 0, 96, 24};
inline constexpr Region sole{GearSlot, 96, 0, 128, 24};
inline constexpr Region glove{GearSlot, 0, 24, 32, 48};
inline constexpr Region fingers{GearSlot, 32, 24, 64, 48};
inline constexpr Region thumb{GearSlot, 64, 24, 80, 48};
inline constexpr Region pennant{GearSlot, 80, 24, 128, 48};
inline constexpr Region pack{GearSlot, 0, 48, 96, 96};
inline constexpr Region packLid{GearSlot, 96, 48, 128, 72};
inline constexpr Region pocket{GearSlot, 96, 72, 128, 96};
inline constexpr Region bedroll{GearSlot, 0, 96, 64, 128};
inline constexpr Region bedrollEnd{GearSlot, 64, 96, 96, 128};
inline constexpr Region strap{GearSlot, 96, 96, 128, 128};

inline constexpr Region dome{HelmetSlot, 0, 0, 64, 40};
inline constexpr Region brim{HelmetSlot, 0, 40, 64, 64};

inline constexpr Region chrome{ChromeSlot, 0, 0, 64, 64};
inline constexpr Region lens{LampSlot, 0, 0, 16, 16};
inline constexpr Region hair{HairSlot, 0, 0, 64, 32};
} // namespace regions

} // namespace character
