/*
 * Computes 3×3 minors and determinants of a column-major 4×4 matrix, and from them its inverse by
 * the adjugate. determinant4 expands along the first column with alternating signs. invertMatrix4
 * divides each transposed cofactor by that determinant.
 */
#include "graphics/Matrix4.h"

#include <cmath>

void minor3(const Matrix4& m, float out[9], int skipColumn, int skipRow)
{
    int k = 0;
    for (int c = 0; c < 4; ++c) {
        if (c == skipColumn)
            continue;
        for (int r = 0; r < 4; ++r) {
            if (r == skipRow)
                continue;
            out[k++] = m.m[4 * c + r];
        }
    }
}

float determinant3(const float a[9])
{
    return (a[4] * a[8] - a[7] * a[5]) * a[0]
         - (a[8] * a[3] - a[5] * a[6]) * a[1]
         + (a[7] * a[3] - a[4] * a[6]) * a[2];
}

float determinant4(const Matrix4& m)
{
    float sum = 0.0f;
    float minor[9];
    for (int r = 0; r < 4; ++r) {
        minor3(m, minor, 0, r);
        const float term = m.m[r] * determinant3(minor);
        sum += (r % 2 == 0) ? term : -term;
    }
    return sum;
}

bool invertMatrix4(Matrix4& out, const Matrix4& m)
{
    const float det = determinant4(m);
    // The negated comparison also sends a NaN determinant to the identity branch.
    if (!(std::fabs(det) >= 0.0005f)) {
        out = Matrix4{};
        out.m[0] = out.m[5] = out.m[10] = out.m[15] = 1.0f;
        return false;
    }
    Matrix4 result;
    float minor[9];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Skipping column r and row c, then storing at column c row r, transposes the
            // cofactors. This gives the adjugate.
            minor3(m, minor, r, c);
            const float cofactor = determinant3(minor);
            result.m[4 * c + r] = ((c + r) % 2 == 0 ? cofactor : -cofactor) / det;
        }
    }
    out = result;
    return true;
}
