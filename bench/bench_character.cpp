// The CPU work of one character draw (pose, light set-up, and the vertex and normal step of every
// submodel) on a heavy model at the format's capacities, against a floor of the bare arithmetic
// such a draw cannot avoid: one quaternion-to-matrix per bone, one 3x4 transform per vertex and one
// dot product per normal. The ratio of the two is printed at the end.
#include "studio/lighting.h"
#include "studio/mesh_prepare.h"
#include "studio/model_files.h"
#include "studio/pose.h"
#include "tools/modelwriter/model_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int bodyParts = 4;
constexpr int frames = 6;

void noUpload(TextureRecord& record, const std::uint8_t*, const std::uint8_t*) {
    record.pixelOffset = 1;
}

// 128 bones in a binary tree, every channel animated over six frames in each of four blend sets,
// and four body parts of 2048 vertices and 2048 normals; the last body part is chrome.
mdl::ModelDesc heavyModel() {
    mdl::ModelDesc model;
    model.name = "heavy";
    for (int b = 0; b < maxBones; ++b) {
        mdl::BoneDesc bone{"b" + std::to_string(b), b == 0 ? -1 : (b - 1) / 2};
        bone.defaultValue = {2, 1, 3, 0, 0, 0};
        bone.valueScale = {0.1f, 0.1f, 0.1f, 0.01f, 0.01f, 0.01f};
        model.bones.push_back(bone);
    }
    mdl::SequenceDesc walk;
    walk.name = "walk";
    walk.frameCount = frames;
    for (int set = 0; set < 4; ++set) {
        mdl::BlendSet blend(maxBones);
        for (int b = 0; b < maxBones; ++b)
            for (int c = 0; c < mdl::channelCount; ++c) {
                mdl::ChannelFrames values;
                for (int f = 0; f < frames; ++f)
                    values.push_back(std::int16_t((f * 7 + b + c * 3 + set * 11) % 40 - 20));
                blend[b][c] = values;
            }
        walk.blends.push_back(blend);
    }
    walk.blendKind = {8, 8};
    walk.blendEnd = {1, 1};
    model.sequences.push_back(walk);

    mdl::TextureDesc plain{"plain", 0, 1, 1, {0}, {}};
    mdl::TextureDesc chrome{"chrome", textureChrome, 1, 1, {0}, {}};
    model.textures = {plain, chrome};
    model.skinFamilies = {{0, 1}};
    for (int part = 0; part < bodyParts; ++part) {
        mdl::SubModelDesc sub;
        sub.name = "part" + std::to_string(part);
        mdl::MeshDesc mesh;
        mesh.skinSlot = part == bodyParts - 1 ? 1 : 0;
        for (int v = 0; v < maxSubModelVertices; ++v) {
            const float a = v * 0.01f;
            sub.vertices.push_back({std::cos(a) * 5, std::sin(a) * 5, float(v % 17)});
            sub.vertexBones.push_back((v * 37 + part) % maxBones);
            mesh.normals.push_back({std::cos(a), std::sin(a), 0});
            mesh.normalBones.push_back((v * 37 + part) % maxBones);
        }
        mdl::TriangleCommand strip;
        for (int v = 0; v < 64; ++v) strip.vertices.push_back({v, v, 0, 0});
        mesh.commands = {strip};
        sub.meshes = {mesh};
        model.bodyParts.push_back({sub.name, 1, {sub}});
    }
    return model;
}

ModelInstance& heavyInstance() {
    static std::unique_ptr<ModelInstance> instance = [] {
        auto made = std::make_unique<ModelInstance>();
        const mdl::ModelFiles files = mdl::writeModel(heavyModel());
        if (const auto problem =
                loadModelFromBytes(*made, files.main, files.texture, files.groups, noUpload)) {
            std::fprintf(stderr, "heavy model refused: %s\n", problem->reason.c_str());
            std::abort();
        }
        made->frame = 2.3f;
        made->blendBytes[0] = 100;
        made->blendBytes[1] = 180;
        return made;
    }();
    return *instance;
}

void characterDraw(benchmark::State& state) {
    ModelInstance& instance = heavyInstance();
    for (auto _ : state) {
        ++drawCounter; // as drawModel does: the chrome axes are recomputed every draw
        setupBones(instance);
        setupLighting(instance);
        for (int part = 0; part < bodyParts; ++part) {
            selectSubModel(instance, part);
            prepareSubModel(instance);
        }
        benchmark::DoNotOptimize(transformedVertices);
        benchmark::DoNotOptimize(normalColours);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(characterDraw);

void floorOfArithmetic(benchmark::State& state) {
    ModelInstance& instance = heavyInstance();
    setupBones(instance); // fills the pose the floor converts
    const ModelHeader& header = instance.header();
    const Vec3 light{0, 0, -1};
    static float dots[maxSubModelNormals];
    for (auto _ : state) {
        for (int b = 0; b < maxBones; ++b)
            quatToMatrix(poseBuffers[0].rotations[b], boneTransforms[b]);
        for (int part = 0; part < bodyParts; ++part) {
            const BodyPartRecord& bodyPart =
                *recordAt<BodyPartRecord>(instance.modelData, header.bodyPartOffset, part);
            const SubModelRecord& sub =
                *recordAt<SubModelRecord>(instance.modelData, bodyPart.subModelOffset);
            const std::uint8_t* bones = instance.modelData + sub.vertexBoneOffset;
            for (int v = 0; v < sub.vertexCount; ++v) {
                const PackedVec3& p =
                    *recordAt<PackedVec3>(instance.modelData, sub.vertexOffset, v);
                transformPoint({p.x, p.y, p.z}, boneTransforms[bones[v]], transformedVertices[v]);
            }
            for (int n = 0; n < maxSubModelNormals; ++n) {
                const PackedVec3& p =
                    *recordAt<PackedVec3>(instance.modelData, sub.normalOffset, n);
                dots[n] = dot(light, {p.x, p.y, p.z});
            }
            benchmark::DoNotOptimize(transformedVertices);
            benchmark::DoNotOptimize(dots);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(floorOfArithmetic);

// Prints the character draw's CPU time as a multiple of the floor's once both have run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                Mean& mean = cpuTime_[run.run_name.function_name];
                mean.sum += run.GetAdjustedCPUTime();
                ++mean.count;
            }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto draw = cpuTime_.find("characterDraw"), base = cpuTime_.find("floorOfArithmetic");
        if (draw != cpuTime_.end() && base != cpuTime_.end() && base->second.sum > 0)
            std::printf("character draw / floor (CPU time, mean over repetitions) = %.2f\n",
                        draw->second.value() / base->second.value());
    }

  private:
    struct Mean {
        double sum = 0;
        int count = 0;
        double value() const { return sum / count; }
    };
    std::map<std::string, Mean> cpuTime_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
