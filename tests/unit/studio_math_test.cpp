// Edge cases of the studio model's vector, quaternion and matrix operations, as tables.
#include "studio/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float tol = 1e-5f;
// Worked out at run time, as std::acos is not guaranteed to be usable in a constant expression.
const float pi = std::acos(-1.0f);

// Passing 0 as eps asks for exact equality, which some tests use to show that a value was left
// untouched.
void expectVec(const Vec3& v, float x, float y, float z, float eps = tol) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Compares component by component, so q and -q count as different although they stand for the same
// rotation. The slerp test relies on this to see the sign change.
void expectQuat(const Quat& q, float x, float y, float z, float w, float eps = tol) {
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
    EXPECT_NEAR(q.w, w, eps);
}

// quatToMatrix writes only the 3x3 rotation, so the translation column has to be filled in here.
// Angles are in radians.
Mat3x4 rotationFromAngles(float ax, float ay, float az, float tx = 0, float ty = 0, float tz = 0) {
    Mat3x4 m;
    Quat q;
    anglesToQuat({ax, ay, az}, q);
    quatToMatrix(q, m);
    m.m[0][3] = tx;
    m.m[1][3] = ty;
    m.m[2][3] = tz;
    return m;
}

TEST(StudioMath, NearlyEqualToleratesExactlyOneThousandthPerComponent) {
    struct Case {
        Vec3 a, b;
        bool equal;
    } cases[] = {
        {{0, 0, 0}, {0.001f, 0, 0}, true},  {{0, 0, 0}, {0, 0, -0.001f}, true},
        {{0, 0, 0}, {0.01f, 0, 0}, false},  {{0, 0, 0}, {0, 0.01f, 0}, false},
        {{0, 0, 0}, {0, 0, -0.01f}, false}, {{5, -2, 1}, {5.0005f, -2.0005f, 1.0005f}, true},
    };
    // Each pair is tried in both orders, because the result must not depend on which vector comes
    // first. In the last case all three components differ by half the tolerance at once, which
    // must still count as equal.
    for (const Case& c : cases) {
        EXPECT_EQ(vec3NearlyEqual(c.a, c.b), c.equal) << c.b.x << " " << c.b.y << " " << c.b.z;
        EXPECT_EQ(vec3NearlyEqual(c.b, c.a), c.equal);
    }
}

TEST(StudioMath, NormalizeReturnsLengthAndLeavesZeroAlone) {
    // Dividing by a length of zero would give NaN, so the vector must come back unchanged,
    // compared here without tolerance.
    Vec3 zero{0, 0, 0};
    EXPECT_EQ(normalizeVec3(zero), 0.0f);
    expectVec(zero, 0, 0, 0, 0);
    // The length is sqrt(9 + 16) = 5, which gives 3 / 5 = 0.6 and 4 / 5 = 0.8.
    Vec3 v{3, 0, 4};
    EXPECT_FLOAT_EQ(normalizeVec3(v), 5.0f);
    expectVec(v, 0.6f, 0, 0.8f);
}

TEST(StudioMath, CrossProductIsRightHanded) {
    struct Case {
        Vec3 a, b, out;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    // The last row has no zeros to hide a swapped term: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and
    // 1 * 5 - 2 * 4 = -3.
    for (const Case& c : cases) {
        Vec3 out;
        crossProduct(c.a, c.b, out);
        expectVec(out, c.out.x, c.out.y, c.out.z);
    }
}

TEST(StudioMath, ZeroAnglesGiveIdentityAndKeepTranslationColumn) {
    // Starts with values that are wrong in every component, so one that is not written would show.
    Quat q{9, 9, 9, 9};
    anglesToQuat({0, 0, 0}, q);
    expectQuat(q, 0, 0, 0, 1, 0);
    // Filled with 7, 8 and 9 by row. After the conversion the 3x3 part must be the identity, while
    // the last column still holds those numbers.
    Mat3x4 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = 7.0f + r;
    quatToMatrix(q, m);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
        EXPECT_EQ(m.m[r][3], 7.0f + r) << "column 3 is the caller's";
    }
}

// Rz(z) * Ry(y) * Rx(x) with the right-handed elementary rotations.
void eulerMatrix(float x, float y, float z, float out[3][3]) {
    const float rx[3][3] = {
        {1, 0, 0}, {0, std::cos(x), -std::sin(x)}, {0, std::sin(x), std::cos(x)}};
    const float ry[3][3] = {
        {std::cos(y), 0, std::sin(y)}, {0, 1, 0}, {-std::sin(y), 0, std::cos(y)}};
    const float rz[3][3] = {
        {std::cos(z), -std::sin(z), 0}, {std::sin(z), std::cos(z), 0}, {0, 0, 1}};
    // The product is built in two steps, Rz * Ry first and then the result times Rx. A column
    // vector is therefore turned about x first, then y, then z.
    float zy[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            zy[r][c] = 0;
            for (int k = 0; k < 3; ++k) zy[r][c] += rz[r][k] * ry[k][c];
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            out[r][c] = 0;
            for (int k = 0; k < 3; ++k) out[r][c] += zy[r][k] * rx[k][c];
        }
}

