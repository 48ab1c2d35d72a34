// The model the viewer's frame-rate benchmark plays: heavy_model.h's skeleton and animation at the
// format's capacities (128 bones, four blend sets), with each of the four body parts' 2048 vertices
// laid out as a closed sleeve of rings, each ring on one bone, so its triangles have the sizes of a
// real figure's. heavyModel() hangs every vertex on a bone far from its strip neighbours, which is
// right for timing the CPU work but gives triangles across the whole picture, a fill-rate test.
#pragma once

#include "tools/modelwriter/model_writer.h"

mdl::ModelDesc viewerHeavyModel();
