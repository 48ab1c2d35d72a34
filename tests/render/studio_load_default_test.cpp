// The default character loads and draws exactly as it did before the model check learnt where the
// texture upload writes: the same pixels, every sequence at its first frame and between two of its
// later frames with the blenders the game sets, and once with the second skin and the other head,
// under fixed GL state. Only a change in what the loader hands the renderer, or in
// what the renderer sends, can move the checksum, which was taken with the code before that change.
#include "gl_window.h"
#include "scratch.h"

#include "studio/mesh_draw.h"
#include "studio/model_instance.h"
#include "studio/texture_upload.h"
#include "tools/character/character.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr int width = 320, height = 240; // the window every test of this program shares

// The driver the checksum was taken with; pixels of another rasteriser may differ in the last bit.
constexpr const char* referenceRenderer = "llvmpipe";
constexpr std::uint64_t referencePixels = 0xf75dd65e83e30163;

std::uint64_t fnv1a(std::uint64_t hash, const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

TEST(DefaultCharacter, DrawsTheSamePixelsAsBefore) {
    if (!testsupport::openGlWindow(width, height)) GTEST_SKIP() << "no virtual display";
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer.find(referenceRenderer) == std::string::npos)
        GTEST_SKIP() << "checksum taken with " << referenceRenderer << ", not " << renderer;

    testsupport::ScratchDir dir{"default-character"};
    ASSERT_TRUE(writeDefaultCharacter(dir.path().string()));
    setTextureUploader(nullptr);
    ModelInstance model;
    initModelInstance(dir.file("homer.mdl").c_str(), model);

    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, double(width) / height, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(190, 60, 100, 0, 0, 75, 0, 0, 1); // model units, +z up
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);

    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto drawAndHash = [&](const char* shot) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawModel(model);
        const testsupport::Picture picture = testsupport::readBackBuffer();
        if (shot) testsupport::savePicture(picture, shot);
        hash = fnv1a(hash, picture.rgb);
    };
    for (int s = 0; s < model.header().sequenceCount; ++s) {
        const std::int32_t frames =
            recordAt<SequenceRecord>(model.modelData, model.header().sequenceOffset, s)->frameCount;
        for (const float frame : {0.0f, frames > 2 ? float(frames / 2) + 0.5f : 0.0f}) {
            model.selectSequence(s);
            model.frame = frame;
            // The blenders as every frame of the game sets them.
            model.setBlendValue(0, 0.0f);
            model.setBlendValue(1, 0.0f);
            drawAndHash(s == 0 && frame == 0.0f ? "default_character" : nullptr);
        }
    }
    // The second skin and the other head, which the game never picks but a model may hold.
    model.selectSequence(0);
    model.skinFamily = 1;
    model.bodyNumber = 1;
    drawAndHash("default_character_second_skin");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(hash, referencePixels) << std::hex << "0x" << hash;
}

} // namespace
