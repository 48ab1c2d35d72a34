// Texture upload in a real GL context: every texture record ends up naming its own GL texture, of
// the resampled size, holding the palette colours, with the filters and environment the drawing
// relies on; and a model whose upload would write a name over bytes read later is refused before
// any upload, with its one line.
#include "../unit/studio_load_fixture.h"
#include "crafted_models.h"
#include "gl_window.h"
#include "scratch.h"
#include "studio/model_files.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

namespace {

class TextureUpload : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testsupport::openGlWindow(320, 240)) GTEST_SKIP() << "no virtual display";
        setTextureUploader(nullptr);

        mdl::ModelDesc model = mdl::sampleModel(false, 1);
        mdl::TextureDesc wide;
        wide.name = "wide";
        wide.width = 300;
        wide.height = 20;
        wide.indices.assign(300 * 20, 5);
        wide.palette[15] = 10;
        wide.palette[16] = 20;
        wide.palette[17] = 30;
        model.textures.push_back(wide);
        ASSERT_TRUE(mdl::writeModelFiles(model, "homer.mdl"));
    }
    static std::vector<GLuint> names(const ModelInstance& instance) {
        const auto& header = *recordAt<ModelHeader>(instance.textureData, 0);
        std::vector<GLuint> result;
        for (int i = 0; i < header.textureCount; ++i)
            result.push_back(
                GLuint(recordAt<TextureRecord>(instance.textureData, header.textureOffset, i)
                           ->pixelOffset));
        return result;
    }
    testsupport::ScratchDir dir{"studio_load_gl"};
    testsupport::WorkingDir inDir{dir.path()};
};

TEST_F(TextureUpload, EveryRecordNamesItsOwnResampledTexture) {
    ModelInstance instance;
    initModelInstance("homer.mdl", instance);
    const std::vector<GLuint> uploaded = names(instance);
    ASSERT_EQ(uploaded.size(), 3u);
    EXPECT_EQ(std::set<GLuint>(uploaded.begin(), uploaded.end()).size(), 3u);

    // Loading leaves the last texture bound and the environment modulating.
    GLint bound = 0, envMode = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(GLuint(bound), uploaded[2]);
    EXPECT_EQ(envMode, GL_MODULATE);

    const struct { int width, height; } sizes[] = {{4, 2}, {4, 4}, {256, 32}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(glIsTexture(uploaded[i])) << i;
        glBindTexture(GL_TEXTURE_2D, uploaded[i]);
        GLint width = 0, height = 0, minFilter = 0, magFilter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(width, sizes[i].width) << i;
        EXPECT_EQ(height, sizes[i].height) << i;
        EXPECT_EQ(minFilter, GL_LINEAR) << i;
        EXPECT_EQ(magFilter, GL_LINEAR) << i;
    }

    // The checker (4x2, palette 0 black, 1 red) reads back texel for texel.
    glBindTexture(GL_TEXTURE_2D, uploaded[0]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::uint8_t checker[4 * 2 * 3];
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, checker);
    const int indices[8] = {0, 1, 0, 1, 1, 0, 1, 0};
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(checker[3 * t], indices[t] ? 255 : 0) << t;
        EXPECT_EQ(checker[3 * t + 1], 0) << t;
        EXPECT_EQ(checker[3 * t + 2], 0) << t;
    }
    // The wide one is one colour everywhere, stretched over 256 x 32.
    glBindTexture(GL_TEXTURE_2D, uploaded[2]);
    std::vector<std::uint8_t> wide(256 * 32 * 3);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, wide.data());
    for (std::size_t t = 0; t < wide.size(); t += 3)
        ASSERT_EQ((std::array{wide[t], wide[t + 1], wide[t + 2]}),
                  (std::array<std::uint8_t, 3>{10, 20, 30}))
            << t / 3;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureUpload, TwoInstancesGetTheirOwnTextures) {
    ModelInstance first, second;
    initModelInstance("homer.mdl", first);
    initModelInstance("homer.mdl", second);
    std::vector<GLuint> all = names(first);
    const std::vector<GLuint> more = names(second);
    all.insert(all.end(), more.begin(), more.end());
    EXPECT_EQ(std::set<GLuint>(all.begin(), all.end()).size(), 6u);
    for (GLuint name : all) EXPECT_TRUE(glIsTexture(name)) << name;
}

// What the programs do with "homer.mdl" at start-up, in a GL context of this process, with the
// driver's texture names. The loader's line goes to standard output; it is sent to standard error
// here, where the death test reads it.
void loadInWindow(const char* path) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    if (!testsupport::openGlWindow(320, 240)) std::exit(2);
    setTextureUploader(nullptr);
    ModelInstance instance;
    initModelInstance(path, instance);
    std::exit(0);
}

// Each crafted main file (fuzz/crafted_models.h) through the real loader: one line naming the
// file and the texture whose name would land on what, and status 1.
TEST(CraftedModels, RealLoaderRefusesEachWithItsLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process with its own display
    for (const CraftedModel& crafted : craftedModels()) {
        SCOPED_TRACE(crafted.name);
        testsupport::ScratchDir dir{"crafted"};
        testsupport::WorkingDir inDir{dir.path()};
        ASSERT_TRUE(testsupport::writeBytes("homer.mdl", crafted.main));
        // The reasons hold no regular-expression characters but the dot of the file name.
        EXPECT_EXIT(loadInWindow("homer.mdl"), ::testing::ExitedWithCode(1),
                    "homer.mdl: invalid model: " + crafted.reason + "\n");
    }
}

} // namespace