TEST(StudioMath, AnglesToMatrixEqualsRzRyRx) {
    // The first three turn about one axis each, so a mistake there points to that axis. The rest
    // mix signs, angles near or at pi, and a quarter turn about y, where the x and z turns act
    // about the same line.
    const Vec3 spread[] = {{0.3f, 0, 0},        {0, 0.3f, 0},         {0, 0, 0.3f},
                           {0.5f, -1.2f, 2.0f}, {-2.5f, 0.7f, -0.4f}, {pi / 2, pi / 2, 0},
                           {pi, 0.1f, -pi / 3}, {3.0f, -3.0f, 3.0f},  {-0.01f, 1.5f, 0.9f}};
    for (const Vec3& a : spread) {
        const Mat3x4 m = rotationFromAngles(a.x, a.y, a.z);
        float expected[3][3];
        eulerMatrix(a.x, a.y, a.z, expected);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-5f)
                    << "angles " << a.x << " " << a.y << " " << a.z << " at " << r << "," << c;
    }
    // A quarter turn about +z takes +x to +y.
    Vec3 out;
    transformPoint({1, 0, 0}, rotationFromAngles(0, 0, pi / 2), out);
    expectVec(out, 0, 1, 0);
}

TEST(StudioMath, ConcatAppliesRightThenLeft) {
    Mat3x4 out;
    // Pure translations simply add up: 1 + 4, 2 + 5 and 3 + 6. They would do so in either order,
    // so the order itself is tested only by the rotated pair below.
    concatTransforms(rotationFromAngles(0, 0, 0, 1, 2, 3), rotationFromAngles(0, 0, 0, 4, 5, 6),
                     out);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(out.m[r][c], r == c ? 1.0f : 0.0f, tol);
    EXPECT_NEAR(out.m[0][3], 5, tol);
    EXPECT_NEAR(out.m[1][3], 7, tol);
    EXPECT_NEAR(out.m[2][3], 9, tol);

    // With rotations, transforming by A*B equals transforming by B and then by A.
    const Mat3x4 a = rotationFromAngles(0.4f, -0.9f, 1.3f, 1, -2, 0.5f);
    const Mat3x4 b = rotationFromAngles(-1.1f, 0.2f, 2.4f, -3, 4, 2);
    concatTransforms(a, b, out);
    const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 2}};
    for (const Vec3& p : points) {
        // The tolerance is wider than usual here, because one side goes through two transforms and
        // the rounding errors of both add up.
        Vec3 viaProduct, viaB, viaBA;
        transformPoint(p, out, viaProduct);
        transformPoint(p, b, viaB);
        transformPoint(viaB, a, viaBA);
        expectVec(viaProduct, viaBA.x, viaBA.y, viaBA.z, 1e-4f);
    }
}

TEST(StudioMath, RotateByInverseUndoesTheRotationAndIgnoresTranslation) {
    // The translation is large compared with the vectors, so if it leaked into the result it could
    // not be missed.
    const Mat3x4 m = rotationFromAngles(0.7f, -0.3f, 2.1f, 10, 20, 30);
    const Vec3 vectors[] = {{1, 0, 0}, {0, 0, -1}, {0.3f, -2, 5}};
    for (const Vec3& v : vectors) {
        Vec3 back;
        rotateByInverse(v, m, back);
        // R^T v, element by element.
        expectVec(back, v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
                  v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                  v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]);
        // transformPoint adds the translation; taking it off and rotating back gives v again.
        Vec3 moved, again;
        transformPoint(back, m, moved);
        expectVec(moved, v.x + 10, v.y + 20, v.z + 30, 1e-4f);
        rotateByInverse({moved.x - 10, moved.y - 20, moved.z - 30}, m, again);
        expectVec(again, back.x, back.y, back.z, 1e-4f);
    }
}

TEST(StudioMath, SlerpEndpointsMidpointAndSignChoice) {
    const Quat identity{0, 0, 0, 1};
    // The numbers in the names are half angles: a quaternion holds the sine and cosine of half the
    // turn. s45 and c45 thus make a 90-degree turn about z, and s225 and c225, at 22.5 degrees,
    // its 45-degree midpoint.
    const float s45 = std::sin(pi / 4), c45 = std::cos(pi / 4);
    const float s225 = std::sin(pi / 8), c225 = std::cos(pi / 8);
    struct Case {
        float t;
        Quat expected;
    } cases[] = {
        {0.0f, identity},
        {0.5f, {0, 0, s225, c225}},
        {1.0f, {0, 0, s45, c45}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because quatSlerp may negate its second argument in place.
        Quat q{0, 0, s45, c45}, out;
        quatSlerp(identity, q, c.t, out);
        expectQuat(out, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
        expectQuat(q, 0, 0, s45, c45, 0); // already on p's side: left as it was
    }

    // With itself: the linear case returns p whatever t is.
    const Quat p{0.1f, -0.5f, 0.3f, 0.806226f};
    for (float t : {0.0f, 0.25f, 1.0f}) {
        Quat same = p, out;
        quatSlerp(p, same, t, out);
        expectQuat(out, p.x, p.y, p.z, p.w);
    }

    // With its negation: the argument is found negated back to p, and the result is p.
    Quat negated{-p.x, -p.y, -p.z, -p.w}, out;
    quatSlerp(p, negated, 0.5f, out);
    expectQuat(negated, p.x, p.y, p.z, p.w, 0);
    expectQuat(out, p.x, p.y, p.z, p.w);

    // A 270-degree turn about z has a negative dot with the identity: it is negated in place and
    // the path goes the short way, to -45 degrees at the midpoint.
    Quat longWay{0, 0, std::sin(3 * pi / 4), std::cos(3 * pi / 4)};
    quatSlerp(identity, longWay, 0.5f, out);
    expectQuat(longWay, 0, 0, -std::sin(3 * pi / 4), -std::cos(3 * pi / 4), 0);
    expectQuat(out, 0, 0, -s225, c225);
}

} // namespace
