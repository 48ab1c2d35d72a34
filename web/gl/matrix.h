// 4x4 matrices as OpenGL keeps them (column-major, float) and the products its matrix calls and
// GLU's camera and projection calls multiply onto the current matrix. Pure arithmetic.
#pragma once

#include <array>

namespace webgl {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int column) { return m[std::size_t(column * 4 + row)]; }
    float at(int row, int column) const { return m[std::size_t(column * 4 + row)]; }
};

struct Vec4f {
    float x = 0, y = 0, z = 0, w = 1;
};

Mat4 multiply(const Mat4& a, const Mat4& b); // a * b
Vec4f transform(const Mat4& m, const Vec4f& v);

// The matrices glTranslate, glRotate (angle in degrees about any axis, normalised), glScale,
// glOrtho, glFrustum, gluPerspective and gluLookAt multiply onto the current one.
Mat4 translation(float x, float y, float z);
Mat4 rotation(float degrees, float x, float y, float z);
Mat4 scaling(float x, float y, float z);
Mat4 orthographic(double left, double right, double bottom, double top, double zNear, double zFar);
Mat4 perspective(double fovyDegrees, double aspect, double zNear, double zFar);
Mat4 lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
            double upX, double upY, double upZ);

// The inverse transpose of the upper 3x3 (normals into eye space), column-major; a singular
// matrix gives the zero matrix.
std::array<float, 9> normalMatrix(const Mat4& m);

} // namespace webgl
