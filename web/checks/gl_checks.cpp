// Checks of the fixed-function pipeline against OpenGL 1.x's equations, worked out here on the CPU:
// the lighting of one vertex (emission, the model's and the light's ambient, diffuse, specular
// with an infinite or a local viewer, directional and positional lights, colour material, the
// normal and light position through a turned and scaled modelview, clamping) and the texture
// environment. The same program is built for the desktop (freeglut and Mesa) and for the page
// (web/gl), so the equations are checked against Mesa and the page against the equations.
//
// Each case draws a small quad of one normal around an eye-space point, seen through an
// orthographic volume that maps it onto the whole viewport, and reads the centre pixel. Prints one
// line per case and a last line "gl checks: F of N cases differ"; exits with F.
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct V3 {
    double x, y, z;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(double s, V3 a) {
    return {s * a.x, s * a.y, s * a.z};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 unit(V3 a) {
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? (1 / l) * a : a;
}
// A turn of `degrees` about the y axis.
V3 turnY(V3 a, double degrees) {
    const double r = degrees * 3.14159265358979323846 / 180, c = std::cos(r), s = std::sin(r);
    return {c * a.x + s * a.z, a.y, -s * a.x + c * a.z};
}

struct Case {
    const char* name;
    V3 point;        // eye coordinates of the lit point
    V3 normal;       // eye coordinates
    double light[4]; // eye coordinates (w 0: a direction)
    bool localViewer;
    double
        colour[4]; // the current colour (the material's ambient and diffuse with colour material)
    bool colourMaterial;
    double ambient[4]; // the material's, without colour material
    double diffuse[4];
    double specular[4]; // the material's
    double emission[4];
    double shininess;
    double lightAmbient[4], lightDiffuse[4], lightSpecular[4];
    double modelAmbient[4];
    bool lighting;
    double turnDegrees; // the modelview turns about y by this and scales by `scale`; the case's
    double scale;       // point, normal and light are given so the eye-space values stay the same
};

const double white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};

// The lit colour of one vertex, as OpenGL 1.x's lighting equation gives it (one light, no
// attenuation, no spot), clamped to 0..1.
void expected(const Case& c, double out[4]) {
    const double* amb = c.colourMaterial ? c.colour : c.ambient;
    const double* dif = c.colourMaterial ? c.colour : c.diffuse;
    if (!c.lighting) {
        for (int k = 0; k < 4; ++k) out[k] = c.colour[k];
        return;
    }
    const V3 n = unit(c.normal);
    const V3 lp{c.light[0], c.light[1], c.light[2]};
    const V3 l = c.light[3] == 0 ? unit(lp) : unit((1 / c.light[3]) * lp - c.point);
    const V3 v = c.localViewer ? unit(-1 * c.point) : V3{0, 0, 1};
    const double nl = dot(n, l);
    const double nh = std::fmax(dot(n, unit(l + v)), 0);
    for (int k = 0; k < 3; ++k) {
        double sum = c.emission[k] + amb[k] * c.modelAmbient[k] + amb[k] * c.lightAmbient[k];
        if (nl > 0) {
            sum += nl * dif[k] * c.lightDiffuse[k];
            sum += std::pow(nh, c.shininess) * c.specular[k] * c.lightSpecular[k];
        }
        out[k] = std::fmin(std::fmax(sum, 0), 1);
    }
    out[3] = std::fmin(std::fmax(dif[3], 0), 1);
}

void setColour4(GLenum pname, const double* v) {
    const GLfloat f[4] = {GLfloat(v[0]), GLfloat(v[1]), GLfloat(v[2]), GLfloat(v[3])};
    glMaterialfv(GL_FRONT, pname, f);
}

void setLight(GLenum pname, const double* v) {
    const GLfloat f[4] = {GLfloat(v[0]), GLfloat(v[1]), GLfloat(v[2]), GLfloat(v[3])};
    glLightfv(GL_LIGHT0, pname, f);
}

constexpr int side = 8;

// Draws the case and returns the centre pixel.
void drawn(const Case& c, unsigned char pixel[4]) {
    glViewport(0, 0, side, side);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Eye z from -1 to 1 and a window 0.002 wide around the point.
    gluOrtho2D(c.point.x - 0.001, c.point.x + 0.001, c.point.y - 0.001, c.point.y + 0.001);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(GLfloat(c.turnDegrees), 0, 1, 0);
    glScalef(GLfloat(c.scale), GLfloat(c.scale), GLfloat(c.scale));
    // Object coordinates that the modelview carries back to the case's eye-space values.
    const auto toObject = [&](V3 eye, bool direction) {
        const V3 turned = turnY(eye, -c.turnDegrees);
        return direction ? turned : (1 / c.scale) * turned;
    };

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    // Mesa loses the colour material when it is switched off and on with material calls between,
    // so the material's own ambient and diffuse are given only in the cases that switch it off.
    if (c.colourMaterial) {
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_COLOR_MATERIAL);
        setColour4(GL_AMBIENT, c.ambient);
        setColour4(GL_DIFFUSE, c.diffuse);
    }
    setColour4(GL_SPECULAR, c.specular);
    setColour4(GL_EMISSION, c.emission);
    glMaterialf(GL_FRONT, GL_SHININESS, GLfloat(c.shininess));
    const GLfloat modelAmbient[4] = {GLfloat(c.modelAmbient[0]), GLfloat(c.modelAmbient[1]),
                                     GLfloat(c.modelAmbient[2]), GLfloat(c.modelAmbient[3])};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, c.localViewer ? 1 : 0);
    setLight(GL_AMBIENT, c.lightAmbient);
    setLight(GL_DIFFUSE, c.lightDiffuse);
    setLight(GL_SPECULAR, c.lightSpecular);
    // The light's position goes through the modelview too.
    const V3 lightEye{c.light[0], c.light[1], c.light[2]};
    const V3 lightObject =
        toObject(c.light[3] == 0 ? lightEye : (1 / c.light[3]) * lightEye, c.light[3] == 0);
    const GLfloat position[4] = {GLfloat(lightObject.x), GLfloat(lightObject.y),
                                 GLfloat(lightObject.z), GLfloat(c.light[3] == 0 ? 0 : 1)};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    if (c.lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);

    const V3 n = toObject(c.normal, true);
    glColor4f(GLfloat(c.colour[0]), GLfloat(c.colour[1]), GLfloat(c.colour[2]),
              GLfloat(c.colour[3]));
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(GLfloat(n.x), GLfloat(n.y), GLfloat(n.z));
    // A quad filling the window: its corners' colours differ from the centre's by far less than
    // a level.
    const double d = 0.001;
    const V3 corners[4] = {{-d, -d, 0}, {d, -d, 0}, {d, d, 0}, {-d, d, 0}};
    for (const V3& corner : corners) {
        const V3 p = toObject(c.point + corner, false);
        glVertex3f(GLfloat(p.x), GLfloat(p.y), GLfloat(p.z));
    }
    glEnd();
    glReadPixels(side / 2, side / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

Case base(const char* name) {
    Case c{};
    c.name = name;
    c.point = {0.1, -0.2, -0.5};
    c.normal = {0, 0, 1};
    c.light[0] = 0, c.light[1] = 0, c.light[2] = 1, c.light[3] = 0;
    for (int k = 0; k < 4; ++k) {
        c.colour[k] = k == 3 ? 1 : 0.5 + 0.1 * k;
        c.ambient[k] = k == 3 ? 1 : 0.2;
        c.diffuse[k] = k == 3 ? 1 : 0.8;
        c.specular[k] = black[k];
        c.emission[k] = black[k];
        c.lightAmbient[k] = black[k];
        c.lightDiffuse[k] = white[k];
        c.lightSpecular[k] = white[k];
        c.modelAmbient[k] = k == 3 ? 1 : 0.2;
    }
    c.colourMaterial = true;
    c.lighting = true;
    c.scale = 1;
    return c;
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(side, side);
    if (glutCreateWindow("gl checks") == 0) return 100;

    Case cases[16];
    int n = 0;
    // Ambient and diffuse of a slanted light on the colour material.
    cases[n] = base("diffuse, slanted directional light");
    cases[n].light[0] = 0.6, cases[n].light[1] = 0.3, cases[n].light[2] = 0.74;
    ++n;
    // The game's own light and material: light ambient 0.2, diffuse 0.8, specular 0.5,
    // model ambient 0.3, material specular 0.8, shininess 104, the local viewer.
    cases[n] = base("the games' light, local viewer, in its highlight");
    {
        Case& c = cases[n];
        for (int k = 0; k < 3; ++k) {
            c.lightAmbient[k] = 0.2, c.lightDiffuse[k] = 0.8, c.lightSpecular[k] = 0.5;
            c.modelAmbient[k] = 0.3, c.specular[k] = 0.8;
        }
        c.shininess = 104;
        c.localViewer = true;
        c.colour[0] = 0.3, c.colour[1] = 0.2, c.colour[2] = 0.1;
        // The normal halfway between the light and the direction to the eye.
        c.light[0] = -0.3, c.light[1] = 0.9, c.light[2] = 0.3;
        const V3 l = unit({c.light[0], c.light[1], c.light[2]}), v = unit(-1 * c.point);
        const V3 h = unit(l + v);
        c.normal = unit(h + V3{0.02, 0, 0});
    }
    ++n;
    cases[n] = cases[n - 1];
    cases[n].name = "the same with the infinite viewer";
    cases[n].localViewer = false;
    ++n;
    cases[n] = base("specular, shininess 10, off the highlight");
    cases[n].light[0] = 0.5, cases[n].light[1] = 0.5, cases[n].light[2] = 0.7;
    for (int k = 0; k < 3; ++k) cases[n].specular[k] = 0.6;
    cases[n].shininess = 10;
    ++n;
    cases[n] = base("positional light close by");
    cases[n].light[0] = 0.6, cases[n].light[1] = 0.4, cases[n].light[2] = -0.1,
    cases[n].light[3] = 1;
    ++n;
    cases[n] = base("light behind the surface: ambient only, no highlight");
    cases[n].light[0] = 0, cases[n].light[1] = 0.2, cases[n].light[2] = -1;
    for (int k = 0; k < 3; ++k) cases[n].specular[k] = 1, cases[n].lightAmbient[k] = 0.25;
    ++n;
    cases[n] = base("the material's own colours, no colour material");
    cases[n].colourMaterial = false;
    cases[n].ambient[0] = 0.1, cases[n].ambient[1] = 0.4, cases[n].ambient[2] = 0.2;
    cases[n].diffuse[0] = 0.7, cases[n].diffuse[1] = 0.2, cases[n].diffuse[2] = 0.5,
    cases[n].diffuse[3] = 0.6;
    cases[n].light[0] = 0.3, cases[n].light[1] = -0.2, cases[n].light[2] = 0.9;
    ++n;
    cases[n] = base("emission and strong lights clamp at 1");
    for (int k = 0; k < 3; ++k) cases[n].emission[k] = 0.3 * k, cases[n].lightDiffuse[k] = 2;
    ++n;
    cases[n] = base("lighting off: the current colour");
    cases[n].lighting = false;
    cases[n].colour[3] = 0.4;
    ++n;
    cases[n] = base("turned and scaled modelview, normalised normals");
    cases[n].turnDegrees = 35, cases[n].scale = 0.25;
    cases[n].light[0] = 0.2, cases[n].light[1] = 0.7, cases[n].light[2] = 0.6;
    cases[n].normal = unit({0.3, 0.2, 0.9});
    ++n;
    cases[n] = cases[n - 1];
    cases[n].name = "turned modelview, positional light, local viewer, specular";
    cases[n].light[0] = -0.2, cases[n].light[1] = 0.5, cases[n].light[2] = 0.5,
    cases[n].light[3] = 1;
    cases[n].localViewer = true;
    for (int k = 0; k < 3; ++k) cases[n].specular[k] = 0.7;
    cases[n].shininess = 3;
    ++n;

    int failures = 0;
    for (int i = 0; i < n; ++i) {
        double want[4];
        unsigned char got[4];
        expected(cases[i], want);
        drawn(cases[i], got);
        bool ok = true;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(want[k] * 255 - got[k]) > 2.5) ok = false;
        std::printf("%s: %s: expected %.1f %.1f %.1f, drawn %d %d %d\n", ok ? "ok" : "DIFFERS",
                    cases[i].name, want[0] * 255, want[1] * 255, want[2] * 255, got[0], got[1],
                    got[2]);
        if (!ok) ++failures;
    }

    // The texture environment: a 2x2 texture of one colour, modulated by and replacing the colour.
    {
        glViewport(0, 0, side, side);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(-1, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const unsigned char texels[16] = {200, 100, 50, 10, 200, 100, 50, 10,
                                          200, 100, 50, 10, 200, 100, 50, 10};
        glTexImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
        const struct {
            const char* name;
            GLenum mode;
            double want[3];
        } envs[] = {{"texture modulates the colour", GL_MODULATE, {200 * 0.5, 100 * 0.6, 50 * 0.7}},
                    {"texture replaces the colour", GL_REPLACE, {200, 100, 50}}};
        for (const auto& e : envs) {
            glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat(e.mode));
            glClear(GL_COLOR_BUFFER_BIT);
            glColor4f(0.5f, 0.6f, 0.7f, 1);
            glBegin(GL_TRIANGLE_FAN);
            glTexCoord2f(0, 0);
            glVertex2f(-1, -1);
            glTexCoord2f(1, 0);
            glVertex2f(1, -1);
            glTexCoord2f(1, 1);
            glVertex2f(1, 1);
            glTexCoord2f(0, 1);
            glVertex2f(-1, 1);
            glEnd();
            unsigned char got[4];
            glReadPixels(side / 2, side / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, got);
            bool ok = true;
            for (int k = 0; k < 3; ++k)
                if (std::fabs(e.want[k] - got[k]) > 2.5) ok = false;
            std::printf("%s: %s: expected %.1f %.1f %.1f, drawn %d %d %d\n", ok ? "ok" : "DIFFERS",
                        e.name, e.want[0], e.want[1], e.want[2], got[0], got[1], got[2]);
            if (!ok) ++failures;
            ++n;
        }
        glDisable(GL_TEXTURE_2D);
    }
    std::printf("gl checks: %d of %d cases differ\n", failures, n);
    std::fflush(stdout);
    return failures;
}
