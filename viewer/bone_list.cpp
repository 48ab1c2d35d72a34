/*
 * Turns a model's bone records into rows, moves a selection through them, formats the visible part
 * as text and reads one bone's frame. boneRows takes the records from the model data and passes
 * each name through printableName; boneListLines then works on those rows alone. boneAxes reads
 * the shared boneTransforms instead, so the pose must be set up before it is called.
 */
#include "viewer/bone_list.h"

#include "studio/pose.h"
#include "studio/records.h"
#include "viewer/sequence_list.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace viewer {

std::string printableName(const char* field, std::size_t size) {
    // A name that fills its field has no NUL, so the search stops at size and the whole field is
    // taken.
    const void* end = std::memchr(field, 0, size);
    const std::size_t length = end ? std::size_t(static_cast<const char*>(end) - field) : size;
    for (std::size_t i = 0; i < length; ++i)
        if (field[i] < 0x20 || field[i] > 0x7E) return "";
    return std::string(field, length);
}

std::vector<BoneRow> boneRows(const ModelInstance& instance) {
    const ModelHeader& h = instance.header();
    std::vector<BoneRow> rows;
    for (int b = 0; b < h.boneCount; ++b) {
        const auto* bone = recordAt<BoneRecord>(instance.modelData, h.boneOffset, b);
        rows.push_back({b, printableName(bone->name, sizeof bone->name), bone->parentBone});
    }
    return rows;
}

int stepBone(int selected, int count, int direction) {
    if (count <= 0) return -1;
    if (selected < 0 || selected >= count) return direction >= 0 ? 0 : count - 1;
    // The remainder of a negative number is negative in C++, hence the second + count: from 0 of 5
    // down, -1 becomes 4.
    return ((selected + direction) % count + count) % count;
}

std::vector<std::string> boneListLines(const std::vector<BoneRow>& rows, int selected,
                                       int visible) {
    std::vector<std::string> lines;
    lines.push_back("bones " + std::to_string(rows.size()) + "   < / > select");
    lines.push_back("    #  name                     parent");
    const int first = firstVisibleRow(int(rows.size()), selected, visible);
    // A negative visible counts as 0, which keeps last from falling below first.
    const int last = std::min(int(rows.size()), first + std::max(visible, 0));
    char text[96];
    for (int i = first; i < last; ++i) {
        const BoneRow& r = rows[std::size_t(i)];
        const std::string parent = r.parent < 0 ? "root" : std::to_string(r.parent);
        // The name is padded and cut to exactly 24 characters, which keeps the parent column
        // aligned and the line within text.
        std::snprintf(text, sizeof text, "%s %3d  %-24.24s %s", i == selected ? ">" : " ", r.index,
                      r.name.empty() ? "-" : r.name.c_str(), parent.c_str());
        lines.push_back(text);
    }
    if (last < int(rows.size()) || first > 0)
        lines.push_back("  (" + std::to_string(first) + "-" + std::to_string(last - 1) + " of " +
                        std::to_string(rows.size()) + ")");
    return lines;
}

BoneAxes boneAxes(int bone) {
    const Mat3x4& m = boneTransforms[bone];
    BoneAxes a;
    a.origin = {m.m[0][3], m.m[1][3], m.m[2][3]};
    for (int k = 0; k < 3; ++k) {
        Vec3 v{m.m[0][k], m.m[1][k], m.m[2][k]};
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // The columns hold the axes and may carry scale; a zero column stays zero rather than
        // being divided by 0.
        if (length > 0) v = {v.x / length, v.y / length, v.z / length};
        a.axis[k] = v;
    }
    return a;
}

} // namespace viewer
