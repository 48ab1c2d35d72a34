// The bone list panel and the selected bone: one row per bone (index, the stored name when it is
// printable, parent), the bone the step keys select, and where the selected bone and its axes lie
// in the last pose.
#pragma once

#include "studio/math.h"
#include "studio/model_instance.h"

#include <string>
#include <vector>

namespace viewer {

struct BoneRow {
    int index = 0;
    std::string name; // empty when the stored name is not printable text
    int parent = -1;
};
std::vector<BoneRow> boneRows(const ModelInstance& instance);

// The name up to the first NUL when every character before it is printable ASCII; "" otherwise.
std::string printableName(const char* field, std::size_t size);

// The next (+1) or previous (-1) bone of `count`, wrapping; from none (-1) the first or the last.
int stepBone(int selected, int count, int direction);

// The panel's lines: a title, then the visible rows with the selected one marked by '>'.
std::vector<std::string> boneListLines(const std::vector<BoneRow>& rows, int selected, int visible);

struct BoneAxes {
    Vec3 origin;  // model space
    Vec3 axis[3]; // the bone's x, y and z axes, unit length, in model space
};
// The bone's frame in the last pose (boneTransforms).
BoneAxes boneAxes(int bone);

} // namespace viewer
