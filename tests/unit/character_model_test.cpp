// The default character's files: every part of the format the game reads is in use and valid, and
// the figure has the size, skeleton and surface the game needs.
#include "character_fixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

namespace {

using characterfixture::character;
using characterfixture::Character;

std::vector<std::int16_t> commandStream(const std::uint8_t* file, std::int32_t offset) {
    std::vector<std::int16_t> out;
    for (;;) {
        const std::int16_t count = loadInt16(file + offset);
        out.push_back(count);
        offset += 2;
        if (count == 0) return out;
        for (int i = 0; i < std::abs(count) * 4; ++i, offset += 2)
            out.push_back(loadInt16(file + offset));
    }
}

TEST(CharacterModel, LoadsAndUsesEveryPartOfTheFormat) {
    Character& c = character();
    ASSERT_TRUE(c.instance.modelData);
    const ModelHeader& h = c.header();

    // Textures live in the texture file; animations of group 1 in their own file.
    EXPECT_EQ(h.textureCount, 0);
    ASSERT_EQ(c.files.groups.size(), 2u);
    EXPECT_FALSE(c.files.groups[1].empty());
    EXPECT_EQ(h.sequenceGroupCount, 2);

    EXPECT_GE(h.boneCount, 20);
    EXPECT_LE(h.boneCount, 40);

    const ModelHeader& t = c.textureHeader();
    EXPECT_EQ(t.skinFamilyCount, 2);
    bool npot = false, chrome = false, flat = false;
    for (int i = 0; i < t.textureCount; ++i) {
        const TextureRecord& r =
            *recordAt<TextureRecord>(c.instance.textureData, t.textureOffset, i);
        npot = npot || !std::has_single_bit(unsigned(r.width)) ||
               !std::has_single_bit(unsigned(r.height));
        chrome = chrome || (r.textureFlags & textureChrome);
        flat = flat || (r.textureFlags & textureFlatShade);
    }
    EXPECT_TRUE(npot && chrome && flat);
    const auto* skins = recordAt<SkinTableEntry>(c.instance.textureData, t.skinTableOffset);
    EXPECT_FALSE(std::equal(skins, skins + t.skinSlotCount, skins + t.skinSlotCount))
        << "the two skin families differ";

    // Controllers: a rotation on the head from slot 0, the jaw from the mouth slot.
    bool headTurn = false, mouth = false;
    for (int i = 0; i < h.boneControllerCount; ++i) {
        const auto& ctl =
            *recordAt<BoneControllerRecord>(c.instance.modelData, h.boneControllerOffset, i);
        const auto& bone = *recordAt<BoneRecord>(c.instance.modelData, h.boneOffset, ctl.bone);
        headTurn = headTurn || (ctl.inputSlot == 0 && (ctl.controlKind & controlRotationBits) &&
                                std::string(bone.name) == "head");
        mouth = mouth || (ctl.inputSlot == mouthInputSlot && std::string(bone.name) == "jaw");
    }
    EXPECT_TRUE(headTurn && mouth);

    // Blends of 2 and 4 poses, and a sequence in group 1.
    std::set<int> blends, groups;
    for (int s = 0; s < h.sequenceCount; ++s) {
        blends.insert(c.sequence(s).blendCount);
        groups.insert(c.sequence(s).groupIndex);
    }
    EXPECT_TRUE(blends.count(2) && blends.count(4));
    EXPECT_TRUE(groups.count(1));

    // A head with two submodels; strips and fans in the command streams; capacities kept.
    EXPECT_EQ(c.bodyPart(1).subModelCount, 2);
    int strips = 0, fans = 0;
    for (int p = 0; p < h.bodyPartCount; ++p)
        for (int m = 0; m < c.bodyPart(p).subModelCount; ++m) {
            const SubModelRecord& sub = c.subModel(p, m);
            EXPECT_LE(sub.vertexCount, maxSubModelVertices);
            int normals = 0;
            for (int k = 0; k < sub.meshCount; ++k) {
                const MeshRecord& mesh =
                    *recordAt<MeshRecord>(c.instance.modelData, sub.meshOffset, k);
                normals += mesh.normalCount;
                const auto stream = commandStream(c.instance.modelData, mesh.commandOffset);
                for (std::size_t i = 0; stream[i] != 0;
                     i += std::size_t(std::abs(stream[i])) * 4 + 1)
                    (stream[i] > 0 ? strips : fans) += 1;
            }
            EXPECT_LE(normals, maxSubModelNormals);
        }
    EXPECT_GT(strips, 50);
    EXPECT_GT(fans, 20);
}

TEST(CharacterModel, GameSequencesSitWhereTheGameAsksForThem) {
    Character& c = character();
    ASSERT_GE(c.header().sequenceCount, 21);
    EXPECT_STREQ(c.sequence(0).name, "idle");
    EXPECT_STREQ(c.sequence(3).name, "walk");
    EXPECT_STREQ(c.sequence(20).name, "bump");
    std::set<std::string> names;
    for (int s = 0; s < c.header().sequenceCount; ++s) {
        const SequenceRecord& seq = c.sequence(s);
        EXPECT_TRUE(names.insert(seq.name).second) << "duplicate name " << seq.name;
        EXPECT_GE(seq.framesPerSecond, 10.0f) << seq.name;
        EXPECT_LE(seq.framesPerSecond, 30.0f) << seq.name;
        EXPECT_GE(seq.frameCount, 10) << seq.name;
    }
}

TEST(CharacterModel, StandsOnTheFloorAndFitsUnderTheWalls) {
    Character& c = character();
    c.pose(0, 0);
    float low = 1e9f, high = -1e9f;
    for (int part = 0; part < c.header().bodyPartCount; ++part)
        for (const Vec3& v : c.vertices(part)) low = std::min(low, v.z), high = std::max(high, v.z);
    // Soles at z = -40: the player stands 0.2 above the floor and the model scale is 0.005.
    EXPECT_NEAR(low, -40.0f, 0.6f);
    const float tall = (high - low) * 0.005f;
    EXPECT_GE(tall, 0.6f);
    EXPECT_LE(tall, 0.8f);
}

// The strips and fans are wound clockwise seen from outside, and the stored normals agree with the
// surface they belong to: a flipped normal would light the part from inside.
TEST(CharacterModel, TrianglesFaceOutwardsWithTheirNormals) {
    Character& c = character();
    c.pose(0, 0);
    for (int part = 0; part < c.header().bodyPartCount; ++part)
        for (int m = 0; m < c.bodyPart(part).subModelCount; ++m) {
            const std::vector<Vec3> v = c.vertices(part, m);
            const SubModelRecord& sub = c.subModel(part, m);
            const std::uint8_t* file = c.instance.modelData;
            const auto* normals = recordAt<PackedVec3>(file, sub.normalOffset);
            const auto* normalBones = file + sub.normalBoneOffset;
            auto modelNormal = [&](int n) {
                Vec3 local{normals[n].x, normals[n].y, normals[n].z}, out;
                const Mat3x4& b = boneTransforms[normalBones[n]];
                out = {b.m[0][0] * local.x + b.m[0][1] * local.y + b.m[0][2] * local.z,
                       b.m[1][0] * local.x + b.m[1][1] * local.y + b.m[1][2] * local.z,
                       b.m[2][0] * local.x + b.m[2][1] * local.y + b.m[2][2] * local.z};
                return out;
            };
            int triangles = 0, inward = 0;
            for (int k = 0; k < sub.meshCount; ++k) {
                const MeshRecord& mesh = *recordAt<MeshRecord>(file, sub.meshOffset, k);
                const auto s = commandStream(file, mesh.commandOffset);
                for (std::size_t i = 0; s[i] != 0; i += std::size_t(std::abs(s[i])) * 4 + 1) {
                    const int count = std::abs(s[i]);
                    auto vert = [&](int j) { return int(s[i + 1 + std::size_t(j) * 4]); };
                    auto norm = [&](int j) { return int(s[i + 2 + std::size_t(j) * 4]); };
                    for (int j = 2; j < count; ++j) {
                        int a = s[i] < 0 ? 0 : j - 2, b = j - 1, d = j;
                        if (s[i] > 0 && j % 2 == 1) std::swap(a, b); // strips alternate
                        Vec3 e1{v[vert(b)].x - v[vert(a)].x, v[vert(b)].y - v[vert(a)].y,
                                v[vert(b)].z - v[vert(a)].z};
                        Vec3 e2{v[vert(d)].x - v[vert(a)].x, v[vert(d)].y - v[vert(a)].y,
                                v[vert(d)].z - v[vert(a)].z};
                        Vec3 g;
                        crossProduct(e1, e2, g);
                        if (dot(g, g) < 1e-6f) continue; // degenerate at a pole
                        Vec3 n = modelNormal(norm(a));
                        const Vec3 nb = modelNormal(norm(b)), nd = modelNormal(norm(d));
                        n = {n.x + nb.x + nd.x, n.y + nb.y + nd.y, n.z + nb.z + nd.z};
                        ++triangles;
                        // Anticlockwise from the side the normals point to. Along thin rims the
                        // smoothed normals lie almost in the face's plane; those do not count.
                        const float cosine = dot(g, n) / std::sqrt(dot(g, g) * dot(n, n));
                        inward += cosine > 0.25f;
                    }
                }
            }
            SCOPED_TRACE(sub.name);
            EXPECT_GT(triangles, 100);
            EXPECT_EQ(inward, 0) << "triangles wound against their normals";
        }
}

} // namespace
