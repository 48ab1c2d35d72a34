// GL submission of the compass overlay; the call order matters because the overlay deliberately
// leaves viewport, matrices and line width changed for the caller.
#include "world/compass.h"

#include "world/corner_overlay.h"

#include <GL/freeglut.h>

#include <numbers>

float compassAngleDegrees(float yaw, float pitch) {
    return float((double(pitch) + double(yaw)) * 180.0 / std::numbers::pi - 90.0);
}

void drawStrokeText(const char* text, double x, double y, double z, double scale, bool setBlack) {
    const unsigned char* chars = reinterpret_cast<const unsigned char*>(text);
    glPushMatrix();
    if (setBlack) glColor3d(0.0, 0.0, 0.0);
    const int width = glutStrokeLength(GLUT_STROKE_ROMAN, chars);
    // 59.525 is half the Roman font's 119.05-unit line height, so the text sits centred on y.
    glTranslated(x - width * 0.5 * scale, y - scale * 59.525, z);
    glScaled(scale, scale, scale);
    for (const unsigned char* c = chars; *c; ++c) glutStrokeCharacter(GLUT_STROKE_ROMAN, *c);
    glPopMatrix();
}

void drawCompass(int width, int /*height*/, float yaw, float pitch, const CompassStyle& style) {
    beginCornerOverlay(width, 30.0);
    glDisable(GL_COLOR_MATERIAL);

    glRotatef(compassAngleDegrees(yaw, pitch), 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glColor4f(0.0f, 0.0f, 0.0f, 0.2f);
    glVertex2f(0.0f, 15.0f);
    glVertex2f(-6.0f, 0.0f);
    glVertex2f(6.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.2f);
    glVertex2f(6.0f, 0.0f);
    glVertex2f(-6.0f, 0.0f);
    glVertex2f(0.0f, -15.0f);
    glEnd();

    glLineWidth(style.lineWidth);
    glColor3f(style.labelColour[0], style.labelColour[1], style.labelColour[2]);
    if (!style.labelsBlended) glDisable(GL_BLEND);
    drawStrokeText("N", 0.0, 20.0, 0.0, 0.1, style.labelsForceBlack);
    drawStrokeText("S", 0.0, -20.0, 0.0, 0.1, style.labelsForceBlack);
    if (style.labelsBlended) glDisable(GL_BLEND);

    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    if (style.reproject) style.reproject();
}
