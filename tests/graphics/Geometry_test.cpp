/*
 * Tests the 4 by 4 matrix inverse and the triangle-box overlap check. Local helpers build
 * column-major matrices (identity, product, and an axis rotation followed by a translation) so
 * that each inverse can be multiplied back in both orders and compared with the identity.
 * Singular, near-singular and not-a-number inputs must fail and leave exactly the identity in the
 * output, and the output may be the input object itself. The overlap cases set a box, given by its
 * centre and half sizes, against triangles inside, outside, touching and crossing it, plus one
 * direct segment-face solve.
 */
#include "graphics/Matrix4.h"
#include "graphics/TriangleBox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Matrix4 identity()
{
    Matrix4 m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Column-major product a times b: the element at (row, c) sits at m[4c + row].
Matrix4 multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a.m[4 * k + row] * b.m[4 * c + k];
            r.m[4 * c + row] = s;
        }
    return r;
}

// Rotation about the axis (x, y, z) as glRotatef builds it, then a translation.
Matrix4 rotation(float degrees, float x, float y, float z, float tx = 0, float ty = 0, float tz = 0)
{
    // The axis is normalised first, so (1, 2, 3) and (2, 4, 6) give the same rotation.
    const float l = std::sqrt(x * x + y * y + z * z);
    x /= l;
    y /= l;
    z /= l;
    const float c = std::cos(degrees * 3.14159265f / 180.0f);
    const float s = std::sin(degrees * 3.14159265f / 180.0f);
    Matrix4 m = identity();
    m.m[0] = x * x * (1 - c) + c;
    m.m[1] = y * x * (1 - c) + z * s;
    m.m[2] = x * z * (1 - c) - y * s;
    m.m[4] = x * y * (1 - c) - z * s;
    m.m[5] = y * y * (1 - c) + c;
    m.m[6] = y * z * (1 - c) + x * s;
    m.m[8] = x * z * (1 - c) + y * s;
    m.m[9] = y * z * (1 - c) - x * s;
    m.m[10] = z * z * (1 - c) + c;
    m.m[12] = tx;
    m.m[13] = ty;
    m.m[14] = tz;
    return m;
}

void expectIdentity(const Matrix4& m, float tolerance)
{
    const Matrix4 id = identity();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], id.m[i], tolerance) << "element " << i;
}

TEST(MatrixInverse, InvertibleMatricesGiveTheIdentityWhenMultipliedBack)
{
    Matrix4 general;  // a non-orthogonal matrix with determinant 30
    // Columns are listed in order. The last column, (4, -2, 7, 1), is the translation, and the
    // upper 3 by 3 block is upper-triangular with diagonal 2, 3 and 5, giving a determinant of 30.
    const float values[16] = {2, 0, 0, 0, 1, 3, 0, 0, 0, 1, 5, 0, 4, -2, 7, 1};
    std::copy(values, values + 16, general.m);
    const Matrix4 cases[] = {identity(), rotation(37, 1, 2, 3),
                             rotation(-120, 0, 1, 0, 5, -3, 12), general};
    for (const Matrix4& m : cases) {
        Matrix4 inverse;
        ASSERT_TRUE(invertMatrix4(inverse, m));
        expectIdentity(multiply(inverse, m), 1e-5f);
        expectIdentity(multiply(m, inverse), 1e-5f);
    }
    EXPECT_FLOAT_EQ(determinant4(general), 30.0f);
}

TEST(MatrixInverse, KnownInverseOfAScaleAndTranslation)
{
    Matrix4 m = identity();
    m.m[0] = 2.0f;
    m.m[5] = 4.0f;
    m.m[10] = 0.5f;
    m.m[12] = 6.0f;
    m.m[13] = -8.0f;
    m.m[14] = 1.0f;
    Matrix4 inverse;
    ASSERT_TRUE(invertMatrix4(inverse, m));
    // Each scale inverts to its reciprocal, and each offset becomes minus the offset over its
    // scale: -6/2 = -3, 8/4 = 2, -1/0.5 = -2.
    const float expected[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2.0f, 0, -3.0f, 2.0f, -2.0f, 1.0f};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(inverse.m[i], expected[i]) << "element " << i;
}

