#include "web/gl/matrix.h"

#include <cmath>
#include <numbers>

namespace webgl {

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, column);
            r.at(row, column) = sum;
        }
    return r;
}

Vec4f transform(const Mat4& m, const Vec4f& v) {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = m.at(row, 0) * in[0] + m.at(row, 1) * in[1] + m.at(row, 2) * in[2] +
                   m.at(row, 3) * in[3];
    return {out[0], out[1], out[2], out[3]};
}

Mat4 translation(float x, float y, float z) {
    Mat4 r;
    r.at(0, 3) = x;
    r.at(1, 3) = y;
    r.at(2, 3) = z;
    return r;
}

Mat4 rotation(float degrees, float x, float y, float z) {
    Mat4 r;
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (length == 0) return r;
    const double ux = x / length, uy = y / length, uz = z / length;
    const double a = double(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    const double v[3][3] = {
        {ux * ux * t + c, ux * uy * t - uz * s, ux * uz * t + uy * s},
        {uy * ux * t + uz * s, uy * uy * t + c, uy * uz * t - ux * s},
        {ux * uz * t - uy * s, uy * uz * t + ux * s, uz * uz * t + c},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) r.at(row, column) = float(v[row][column]);
    return r;
}

Mat4 scaling(float x, float y, float z) {
    Mat4 r;
    r.at(0, 0) = x;
    r.at(1, 1) = y;
    r.at(2, 2) = z;
    return r;
}

Mat4 orthographic(double l, double r, double b, double t, double n, double f) {
    Mat4 m;
    m.at(0, 0) = float(2 / (r - l));
    m.at(1, 1) = float(2 / (t - b));
    m.at(2, 2) = float(-2 / (f - n));
    m.at(0, 3) = float(-(r + l) / (r - l));
    m.at(1, 3) = float(-(t + b) / (t - b));
    m.at(2, 3) = float(-(f + n) / (f - n));
    return m;
}

Mat4 perspective(double fovy, double aspect, double n, double f) {
    Mat4 m;
    const double radians = fovy / 2 * std::numbers::pi / 180;
    const double sine = std::sin(radians);
    const double depth = f - n;
    if (depth == 0 || sine == 0 || aspect == 0) return m;
    const double cotangent = std::cos(radians) / sine;
    m.at(0, 0) = float(cotangent / aspect);
    m.at(1, 1) = float(cotangent);
    m.at(2, 2) = float(-(f + n) / depth);
    m.at(3, 2) = -1;
    m.at(2, 3) = float(-2 * n * f / depth);
    m.at(3, 3) = 0;
    return m;
}

Mat4 lookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy,
            double uz) {
    double f[3] = {cx - ex, cy - ey, cz - ez};
    const auto normalise = [](double* v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l == 0) return;
        for (int i = 0; i < 3; ++i) v[i] /= l;
    };
    const auto cross = [](const double* a, const double* b, double* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    normalise(f);
    const double up[3] = {ux, uy, uz};
    double s[3], u[3];
    cross(f, up, s);
    normalise(s);
    cross(s, f, u);
    Mat4 m;
    for (int i = 0; i < 3; ++i) {
        m.at(0, i) = float(s[i]);
        m.at(1, i) = float(u[i]);
        m.at(2, i) = float(-f[i]);
    }
    return multiply(m, translation(float(-ex), float(-ey), float(-ez)));
}

std::array<float, 9> normalMatrix(const Mat4& m) {
    const double a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const double d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const double g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    std::array<float, 9> n{};
    if (det == 0) return n;
    // The inverse's transpose is the cofactor matrix over the determinant; stored column-major.
    const double cof[3][3] = {
        {e * i - f * h, -(d * i - f * g), d * h - e * g},
        {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
        {b * f - c * e, -(a * f - c * d), a * e - b * d},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            n[std::size_t(column * 3 + row)] = float(cof[row][column] / det);
    return n;
}

} // namespace webgl
