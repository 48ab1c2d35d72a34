// GLUT's stroke-font calls over the Roman font's table: each strip a GL_LINE_STRIP, then the pen
// moves right by the character's advance, as freeglut does.
#include <GL/freeglut.h>

#include "web/glut/stroke_font.h"

extern "C" {

int glutStrokeLength(void* fontName, const unsigned char* text) {
    if (fontName != GLUT_STROKE_ROMAN) return 0;
    return strokeLength(text);
}

void glutStrokeCharacter(void* fontName, int character) {
    if (fontName != GLUT_STROKE_ROMAN) return;
    const StrokeGlyph* g = strokeGlyph(character);
    if (!g) return;
    for (std::size_t s = 0; s < g->stripCount; ++s) {
        glBegin(GL_LINE_STRIP);
        for (std::size_t k = 0; k + 1 < g->stripFloats[s]; k += 2)
            glVertex2f(g->strips[s][k], g->strips[s][k + 1]);
        glEnd();
    }
    glTranslatef(g->advance, 0, 0);
}

} // extern "C"