TEST(MatrixInverse, SingularOrTinyDeterminantGivesIdentityAndFalse)
{
    Matrix4 zeroRow = rotation(30, 0, 0, 1);
    // Zeroing the whole second row makes the matrix singular.
    zeroRow.m[1] = zeroRow.m[5] = zeroRow.m[9] = zeroRow.m[13] = 0.0f;
    Matrix4 smallScale = identity();
    smallScale.m[0] = smallScale.m[5] = smallScale.m[10] = 0.05f;  // determinant 0.000125
    Matrix4 notANumber = identity();
    notANumber.m[5] = std::nanf("");
    for (const Matrix4& m : {zeroRow, smallScale, notANumber}) {
        // The output starts as a non-identity matrix, so the exact check shows it was overwritten
        // with the identity.
        Matrix4 out = rotation(10, 1, 0, 0, 1, 2, 3);
        EXPECT_FALSE(invertMatrix4(out, m));
        expectIdentity(out, 0.0f);
    }
}

TEST(MatrixInverse, OutputMayBeTheInput)
{
    Matrix4 m = rotation(45, 0, 1, 0, 1, 2, 3);
    const Matrix4 original = m;
    // Input and output are the same object, and the result must still be the true inverse of the
    // saved original.
    ASSERT_TRUE(invertMatrix4(m, m));
    expectIdentity(multiply(m, original), 1e-5f);
}

struct BoxCase {
    const char* name;
    Float3 a, b, c;
    bool overlaps;
};

TEST(TriangleBox, OverlapTable)
{
    // The box reaches from (-1, -1, -1) to (1, 1, 1).
    const Float3 centre{0, 0, 0};
    const Float3 half{1, 1, 1};
    // Contact on a face, an edge or a corner counts as overlap.
    const BoxCase cases[] = {
        {"wholly inside", {-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, true},
        {"one corner inside", {0.5f, 0.5f, 0.5f}, {5, 5, 5}, {5, 6, 5}, true},
        {"beyond +x", {1.5f, 0, 0}, {3, 1, 0}, {2, -1, 0.5f}, false},
        {"beyond -y", {0, -1.1f, 0}, {1, -3, 0}, {-1, -2, 0}, false},
        {"beyond +z", {0, 0, 1.01f}, {1, 0, 2}, {0, 1, 3}, false},
        {"corner touching the +x face", {1, 0, 0}, {3, 1, 0}, {3, -1, 0}, true},
        {"corner touching a box corner", {1, 1, 1}, {2, 1, 1}, {2, 2, 2}, true},
        {"long thin triangle crossing", {-5, 0, 0}, {5, 0, 0}, {5, 0.01f, 0}, true},
        {"edge crossing a box edge region", {-3, 0.5f, 0.5f}, {3, 0.5f, 0.5f}, {0, 5, 5}, true},
        {"plane cuts the box, edges pass by", {-10, -10, 0}, {10, -10, 0}, {0, 20, 0}, false},
        {"diagonal miss near a corner", {1.5f, 0.6f, 0}, {0.6f, 1.5f, 0}, {1.5f, 1.5f, 0}, false},
        {"edge lying in a face plane", {1, -2, 0}, {1, 2, 0}, {3, 0, 0}, true},
    };
    for (const BoxCase& t : cases)
        EXPECT_EQ(triangleIntersectsBox(centre, half, t.a, t.b, t.c), t.overlaps) << t.name;
}

TEST(TriangleBox, OffCentreBoxAndParallelEdge)
{
    const Float3 centre{10, 20, 30};
    const Float3 half{0.5f, 2, 1};
    // A triangle with a corner at the box centre overlaps the box; a small one near the origin is
    // far outside it.
    EXPECT_TRUE(triangleIntersectsBox(centre, half, {10, 20, 30}, {50, 0, 0}, {0, 50, 0}));
    EXPECT_FALSE(triangleIntersectsBox(centre, half, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    // An edge in the plane x = lo.x whose ends are outside the face: the face
    // itself gives no crossing, but the edge crosses the y faces.
    EXPECT_TRUE(triangleIntersectsBox(centre, half, {9.5f, 15, 30}, {9.5f, 25, 30}, {0, 20, 30}));
    // The same triangle moved beyond the box in z.
    EXPECT_FALSE(triangleIntersectsBox(centre, half, {9.5f, 15, 35}, {9.5f, 25, 35}, {0, 20, 35}));

    Float3 stu;
    // The segment from (0.5, 1, 1) along (0, 0, -2) meets the face at (0.5, 1, 0), which is a
    // quarter of the way along edge (2, 0, 0), half along edge (0, 2, 0), and half along the
    // segment.
    solveSegmentFace(stu, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5f, 1, 1}, {0, 0, -2});
    EXPECT_FLOAT_EQ(stu.x, 0.25f);
    EXPECT_FLOAT_EQ(stu.y, 0.5f);
    EXPECT_FLOAT_EQ(stu.z, 0.5f);
}

}  // namespace
