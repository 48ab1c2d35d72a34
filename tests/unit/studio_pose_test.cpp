// Skeletal pose: channel decoding on the run streams, controller adjustments, motion zeroing,
// blending and the bone chain, on models written by the model writer.
#include "studio/pose.h"
#include "studio_draw_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using studiofixture::chainModel;
using studiofixture::load;

const float pi = std::acos(-1.0f);

void expectQuatNear(const Quat& a, const Quat& b, float eps = 1e-5f) {
    // q and -q are the same rotation.
    const float sign = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, eps);
    EXPECT_NEAR(a.y, sign * b.y, eps);
    EXPECT_NEAR(a.z, sign * b.z, eps);
    EXPECT_NEAR(a.w, sign * b.w, eps);
}

Quat aboutAxis(int axis, float angle) {
    Quat q{0, 0, 0, std::cos(angle / 2)};
    (&q.x)[axis] = std::sin(angle / 2);
    return q;
}

// ---- One channel's stream, decoded directly -------------------------------------------------

// The example stream: frame values 10, 20, 20, 20, 30 as a run of four frames with two stored
// values and a run of one frame.
const std::vector<std::uint8_t> exampleStream{0x02, 0x04, 0x0A, 0x00, 0x14,
                                              0x00, 0x01, 0x01, 0x1E, 0x00};
// A run that stores all three of its frames (4, 8, 12), then a run with 16.
const std::vector<std::uint8_t> fullRunStream{0x03, 0x03, 0x04, 0x00, 0x08, 0x00,
                                              0x0C, 0x00, 0x01, 0x01, 0x10, 0x00};

