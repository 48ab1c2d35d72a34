// Converted model against the glTF reference.
#include "pose_comparison.h"

#include "bone_vertices.h"

#include "studio/math.h"
#include "studio/mesh_prepare.h"
#include "studio/model_files.h"
#include "studio/model_instance.h"
#include "studio/pose.h"
#include "studio/records.h"
#include "studio/texture_upload.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

namespace gltfreference {

namespace {

struct Frame {
    int sequence, frame, animation;
    double time;
};

std::vector<Point> modelPose(ModelInstance& instance, int sequence, int frame) {
    instance.selectSequence(sequence);
    instance.blendBytes[0] = instance.blendBytes[1] = 0;
    instance.frame = float(frame);
    setupBones(instance);
    std::vector<Point> out;
    for (const Vec3& v : testsupport::boneVertices(instance)) out.push_back({v.x, v.y, v.z});
    return out;
}

double distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PoseComparison comparePoses(const tinygltf::Model& gltf, std::span<const std::uint8_t> modelFile,
                            double scale, int framesPerSequence) {
    PoseComparison result;
    ModelInstance instance;
    if (const auto problem = loadModelFromBytes(instance, modelFile, {}, {}, nameTexturesWithoutGl))
        throw std::runtime_error("the model does not load: " + problem->reason);
    // As the games start it: every controller and the mouth at 0.
    for (int slot = 0; slot < 4; ++slot) instance.setControllerValue(slot, 0.0f);
    instance.setMouthValue(0.0f);
    const SkinnedScene scene(gltf);
    const auto toModel = [&](std::vector<Point> points) {
        for (Point& p : points) {
            p = toModelAxes(p);
            for (double& c : p) c *= scale;
        }
        return points;
    };

    const std::vector<Point> rest = toModel(scene.pose(-1, 0, Weights::all));
    double low = INFINITY, high = -INFINITY;
    for (const Point& p : rest) low = std::min(low, p[2]), high = std::max(high, p[2]);
    result.height = high - low;
    result.referenceVertices = rest.size();

    // The frames to compare: each sequence named after an animation, at its stored frames.
    std::vector<Frame> frames;
    const ModelHeader& header = instance.header();
    std::vector<bool> held(std::size_t(scene.animations()), false);
    for (int s = 0; s < header.sequenceCount; ++s) {
        const auto& seq = *recordAt<SequenceRecord>(instance.modelData, header.sequenceOffset, s);
        const std::string name(seq.name, strnlen(seq.name, sizeof seq.name));
        int animation = -1;
        for (int a = 0; a < scene.animations() && animation < 0; ++a)
            if (scene.animationName(a).substr(0, 31) == name) animation = a;
        if (animation < 0) continue;
        held[std::size_t(animation)] = true;
        ++result.sequencesCompared;
        const int count = std::max(seq.frameCount, 1);
        const int shown = std::min(count, framesPerSequence);
        for (int i = 0; i < shown; ++i) {
            const int k = shown > 1 ? int(std::lround(double(i) * (count - 1) / (shown - 1))) : 0;
            frames.push_back(
                {s, k, animation, scene.firstKey(animation) + k / double(seq.framesPerSecond)});
        }
    }
    for (int a = 0; a < scene.animations(); ++a)
        if (!held[std::size_t(a)]) result.animationsMissing.push_back(scene.animationName(a));
    if (frames.empty()) frames.push_back({0, 0, -1, 0});
    result.framesCompared = int(frames.size());

    std::vector<std::vector<Point>> model, all, heaviest;
    for (const Frame& f : frames) {
        model.push_back(modelPose(instance, f.sequence, f.frame));
        all.push_back(toModel(scene.pose(f.animation, f.time, Weights::all)));
        heaviest.push_back(toModel(scene.pose(f.animation, f.time, Weights::heaviest)));
    }
    result.modelVertices = model[0].size();

    // glTF vertices by their place in the first frame, in cells of the search radius.
    const double radius = std::max(result.height * 0.01, 1e-6);
    const auto cellOf = [&](const Point& p) {
        return std::array<long, 3>{long(std::floor(p[0] / radius)), long(std::floor(p[1] / radius)),
                                   long(std::floor(p[2] / radius))};
    };
    struct CellHash {
        std::size_t operator()(const std::array<long, 3>& c) const {
            return std::size_t(c[0] * 73856093L ^ c[1] * 19349663L ^ c[2] * 83492791L);
        }
    };
    std::unordered_map<std::array<long, 3>, std::vector<std::size_t>, CellHash> cells;
    for (std::size_t v = 0; v < all[0].size(); ++v) cells[cellOf(all[0][v])].push_back(v);

    for (std::size_t i = 0; i < result.modelVertices; ++i) {
        const auto c = cellOf(model[0][i]);
        double best = INFINITY;
        std::size_t bestVertex = 0;
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -1; dz <= 1; ++dz) {
                    const auto it = cells.find({c[0] + dx, c[1] + dy, c[2] + dz});
                    if (it == cells.end()) continue;
                    for (std::size_t v : it->second) {
                        double d = 0;
                        for (std::size_t f = 0; f < frames.size() && d < best; ++f)
                            d = std::max(d, distance(model[f][i], all[f][v]));
                        if (d < best) best = d, bestVertex = v;
                    }
                }
        std::size_t worstFrame = 0;
        double worst = 0, worstHeaviest = 0;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            // No glTF vertex near it at all: counted as off by the search radius everywhere.
            const double d =
                std::isfinite(best) ? distance(model[f][i], all[f][bestVertex]) : radius;
            if (d > worst) worst = d, worstFrame = f;
            if (std::isfinite(best))
                worstHeaviest =
                    std::max(worstHeaviest, distance(model[f][i], heaviest[f][bestVertex]));
            if (frames[f].animation >= 0) {
                double& bySequence =
                    result.worstBySequence[scene.animationName(frames[f].animation)];
                bySequence = std::max(bySequence, d);
            }
        }
        result.unpaired += !std::isfinite(best);
        result.worstHeaviestJoint = std::max(result.worstHeaviestJoint, worstHeaviest);
        if (worst > result.worst) {
            result.worst = worst;
            const Frame& f = frames[worstFrame];
            result.worstAt =
                (f.animation >= 0 ? "sequence \"" + scene.animationName(f.animation) + "\""
                                  : "rest") +
                " frame " + std::to_string(f.frame);
        }
    }

    // The other way: glTF vertices with no model vertex within half a percent of the height in the
    // first frame (what was dropped or, after simplification, merged).
    std::unordered_map<std::array<long, 3>, std::vector<std::size_t>, CellHash> modelCells;
    for (std::size_t i = 0; i < model[0].size(); ++i) modelCells[cellOf(model[0][i])].push_back(i);
    for (std::size_t v = 0; v < all[0].size(); ++v) {
        const auto c = cellOf(all[0][v]);
        bool near = false;
        for (long dx = -1; dx <= 1 && !near; ++dx)
            for (long dy = -1; dy <= 1 && !near; ++dy)
                for (long dz = -1; dz <= 1 && !near; ++dz) {
                    const auto it = modelCells.find({c[0] + dx, c[1] + dy, c[2] + dz});
                    if (it == modelCells.end()) continue;
                    for (std::size_t i : it->second)
                        if (distance(model[0][i], all[0][v]) <= 0.005 * result.height) {
                            near = true;
                            break;
                        }
                }
        result.uncovered += !near;
    }
    return result;
}

} // namespace gltfreference
