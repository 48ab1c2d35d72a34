// The page's matrices, mipmaps and stroke font against what the desktop's Mesa, GLU and freeglut
// make of the same calls.
#include "gl_window.h"
#include "web/gl/matrix.h"
#include "web/gl/mipmaps.h"
#include "web/glut/stroke_font.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class WebReference : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testsupport::openGlWindow(320, 240)) GTEST_SKIP() << "no virtual display";
    }
};

// The modelview matrix GL makes of `call` from the identity.
webgl::Mat4 glMatrixOf(const std::function<void()>& call) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    call();
    webgl::Mat4 m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.m.data());
    return m;
}

void expectNear(const webgl::Mat4& page, const webgl::Mat4& gl, const std::string& what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(page.m[std::size_t(i)], gl.m[std::size_t(i)],
                    1e-5f * std::max(1.0f, std::fabs(gl.m[std::size_t(i)])))
            << what << ", element " << i;
}

TEST_F(WebReference, MatricesAreTheOnesGlAndGluMultiply) {
    using namespace webgl;
    const struct {
        std::string what;
        Mat4 page;
        std::function<void()> call;
    } cases[] = {
        {"translate", translation(1.5f, -2, 0.25f), [] { glTranslatef(1.5f, -2, 0.25f); }},
        {"scale", scaling(0.005f, 2, -1), [] { glScalef(0.005f, 2, -1); }},
        {"rotate about y", rotation(37, 0, 1, 0), [] { glRotatef(37, 0, 1, 0); }},
        {"rotate -90 about x", rotation(-90, 1, 0, 0), [] { glRotatef(-90, 1, 0, 0); }},
        {"rotate about an axis of length 3", rotation(200, 1, 2, 2),
         [] { glRotatef(200, 1, 2, 2); }},
        {"rotate about no axis", rotation(30, 0, 0, 0), [] { glRotatef(30, 0, 0, 0); }},
        {"perspective", perspective(60, 800.0 / 600.0, 0.1, 50),
         [] { gluPerspective(60, 800.0 / 600.0, 0.1, 50); }},
        {"wide perspective", perspective(130, 0.5, 0.1, 50),
         [] { gluPerspective(130, 0.5, 0.1, 50); }},
        {"ortho 2D", orthographic(-30, 30, -30, 30, -1, 1), [] { gluOrtho2D(-30, 30, -30, 30); }},
        {"ortho, uneven", orthographic(0.2, 0.3, -5, 7, -1, 1),
         [] { gluOrtho2D(0.2, 0.3, -5, 7); }},
        {"look at, third person", lookAt(-1, 0.7, 0, 0, 0.7 - 0.5, 0, 0, 1, 0),
         [] { gluLookAt(-1, 0.7, 0, 0, 0.2, 0, 0, 1, 0); }},
        {"look at, turned and pitched", lookAt(2, 0.2, -3, 2.5, -0.1, -2.2, 0, 1, 0),
         [] { gluLookAt(2, 0.2, -3, 2.5, -0.1, -2.2, 0, 1, 0); }},
        {"product", multiply(translation(1, 2, 3), rotation(45, 0, 0, 1)),
         [] {
             glTranslatef(1, 2, 3);
             glRotatef(45, 0, 0, 1);
         }},
    };
    for (const auto& c : cases) expectNear(c.page, glMatrixOf(c.call), c.what);
}

TEST_F(WebReference, NormalMatrixKeepsNormalsAtRightAnglesToTheSurface) {
    using namespace webgl;
    const Mat4 m =
        multiply(multiply(rotation(30, 1, 1, 0), scaling(0.5f, 2, 3)), translation(4, 5, 6));
    const std::array<float, 9> n = normalMatrix(m);
    // A surface with normal (0, 0, 1) holds the tangents (1, 0, 0) and (0, 1, 0).
    const float normal[3] = {0, 0, 1};
    float eyeNormal[3];
    for (int i = 0; i < 3; ++i)
        eyeNormal[i] = n[std::size_t(i)] * normal[0] + n[std::size_t(3 + i)] * normal[1] +
                       n[std::size_t(6 + i)] * normal[2];
    for (const Vec4f t : {Vec4f{1, 0, 0, 0}, Vec4f{0, 1, 0, 0}}) {
        const Vec4f e = transform(m, t);
        EXPECT_NEAR(e.x * eyeNormal[0] + e.y * eyeNormal[1] + e.z * eyeNormal[2], 0, 1e-5);
    }
    EXPECT_GT(eyeNormal[2] * transform(m, {0, 0, 1, 0}).z, 0) << "still on the same side";
}

// The levels Mesa keeps of gluBuild2DMipmaps.
std::vector<webgl::MipLevel> gluLevels(int width, int height, GLenum format, int alignment,
                                       const std::vector<std::uint8_t>& data) {
    const int c = format == GL_RGB ? 3 : 4;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    gluBuild2DMipmaps(GL_TEXTURE_2D, c, width, height, format, GL_UNSIGNED_BYTE, data.data());
    std::vector<webgl::MipLevel> levels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int level = 0;; ++level) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        if (w == 0 || h == 0) break;
        webgl::MipLevel l{w, h, std::vector<std::uint8_t>(std::size_t(w * h * c))};
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, l.texels.data());
        levels.push_back(l);
    }
    glDeleteTextures(1, &texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return levels;
}

