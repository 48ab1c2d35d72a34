// Writes the page's table of the Roman stroke font (web/glut/stroke_roman_glyphs.inc) from the
// desktop's freeglut: each character is drawn in GL's feedback mode, which hands back its line
// strips in font units, and its advance is read from the matrix it leaves behind. Run on a display
// (web/tools/dump_stroke_font.sh); the table is kept in the repository.
#include <GL/freeglut.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB);
    glutInitWindowSize(64, 64);
    glutCreateWindow("stroke font");
    const int size = 1024, offset = 300;
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, size, 0, size, -1, 1);
    glMatrixMode(GL_MODELVIEW);

    // freeglut's licence goes with its font.
    std::fputs("// The Roman stroke font, as the desktop's freeglut draws it: per character its "
               "advance and its\n"
               "// line strips, in font units. Written by web/tools/stroke_font_dump.cpp from "
               "freeglut's font, under\n"
               "// freeglut's licence:\n"
               "//\n"
               "// Copyright (C) 1999-2000 Pawel W. Olszta. All Rights Reserved.\n"
               "//\n"
               "// Permission is hereby granted, free of charge, to any person obtaining a copy of "
               "this software and\n"
               "// associated documentation files (the \"Software\"), to deal in the Software "
               "without restriction,\n"
               "// including without limitation the rights to use, copy, modify, merge, publish, "
               "distribute,\n"
               "// sublicense, and/or sell copies or substantial portions of the Software.\n"
               "//\n"
               "// The above copyright notice and this permission notice shall be included in all "
               "copies or\n"
               "// substantial portions of the Software.\n"
               "//\n"
               "// THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR "
               "IMPLIED, INCLUDING BUT\n"
               "// NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR "
               "PURPOSE AND\n"
               "// NONINFRINGEMENT. IN NO EVENT SHALL PAWEL W. OLSZTA BE LIABLE FOR ANY CLAIM, "
               "DAMAGES OR OTHER\n"
               "// LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, "
               "OUT OF OR IN\n"
               "// CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.\n"
               "//\n"
               "// Except as contained in this notice, the name of Pawel W. Olszta shall not be "
               "used in advertising\n"
               "// or otherwise to promote the sale, use or other dealings in this Software "
               "without prior written\n"
               "// authorization from Pawel W. Olszta.\n",
               stdout);
    std::vector<GLfloat> buffer(1 << 16);
    for (int c = 0; c < 128; ++c) {
        glLoadIdentity();
        glTranslatef(offset, offset, 0);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glutStrokeCharacter(GLUT_STROKE_ROMAN, c);
        const GLint used = glRenderMode(GL_RENDER);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const float advance = m[12] - offset;
        // Strips: a reset token starts one, each line token adds its end point.
        std::vector<std::vector<float>> strips;
        for (GLint i = 0; i < used;) {
            const GLint token = GLint(buffer[std::size_t(i++)]);
            if (token != GL_LINE_RESET_TOKEN && token != GL_LINE_TOKEN) {
                std::fprintf(stderr, "unexpected token %d\n", token);
                return 1;
            }
            const float x0 = buffer[std::size_t(i)] - offset,
                        y0 = buffer[std::size_t(i + 1)] - offset;
            const float x1 = buffer[std::size_t(i + 2)] - offset,
                        y1 = buffer[std::size_t(i + 3)] - offset;
            i += 4;
            const bool continues = !strips.empty() &&
                                   strips.back()[strips.back().size() - 2] == x0 &&
                                   strips.back().back() == y0;
            if (token == GL_LINE_RESET_TOKEN || !continues) strips.push_back({x0, y0});
            strips.back().push_back(x1);
            strips.back().push_back(y1);
        }
        std::printf("{%d, %.4ff, {", c, double(advance));
        for (const auto& s : strips) {
            std::printf("{");
            for (std::size_t k = 0; k < s.size(); ++k)
                std::printf("%s%.4ff", k ? ", " : "", double(s[k]));
            std::printf("}, ");
        }
        std::printf("}},\n");
    }
    return 0;
}
