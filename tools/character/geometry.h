// The default character's shape: the body, the two packs and the two heads (with helmet and
// bare-headed), built as lofts in the rest pose (mesh_builder.h) on the regions of layout.h.
#pragma once

#include "tools/modelwriter/model_writer.h"

namespace character {

mdl::BodyPartDesc buildBodyPart();
// Submodel 0 is the expedition pack (bedroll, side pockets, radio antenna), submodel 1 the pack
// alone; the body number's second bit chooses (body divisor 2).
mdl::BodyPartDesc buildPackPart();
// Submodel 0 wears the helmet with its lamp; submodel 1 shows the hair.
mdl::BodyPartDesc buildHeadPart();

} // namespace character
