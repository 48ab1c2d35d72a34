// A model file posed by the games' own code, for tests that compare conversions: every vertex of
// body 0 at a sequence's frame, in model space; and how far apart two such vertex sets lie.
#pragma once

#include "bone_vertices.h"
#include "scratch.h"

#include "studio/mesh_prepare.h"
#include "studio/model_files.h"
#include "studio/pose.h"
#include "studio/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace posedmodel {

// The sequence count of the model, and its vertices posed at (sequence, frame); empty (with a test
// failure) when the file does not load.
struct Posed {
    int sequences = 0;
    std::vector<int> frames;  // per sequence
    std::vector<float> rates; // per sequence, frames per second
    std::vector<Vec3> vertices;
};

inline Posed pose(const std::string& path, int sequence, int frame) {
    Posed out;
    ModelInstance instance;
    const testsupport::Bytes main = testsupport::readBytes(path);
    if (const auto problem = loadModelFromBytes(instance, main, {}, {}, nameTexturesWithoutGl)) {
        ADD_FAILURE() << path << ": " << problem->reason;
        return out;
    }
    out.sequences = instance.header().sequenceCount;
    for (int s = 0; s < out.sequences; ++s) {
        const auto* record =
            recordAt<SequenceRecord>(instance.modelData, instance.header().sequenceOffset, s);
        out.frames.push_back(record->frameCount);
        out.rates.push_back(record->framesPerSecond);
    }
    // Controllers and mouth at 0, as the games start them.
    for (int slot = 0; slot < 4; ++slot) instance.setControllerValue(slot, 0.0f);
    instance.setMouthValue(0.0f);
    instance.selectSequence(std::min(sequence, out.sequences - 1));
    instance.blendBytes[0] = instance.blendBytes[1] = 0;
    instance.frame = float(frame);
    setupBones(instance);
    out.vertices = testsupport::boneVertices(instance);
    return out;
}

// The largest distance from a vertex of either set to the nearest of the other (Hausdorff),
// searched on a grid of cells `reach` wide: any distance past reach is reported as at least reach.
inline double apart(const std::vector<Vec3>& a, const std::vector<Vec3>& b, double reach) {
    const auto oneWay = [reach](const std::vector<Vec3>& from, const std::vector<Vec3>& to) {
        std::map<std::tuple<long, long, long>, std::vector<Vec3>> grid;
        const auto cell = [reach](double v) { return long(std::floor(v / reach)); };
        for (const Vec3& p : to) grid[{cell(p.x), cell(p.y), cell(p.z)}].push_back(p);
        double worst = 0;
        for (const Vec3& p : from) {
            double best = reach;
            for (long dx = -1; dx <= 1; ++dx)
                for (long dy = -1; dy <= 1; ++dy)
                    for (long dz = -1; dz <= 1; ++dz) {
                        const auto it = grid.find({cell(p.x) + dx, cell(p.y) + dy, cell(p.z) + dz});
                        if (it == grid.end()) continue;
                        for (const Vec3& q : it->second)
                            best =
                                std::min(best, double(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z)));
                    }
            worst = std::max(worst, best);
        }
        return worst;
    };
    return std::max(oneWay(a, b), oneWay(b, a));
}

} // namespace posedmodel