TEST_F(WebReference, MipmapsAreGlusLevelForLevel) {
    // GLU uploads its own smaller levels with the caller's unpack alignment although it packs them
    // tightly, so with RGB rows that are no multiple of 4 bytes its levels past the first come out
    // skewed (the page's are not); those cases compare level 0, the unpacking of the caller's rows.
    const struct {
        int width, height;
        GLenum format;
        int alignment;
        std::size_t levelsCompared;
    } cases[] = {{16, 8, GL_RGB, 1, 99}, {4, 32, GL_RGB, 1, 99}, {256, 256, GL_RGB, 1, 99},
                 {8, 8, GL_RGBA, 4, 99}, {1, 4, GL_RGBA, 1, 99}, {2, 16, GL_RGB, 4, 1},
                 {2, 16, GL_RGB, 8, 1}};
    for (const auto& c : cases) {
        const int components = c.format == GL_RGB ? 3 : 4;
        const std::size_t row = std::size_t(c.width * components);
        const std::size_t stride = (row + std::size_t(c.alignment) - 1) / std::size_t(c.alignment) *
                                   std::size_t(c.alignment);
        std::vector<std::uint8_t> data(stride * std::size_t(c.height));
        unsigned seed = 12345;
        for (auto& b : data) b = std::uint8_t((seed = seed * 1103515245u + 12345u) >> 23);
        const auto page =
            webgl::buildMipmaps(c.width, c.height, components, c.alignment, data.data());
        const auto glu = gluLevels(c.width, c.height, c.format, c.alignment, data);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        ASSERT_EQ(page.size(), glu.size()) << what;
        for (std::size_t i = 0; i < page.size() && i < c.levelsCompared; ++i) {
            EXPECT_EQ(page[i].width, glu[i].width) << what << " level " << i;
            EXPECT_EQ(page[i].height, glu[i].height) << what << " level " << i;
            EXPECT_EQ(page[i].texels, glu[i].texels) << what << " level " << i;
        }
    }
    EXPECT_TRUE(webgl::buildMipmaps(12, 8, 3, 1, std::vector<std::uint8_t>(300).data()).empty())
        << "a side that is no power of two is refused";
}

// Line strips freeglut draws for a character, from GL's feedback (as in the table's dump tool).
std::vector<std::vector<float>> freeglutStrips(int character, float& advance) {
    std::vector<GLfloat> buffer(1 << 16);
    glViewport(0, 0, 1024, 1024);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 0, 1024, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(300, 300, 0);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glutStrokeCharacter(GLUT_STROKE_ROMAN, character);
    const GLint used = glRenderMode(GL_RENDER);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    advance = m[12] - 300;
    std::vector<std::vector<float>> strips;
    for (GLint i = 0; i + 4 < used; i += 5) {
        const float x0 = buffer[std::size_t(i + 1)] - 300, y0 = buffer[std::size_t(i + 2)] - 300;
        const float x1 = buffer[std::size_t(i + 3)] - 300, y1 = buffer[std::size_t(i + 4)] - 300;
        if (strips.empty() || strips.back()[strips.back().size() - 2] != x0 ||
            strips.back().back() != y0)
            strips.push_back({x0, y0});
        strips.back().push_back(x1);
        strips.back().push_back(y1);
    }
    return strips;
}

TEST_F(WebReference, StrokeFontDrawsFreeglutsStrokesAndLengths) {
    for (int c = 0; c < 128; ++c) {
        const StrokeGlyph* g = strokeGlyph(c);
        ASSERT_NE(g, nullptr) << c;
        float advance = 0;
        const auto strips = freeglutStrips(c, advance);
        EXPECT_NEAR(g->advance, advance, 1e-3) << "character " << c;
        ASSERT_EQ(g->stripCount, strips.size()) << "character " << c;
        for (std::size_t s = 0; s < strips.size(); ++s) {
            ASSERT_EQ(g->stripFloats[s], strips[s].size()) << "character " << c << " strip " << s;
            for (std::size_t k = 0; k < strips[s].size(); ++k)
                EXPECT_NEAR(g->strips[s][k], strips[s][k], 1e-3)
                    << "character " << c << " strip " << s;
        }
    }
    EXPECT_EQ(strokeGlyph(128), nullptr);
    EXPECT_EQ(strokeGlyph(-1), nullptr);
    for (const char* text : {"N", "S", "A", "NS", "Quorvel 1.0", "A\nNN", "", "\n\n"}) {
        const auto* t = reinterpret_cast<const unsigned char*>(text);
        EXPECT_EQ(strokeLength(t), glutStrokeLength(GLUT_STROKE_ROMAN, t)) << text;
    }
}

} // namespace
