// The import's matrices.
#include "tools/mdlconvert/import_matrix.h"

#include "tools/mdlconvert/gltf_export.h"
#include "tools/mdlconvert/import_work.h"

#include <cmath>

namespace mdlconvert::importing {

M4 operator*(const M4& a, const M4& b) {
    M4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

M4 inverse(const M4& a, const std::string& what) {
    const double(*m)[4] = a.m;
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) fail(what + " cannot be inverted");
    M4 r;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    for (int i = 0; i < 3; ++i)
        r.m[i][3] = -(r.m[i][0] * m[0][3] + r.m[i][1] * m[1][3] + r.m[i][2] * m[2][3]);
    return r;
}

M4 fromTrs(const double t[3], const double q[4], const double s[3]) {
    double x = q[0], y = q[1], z = q[2], w = q[3];
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0) x /= n, y /= n, z /= n, w /= n;
    M4 r;
    const double rot[3][3] = {
        {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y},
        {2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x},
        {2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r.m[i][j] = rot[i][j] * s[j];
        r.m[i][3] = t[i];
    }
    return r;
}

Rotation rotationOf(const M4& a) {
    double c[3][3];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) c[j][i] = a.m[i][j];
    const auto normalise = [](double v[3]) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (n > 0)
            for (int i = 0; i < 3; ++i) v[i] /= n;
    };
    normalise(c[0]);
    double d = c[0][0] * c[1][0] + c[0][1] * c[1][1] + c[0][2] * c[1][2];
    for (int i = 0; i < 3; ++i) c[1][i] -= d * c[0][i];
    normalise(c[1]);
    c[2][0] = c[0][1] * c[1][2] - c[0][2] * c[1][1];
    c[2][1] = c[0][2] * c[1][0] - c[0][0] * c[1][2];
    c[2][2] = c[0][0] * c[1][1] - c[0][1] * c[1][0];
    Rotation r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[std::size_t(i)][std::size_t(j)] = c[j][i];
    return r;
}

M4 rigid(const Rotation& r, const double t[3]) {
    M4 m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m.m[i][j] = r[std::size_t(i)][std::size_t(j)];
        m.m[i][3] = t[i];
    }
    return m;
}

M4 gltfToModel() {
    const double t[3] = {0, 0, 0};
    const double q[4] = {-axesTurn[0], -axesTurn[1], -axesTurn[2], axesTurn[3]};
    const double s[3] = {1, 1, 1};
    return fromTrs(t, q, s);
}

Vec3 applyPoint(const M4& a, const double v[3]) {
    return {float(a.m[0][0] * v[0] + a.m[0][1] * v[1] + a.m[0][2] * v[2] + a.m[0][3]),
            float(a.m[1][0] * v[0] + a.m[1][1] * v[1] + a.m[1][2] * v[2] + a.m[1][3]),
            float(a.m[2][0] * v[0] + a.m[2][1] * v[1] + a.m[2][2] * v[2] + a.m[2][3])};
}

} // namespace mdlconvert::importing
