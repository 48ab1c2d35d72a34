// Checks a model description before the writer lays it out.
//
// The writer only produces files a loader can trust, so a description with wrong array sizes,
// channel lengths that disagree with the frame count, out-of-range indices or names too long for
// their fields is refused with a std::runtime_error naming the model, the element and the fault.
// Capacities of the renderer (bone count, vertices per submodel, ...) are not checked here: tests
// of the loader write such models on purpose.
#pragma once

#include "tools/modelwriter/model_writer.h"

#include <vector>

namespace mdl {

// The skin table the description asks for: its own rows, or, when it gives none, one family whose
// slot i shows texture i.
std::vector<std::vector<int>> effectiveSkinFamilies(const ModelDesc& model);

// Throws std::runtime_error describing the first fault found.
void checkModelDesc(const ModelDesc& model);

} // namespace mdl
