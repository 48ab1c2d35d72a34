// The heavy benchmark model, written with the model writer like every other model of the project.
#include "heavy_model.h"

#include "studio/records.h"

#include <cmath>
#include <string>

// Fills a model description in memory: a skeleton, one sequence with four blend sets, two textures
// and one full submodel per body part. Everything is computed from loop counters, so each call
// gives the same model; viewerHeavyModel() keeps the skeleton and animation and replaces the
// geometry.
mdl::ModelDesc heavyModel() {
    mdl::ModelDesc model;
    model.name = "heavy";
    for (int b = 0; b < maxBones; ++b) {
        // Parents come before their children: bones 1 and 2 hang on bone 0, bone 5 on bone 2.
        mdl::BoneDesc bone{"b" + std::to_string(b), b == 0 ? -1 : (b - 1) / 2};
        bone.defaultValue = {2, 1, 3, 0, 0, 0};
        bone.valueScale = {0.1f, 0.1f, 0.1f, 0.01f, 0.01f, 0.01f};
        model.bones.push_back(bone);
    }
    mdl::SequenceDesc walk;
    walk.name = "walk";
    walk.frameCount = heavyFrames;
    for (int set = 0; set < 4; ++set) {
        mdl::BlendSet blend(maxBones);
        for (int b = 0; b < maxBones; ++b)
            for (int c = 0; c < mdl::channelCount; ++c) {
                mdl::ChannelFrames values;
                // Values stay within -20 to 19 and change on every frame: frame 1, bone 2, channel
                // 1, set 1 gives 23 % 40 - 20 = 3.
                for (int f = 0; f < heavyFrames; ++f)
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
    for (int part = 0; part < heavyBodyParts; ++part) {
        mdl::SubModelDesc sub;
        sub.name = "part" + std::to_string(part);
        mdl::MeshDesc mesh;
        mesh.skinSlot = part == heavyBodyParts - 1 ? 1 : 0;
        for (int v = 0; v < maxSubModelVertices; ++v) {
            const float a = v * 0.01f;
            sub.vertices.push_back({std::cos(a) * 5, std::sin(a) * 5, float(v % 17)});
            // 37 shares no factor with 128, so 128 vertices in a row visit every bone; part 0
            // starts 0, 37, 74, 111, 20.
            sub.vertexBones.push_back((v * 37 + part) % maxBones);
            mesh.normals.push_back({std::cos(a), std::sin(a), 0});
            mesh.normalBones.push_back((v * 37 + part) % maxBones);
        }
        // Every vertex is used by the strips, as in a real mesh.
        for (int start = 0; start < maxSubModelVertices; start += 64) {
            // 2048 vertices make 32 strips; the vertex limit must stay a multiple of 64, or the
            // last strip would index past the end.
            mdl::TriangleCommand strip;
            for (int v = start; v < start + 64; ++v) strip.vertices.push_back({v, v, 0, 0});
            mesh.commands.push_back(strip);
        }
        sub.meshes = {mesh};
        model.bodyParts.push_back({sub.name, 1, {sub}});
    }
    return model;
}
