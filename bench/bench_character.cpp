// The CPU work of one character draw (pose, light set-up, and the vertex and normal step of every
// body part's submodel) against a floor of the bare arithmetic such a draw cannot avoid: one
// quaternion-to-matrix per bone, one 3x4 transform per vertex and one dot product per normal,
// written as plain loops over the same file data. Measured on the default character (walking) and
// on the heavy model at the format's capacities (4-way blend); the frame moves on every draw, as it
// does in the game, so nothing can be carried over from the previous draw.
#include "comparison_reporter.h"
#include "heavy_model.h"

#include "studio/lighting.h"
#include "studio/mesh_prepare.h"
#include "studio/model_files.h"
#include "studio/pose.h"
#include "studio/texture_upload.h"
#include "tools/character/character.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int walkSequence = 3;
// About a third of a frame per draw: the fraction s changes from draw to draw.
constexpr float secondsPerDraw = 0.037f;

std::unique_ptr<ModelInstance> loadInstance(const mdl::ModelDesc& description) {
    auto instance = std::make_unique<ModelInstance>();
    const mdl::ModelFiles files = mdl::writeModel(description);
    if (const auto problem = loadModelFromBytes(*instance, files.main, files.texture, files.groups,
                                                nameTexturesWithoutGl)) {
        std::fprintf(stderr, "%s refused: %s\n", description.name.c_str(), problem->reason.c_str());
        std::exit(1);
    }
    return instance;
}

ModelInstance& defaultCharacter() {
    static const std::unique_ptr<ModelInstance> instance = [] {
        auto made = loadInstance(buildDefaultCharacter());
        made->selectSequence(walkSequence);
        return made;
    }();
    return *instance;
}

ModelInstance& heavyInstance() {
    static const std::unique_ptr<ModelInstance> instance = [] {
        auto made = loadInstance(heavyModel());
        made->frame = 2.3f;
        made->blendBytes[0] = 100;
        made->blendBytes[1] = 180;
        return made;
    }();
    return *instance;
}

// What drawModel does on the CPU, without the GL calls.
void drawCpuWork(ModelInstance& instance) {
    ++drawCounter;
    setupBones(instance);
    setupLighting(instance);
    for (int part = 0; part < instance.header().bodyPartCount; ++part) {
        selectSubModel(instance, part);
        prepareSubModel(instance);
    }
}

void characterDraw(benchmark::State& state, ModelInstance& instance) {
    for (auto _ : state) {
        instance.stepFrame(secondsPerDraw);
        drawCpuWork(instance);
        benchmark::DoNotOptimize(transformedVertices);
        benchmark::DoNotOptimize(normalColours);
        benchmark::DoNotOptimize(chromeCoords);
        benchmark::ClobberMemory();
    }
}

// The pose alone (decoding, interpolation, blending, the bone chain), to show its share of a draw.
void poseOnly(benchmark::State& state, ModelInstance& instance) {
    for (auto _ : state) {
        instance.stepFrame(secondsPerDraw);
        setupBones(instance);
        benchmark::DoNotOptimize(boneTransforms);
        benchmark::ClobberMemory();
    }
}

// The trigonometry the heavy pose made before the keyframe table, through the same math routines:
// per bone and blend set two angle triples turned into quaternions (the frames on either side of
// the position) and one spherical interpolation between them, then one more interpolation per bone
// for each of the three blends. The table leaves only the interpolations to the draw. Angles in
// the heavy model's range (stored values -20..20 times 0.01).
void poseTrigonometry(benchmark::State& state) {
    constexpr int decodes = 4 * maxBones, blends = 3 * maxBones;
    static Vec3 first[decodes], second[decodes];
    for (int i = 0; i < decodes; ++i) {
        auto angle = [&](int frame, int axis) {
            return float((frame * 7 + i + axis * 3) % 40 - 20) * 0.01f;
        };
        first[i] = {angle(2, 3), angle(2, 4), angle(2, 5)};
        second[i] = {angle(3, 3), angle(3, 4), angle(3, 5)};
    }
    static Quat decoded[decodes];
    float s = 0.3f;
    for (auto _ : state) {
        s = s > 0.9f ? 0.05f : s + 0.37f;
        for (int i = 0; i < decodes; ++i) {
            Quat q1, q2;
            anglesToQuat(first[i], q1);
            anglesToQuat(second[i], q2);
            quatSlerp(q1, q2, s, decoded[i]);
        }
        for (int i = 0; i < blends; ++i) {
            Quat blended;
            quatSlerp(decoded[i], decoded[i + maxBones], 0.4f, blended);
            benchmark::DoNotOptimize(blended);
        }
        benchmark::DoNotOptimize(decoded);
        benchmark::ClobberMemory();
    }
}