// A BoneAnimRecord whose one animated channel's stream follows it directly.
struct Channel {
    Channel(int channel, const std::vector<std::uint8_t>& stream, float scale = 1.0f) {
        BoneAnimRecord record{};
        record.offset[channel] = sizeof(BoneAnimRecord);
        bytes.resize(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        for (int c = 0; c < boneChannelCount; ++c) {
            bone.controllerIndex[c] = -1;
            bone.valueScale[c] = scale;
        }
    }
    const BoneAnimRecord& anim() const {
        return *reinterpret_cast<const BoneAnimRecord*>(bytes.data());
    }
    std::vector<std::uint8_t> bytes;
    BoneRecord bone{};
};

TEST(StudioPose, WriterEncodesTheExampleStream) {
    EXPECT_EQ(mdl::encodeChannel({10, 20, 20, 20, 30}), exampleStream);
}

TEST(StudioPose, PositionDecoding) {
    struct Case {
        const std::vector<std::uint8_t>* stream;
        float frame;
        float expected;
    } cases[] = {
        {&exampleStream, 0.0f, 10}, {&exampleStream, 0.5f, 15},
        {&exampleStream, 1.5f, 20}, // a run's last stored value stands alone
        {&exampleStream, 2.5f, 20}, {&exampleStream, 3.5f, 25}, // tail end interpolates onwards
        {&fullRunStream, 1.5f, 10}, {&fullRunStream, 2.5f, 12}, // no interpolation to 16
        {&fullRunStream, 3.0f, 16},
    };
    const ModelInstance instance;
    for (int axis = 0; axis < 3; ++axis)
        for (const Case& c : cases) {
            const Channel channel(axis, *c.stream);
            const int k = int(c.frame);
            const Vec3 p =
                decodeBonePosition(instance, k, c.frame - k, channel.bone, channel.anim());
            EXPECT_FLOAT_EQ((&p.x)[axis], c.expected) << "axis " << axis << " frame " << c.frame;
            EXPECT_EQ((&p.x)[(axis + 1) % 3], 0.0f);
        }
}

TEST(StudioPose, RotationDecoding) {
    struct Case {
        const std::vector<std::uint8_t>* stream;
        float frame;
        float expected; // stored units; the channel scale makes them hundredths of a radian
    } cases[] = {
        {&exampleStream, 0.5f, 15},
        {&exampleStream, 1.5f, 20}, // the tail repeats 20
        {&exampleStream, 3.5f, 25}, // 20 towards the next run's 30
        {&fullRunStream, 2.5f, 14}, // the run's last stored value towards the next run
    };
    const ModelInstance instance;
    for (int axis = 0; axis < 3; ++axis)
        for (const Case& c : cases) {
            const Channel channel(3 + axis, *c.stream, 0.01f);
            const int k = int(c.frame);
            const Quat q =
                decodeBoneRotation(instance, k, c.frame - k, channel.bone, channel.anim());
            expectQuatNear(q, aboutAxis(axis, c.expected * 0.01f));
        }

    // Equal angles on both frames give exactly the quaternion of the angles, whatever s is.
    const Channel channel(3, exampleStream, 0.01f);
    Quat exact;
    anglesToQuat({20 * 0.01f, 0, 0}, exact);
    const Quat q = decodeBoneRotation(instance, 1, 0.7f, channel.bone, channel.anim());
    EXPECT_EQ(q.x, exact.x);
    EXPECT_EQ(q.w, exact.w);
}

TEST(StudioPose, UnanimatedChannelsTakeTheDefaultUnscaledPlusAdjustment) {
    Channel channel(0, exampleStream, 100.0f); // only position x is animated
    channel.bone.defaultValue[1] = 7.0f;
    channel.bone.defaultValue[5] = 0.3f;
    ModelInstance instance;
    for (float frame : {0.0f, 2.5f}) {
        const int k = int(frame);
        const Vec3 p = decodeBonePosition(instance, k, frame - k, channel.bone, channel.anim());
        EXPECT_FLOAT_EQ(p.y, 7.0f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        expectQuatNear(decodeBoneRotation(instance, k, frame - k, channel.bone, channel.anim()),
                       aboutAxis(2, 0.3f));
    }
    // A controller's adjustment is added to animated and unanimated channels alike.
    instance.boneAdjust[2] = 0.5f;
    channel.bone.controllerIndex[0] = 2;
    channel.bone.controllerIndex[1] = 2;
    channel.bone.controllerIndex[5] = 2;
    const Vec3 p = decodeBonePosition(instance, 0, 0.0f, channel.bone, channel.anim());
    EXPECT_FLOAT_EQ(p.x, 10 * 100.0f + 0.5f);
    EXPECT_FLOAT_EQ(p.y, 7.5f);
    expectQuatNear(decodeBoneRotation(instance, 0, 0.0f, channel.bone, channel.anim()),
                   aboutAxis(2, 0.8f));
}

// ---- Whole models through the loader --------------------------------------------------------

TEST(StudioPose, ControllerAdjustments) {
    mdl::ModelDesc model = chainModel(1);
    model.controllers = {
        {0, 8, 0, 90, 0},          // rotation, 0..90 degrees, slot 0
        {0, 0x8000 | 16, 0, 0, 1}, // wrapping rotation, slot 1
        {0, 1, 2, 10, 4},          // translation on the mouth
        {0, 3, 0, 100, 2},         // two kind bits: no adjustment
    };
    auto loaded = load(model);
    ASSERT_TRUE(loaded);
    ModelInstance& instance = loaded->instance;
    struct Case {
        std::uint8_t slot0, slot1, mouth;
        float adjust0, adjust1, adjust2;
    } cases[] = {
        {0, 0, 0, 0, 0, 2},
        {255, 128, 64, pi / 2, pi, 10},
        {51, 64, 32, pi / 10, pi / 2, 6},
        {255, 255, 200, pi / 2, 255 * 1.40625f * pi / 180, 10}, // the mouth is clamped at 64
    };
    for (const Case& c : cases) {
        instance.controllerBytes[0] = c.slot0;
        instance.controllerBytes[1] = c.slot1;
        instance.controllerBytes[2] = 200;
        instance.mouthByte = c.mouth;
        instance.boneAdjust[3] = 42.0f;
        computeBoneAdjust(instance);
        EXPECT_NEAR(instance.boneAdjust[0], c.adjust0, 1e-5f) << int(c.slot0);
        EXPECT_NEAR(instance.boneAdjust[1], c.adjust1, 1e-5f) << int(c.slot1);
        EXPECT_NEAR(instance.boneAdjust[2], c.adjust2, 1e-5f) << int(c.mouth);
        EXPECT_EQ(instance.boneAdjust[3], 42.0f);
    }
}

TEST(StudioPose, ChildTranslationIsRotatedByItsParent) {
    mdl::ModelDesc model = chainModel(2);
    model.bones[0].defaultValue = {10, 0, 0, 0, 0, pi / 2}; // root at x 10, turned 90 deg about z
    model.bones[1].defaultValue = {5, 0, 1, 0, 0, 0};
    auto loaded = load(model);
    ASSERT_TRUE(loaded);
    setupBones(loaded->instance);
    const Mat3x4& root = boneTransforms[0];
    EXPECT_NEAR(root.m[0][3], 10, 1e-5f);
    EXPECT_NEAR(root.m[1][0], 1, 1e-5f); // +x turned to +y
    const Mat3x4& child = boneTransforms[1];
    EXPECT_NEAR(child.m[0][3], 10, 1e-4f);
    EXPECT_NEAR(child.m[1][3], 5, 1e-4f);
    EXPECT_NEAR(child.m[2][3], 1, 1e-4f);
    EXPECT_NEAR(child.m[1][0], 1, 1e-5f); // inherits the parent's turn
}

TEST(StudioPose, MotionFlagsZeroOnlyTheMotionBonesAxes) {
    struct Case {
        int flags;
        Vec3 motionBone;
    } cases[] = {{7, {0, 0, 0}}, {2, {4, 0, 6}}, {5, {0, 5, 0}}, {0, {4, 5, 6}}};
    for (const Case& c : cases) {
        mdl::ModelDesc model = chainModel(3);
        model.bones[0].defaultValue = {1, 2, 3, 0, 0, 0};
        model.bones[2].defaultValue = {7, 8, 9, 0, 0, 0};
        auto& still = model.sequences[0];
        still.motionBone = 1;
        still.motionFlags = c.flags;
        still.blends[0][1] = {mdl::ChannelFrames{4}, {5}, {6}, {}, {}, {}};
        auto loaded = load(model);
        ASSERT_TRUE(loaded);
        setupBones(loaded->instance);
        const Vec3& p = poseBuffers[0].positions[1];
        EXPECT_EQ(p.x, c.motionBone.x) << "flags " << c.flags;
        EXPECT_EQ(p.y, c.motionBone.y) << "flags " << c.flags;
        EXPECT_EQ(p.z, c.motionBone.z) << "flags " << c.flags;
        EXPECT_EQ(poseBuffers[0].positions[0].x, 1.0f);
        EXPECT_EQ(poseBuffers[0].positions[2].z, 9.0f);
    }
}

// A one-bone model whose sequence 0 has `sets` blend sets; set b puts the bone at x = 100 b and
// turns it by 0.4 b radians about z.
mdl::ModelDesc blendModel(int sets) {
    mdl::ModelDesc model = chainModel(1);
    mdl::SequenceDesc& blended = model.sequences[0];
    blended.blends.clear();
    for (int b = 0; b < sets; ++b) {
        mdl::BlendSet set(1);
        set[0] = {
            mdl::ChannelFrames{std::int16_t(100 * b)}, {}, {}, {}, {}, {std::int16_t(40 * b)}};
        blended.blends.push_back(set);
    }
    model.bones[0].valueScale = {1, 1, 1, 0.01f, 0.01f, 0.01f};
    blended.blendKind = {8, 8};
    blended.blendEnd = {1, 1};
    return model;
}

TEST(StudioPose, BlendCorners) {
    struct Case {
        int sets;
        int blendCount; // as stored in the file
        std::uint8_t blend0, blend1;
        int expectedSet;
    } cases[] = {
        {2, 2, 0, 0, 0},     {2, 2, 255, 0, 1},   {2, 2, 255, 255, 1},
        {4, 4, 0, 0, 0},     {4, 4, 255, 255, 3}, {4, 4, 0, 255, 2},
        {4, 4, 255, 0, 1},   {4, 3, 0, 255, 0},   {4, 3, 255, 255, 1}, // three sets blend like two
        {4, 5, 255, 255, 1}, {1, 1, 255, 255, 0},
    };
    for (const Case& c : cases) {
        auto loaded = load(blendModel(c.sets));
        ASSERT_TRUE(loaded);
        loaded->sequence(0).blendCount = c.blendCount;
        loaded->instance.blendBytes[0] = c.blend0;
        loaded->instance.blendBytes[1] = c.blend1;
        setupBones(loaded->instance);
        SCOPED_TRACE(testing::Message() << "blend count " << c.blendCount << " bytes "
                                        << int(c.blend0) << "," << int(c.blend1));
        EXPECT_NEAR(poseBuffers[0].positions[0].x, 100.0f * c.expectedSet, 1e-3f);
        expectQuatNear(poseBuffers[0].rotations[0], aboutAxis(2, 0.4f * c.expectedSet));
        EXPECT_NEAR(boneTransforms[0].m[0][3], 100.0f * c.expectedSet, 1e-3f);
    }

    // Halfway along blender 0 of a two-way blend.
    auto loaded = load(blendModel(2));
    ASSERT_TRUE(loaded);
    loaded->instance.blendBytes[0] = 51;
    setupBones(loaded->instance);
    EXPECT_NEAR(poseBuffers[0].positions[0].x, 20.0f, 1e-3f);
    expectQuatNear(poseBuffers[0].rotations[0], aboutAxis(2, 0.08f));
}

TEST(StudioPose, FrameOutsideTheSequenceHoldsItsLastFrame) {
    mdl::ModelDesc model = chainModel(1);
    model.sequences[0].frameCount = 3;
    model.sequences[0].blends[0][0] = {mdl::ChannelFrames{0, 10, 20}, {}, {}, {}, {}, {}};
    mdl::SequenceDesc single;
    single.name = "single";
    single.blends.assign(1, mdl::BlendSet(1));
    single.blends[0][0] = {mdl::ChannelFrames{30}, {}, {}, {}, {}, mdl::ChannelFrames{50}};
    model.bones[0].valueScale = {1, 1, 1, 0.01f, 0.01f, 0.01f};
    model.sequences.push_back(single);
    auto loaded = load(model);
    ASSERT_TRUE(loaded);
    ModelInstance& instance = loaded->instance;

    struct Case {
        int sequence;
        float frame;
        float x;
    } cases[] = {{0, 0.5f, 5}, {0, 1.5f, 15}, {0, 7.25f, 20}, {0, -3.0f, 0}, {1, 0.0f, 30}};
    for (const Case& c : cases) {
        instance.sequenceIndex = c.sequence;
        instance.frame = c.frame;
        setupBones(instance);
        EXPECT_NEAR(poseBuffers[0].positions[0].x, c.x, 1e-4f) << c.sequence << " @ " << c.frame;
    }
    // A single-frame sequence is its one frame exactly, with no partner to interpolate towards.
    Quat exact;
    anglesToQuat({0, 0, 0.5f}, exact);
    EXPECT_EQ(poseBuffers[0].rotations[0].z, exact.z);
    EXPECT_EQ(poseBuffers[0].rotations[0].w, exact.w);
}

TEST(StudioPose, SequenceIndexPastTheTableIsResetAndKept) {
    mdl::ModelDesc model = chainModel(1);
    model.bones[0].defaultValue = {3, 0, 0, 0, 0, 0};
    mdl::SequenceDesc other = model.sequences[0];
    other.name = "other";
    other.blends[0][0] = {mdl::ChannelFrames{99}, {}, {}, {}, {}, {}};
    model.sequences.push_back(other);
    auto loaded = load(model);
    ASSERT_TRUE(loaded);
    ModelInstance& instance = loaded->instance;
    for (int index : {2, -1}) {
        instance.sequenceIndex = index;
        setupBones(instance);
        EXPECT_EQ(instance.sequenceIndex, 0);
        EXPECT_FLOAT_EQ(poseBuffers[0].positions[0].x, 3.0f);
        setupBones(instance);
        EXPECT_EQ(instance.sequenceIndex, 0);
    }
    instance.sequenceIndex = 1;
    setupBones(instance);
    EXPECT_EQ(instance.sequenceIndex, 1);
    EXPECT_FLOAT_EQ(poseBuffers[0].positions[0].x, 102.0f);
}

// A rotation of frame k + s whose partner frame k + 1 lies in the repeated tail of k's run
// interpolates towards the repeated value; only the tail's last frame looks on to the next run.
// Checked on the posed bone: the stream 10, 20, 20, 20, 30 turns it about z in hundredths of a
// radian.
TEST(StudioPose, RotationPartnerInsideARunsTailIsTheRepeatedValue) {
    mdl::ModelDesc model = chainModel(1);
    model.bones[0].valueScale = {1, 1, 1, 0.01f, 0.01f, 0.01f};
    model.sequences[0].frameCount = 5;
    model.sequences[0].blends[0][0][5] = mdl::ChannelFrames{10, 20, 20, 20, 30};
    auto loaded = load(model);
    ASSERT_TRUE(loaded);
    struct Case {
        float frame, angle;
    } cases[] = {{0.5f, 0.15f}, {1.5f, 0.2f}, {2.5f, 0.2f}, {3.5f, 0.25f}};
    for (const Case& c : cases) {
        loaded->instance.frame = c.frame;
        setupBones(loaded->instance);
        EXPECT_NEAR(boneTransforms[0].m[0][0], std::cos(c.angle), 1e-5f) << "frame " << c.frame;
        EXPECT_NEAR(boneTransforms[0].m[1][0], std::sin(c.angle), 1e-5f) << "frame " << c.frame;
    }
}

// A wrapping controller starts at its range start and adds 360/256 degrees per step, whatever the
// range end says.
TEST(StudioPose, WrappingControllerCountsFromItsRangeStart) {
    mdl::ModelDesc model = chainModel(1);
    model.controllers = {{0, 0x8000 | 32, 30, 400, 0}}; // about z, from 30 degrees, slot 0
    model.bones[0].controller[5] = 0;
    auto loaded = load(model);
    ASSERT_TRUE(loaded);
    struct Case {
        std::uint8_t byte;
        float degrees;
    } cases[] = {{0, 30}, {64, 120}, {128, 210}, {255, 30 + 255 * 1.40625f}};
    for (const Case& c : cases) {
        loaded->instance.controllerBytes[0] = c.byte;
        setupBones(loaded->instance);
        const float angle = c.degrees * pi / 180;
        EXPECT_NEAR(boneTransforms[0].m[0][0], std::cos(angle), 1e-5f) << int(c.byte);
        EXPECT_NEAR(boneTransforms[0].m[1][0], std::sin(angle), 1e-5f) << int(c.byte);
    }
}

// Motion zeroing belongs to every blend set's pose, so whichever set the blenders pick, the motion
// bone's flagged axis stays at 0 and its other axes keep their values.
TEST(StudioPose, MotionZeroingAppliesToEveryBlendSet) {
    struct Case {
        int sets;
        std::uint8_t blend0, blend1;
    } cases[] = {{2, 0, 0}, {2, 255, 0}, {2, 128, 0}, {4, 255, 255}, {4, 0, 255}, {4, 255, 0}};
    for (const Case& c : cases) {
        mdl::ModelDesc model = blendModel(c.sets);
        model.bones[0].defaultValue[1] = 7;
        model.sequences[0].motionFlags = 1;
        auto loaded = load(model);
        ASSERT_TRUE(loaded);
        loaded->instance.blendBytes[0] = c.blend0;
        loaded->instance.blendBytes[1] = c.blend1;
        setupBones(loaded->instance);
        SCOPED_TRACE(testing::Message()
                     << c.sets << " sets, bytes " << int(c.blend0) << "," << int(c.blend1));
        EXPECT_EQ(boneTransforms[0].m[0][3], 0.0f);
        EXPECT_NEAR(boneTransforms[0].m[1][3], 7.0f, 1e-5f);
    }
}

} // namespace