// The floor's own plain arithmetic, so the library's code shapes do not set it.
inline void plainQuatToMatrix(const Quat& q, float m[3][4]) {
    m[0][0] = 1 - 2 * q.y * q.y - 2 * q.z * q.z;
    m[0][1] = 2 * q.x * q.y - 2 * q.w * q.z;
    m[0][2] = 2 * q.x * q.z + 2 * q.w * q.y;
    m[1][0] = 2 * q.x * q.y + 2 * q.w * q.z;
    m[1][1] = 1 - 2 * q.x * q.x - 2 * q.z * q.z;
    m[1][2] = 2 * q.y * q.z - 2 * q.w * q.x;
    m[2][0] = 2 * q.x * q.z - 2 * q.w * q.y;
    m[2][1] = 2 * q.y * q.z + 2 * q.w * q.x;
    m[2][2] = 1 - 2 * q.x * q.x - 2 * q.y * q.y;
}

void floorOfArithmetic(benchmark::State& state, ModelInstance& instance) {
    ++drawCounter;
    setupBones(instance); // a real pose for the floor to convert
    const ModelHeader& header = instance.header();
    const int boneCount = header.boneCount;
    static float matrices[maxBones][3][4];
    static Vec3 points[maxSubModelVertices];
    static float dots[maxSubModelNormals];
    const Vec3 light{0, 0, -1};
    for (auto _ : state) {
        for (int b = 0; b < boneCount; ++b) {
            plainQuatToMatrix(poseBuffers[0].rotations[b], matrices[b]);
            matrices[b][0][3] = poseBuffers[0].positions[b].x;
            matrices[b][1][3] = poseBuffers[0].positions[b].y;
            matrices[b][2][3] = poseBuffers[0].positions[b].z;
        }
        for (int part = 0; part < header.bodyPartCount; ++part) {
            selectSubModel(instance, part);
            const SubModelRecord& sub = *instance.currentSubModel;
            const std::uint8_t* file = instance.modelData;
            const std::uint8_t* bones = file + sub.vertexBoneOffset;
            const int vertexCount = sub.vertexCount;
            int normalCount = 0;
            for (int m = 0; m < sub.meshCount; ++m)
                normalCount += recordAt<MeshRecord>(file, sub.meshOffset, m)->normalCount;
            for (int v = 0; v < vertexCount; ++v) {
                const PackedVec3& p = *recordAt<PackedVec3>(file, sub.vertexOffset, v);
                const float x = p.x, y = p.y, z = p.z;
                const float(*m)[4] = matrices[bones[v]];
                points[v] = {m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
                             m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
                             m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]};
            }
            for (int n = 0; n < normalCount; ++n) {
                const PackedVec3& p = *recordAt<PackedVec3>(file, sub.normalOffset, n);
                dots[n] = light.x * p.x + light.y * p.y + light.z * p.z;
            }
            benchmark::DoNotOptimize(points);
            benchmark::DoNotOptimize(dots);
            benchmark::ClobberMemory();
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(characterDraw, defaultCharacter, defaultCharacter());
BENCHMARK_CAPTURE(floorOfArithmetic, defaultCharacter, defaultCharacter());
BENCHMARK_CAPTURE(characterDraw, heavy, heavyInstance());
BENCHMARK_CAPTURE(floorOfArithmetic, heavy, heavyInstance());
BENCHMARK_CAPTURE(poseOnly, heavy, heavyInstance());
BENCHMARK(poseTrigonometry);

int main(int argc, char** argv) {
    return runWithComparisons(
        argc, argv,
        {{"character draw, default model", "characterDraw/defaultCharacter",
          "floorOfArithmetic/defaultCharacter", 1.6},
         {"character draw, heavy model", "characterDraw/heavy", "floorOfArithmetic/heavy", 2.0},
         {"  of which the pose, heavy model", "poseOnly/heavy", "floorOfArithmetic/heavy"},
         {"  trigonometry of the pose before the table", "poseTrigonometry",
          "floorOfArithmetic/heavy"}});
}
