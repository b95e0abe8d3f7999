/*
 * Turns the frustum's four side slopes into unit 2D plane normals and copies the near and far
 * distances.
 */
#include "graphics/Frustum.h"

#include <cmath>

namespace {

void normalize2(float v[2])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    v[0] /= length;
    v[1] /= length;
}

}  // namespace

// Example: slope 1 gives (1, -1) / sqrt 2, about (0.707, -0.707). The -1 term keeps the length
// non-zero for any slope.
void Frustum::set(const FrustumParams& params)
{
    const float slopes[4] = {params.left, params.right, params.bottom, params.top};
    for (int i = 0; i < 4; ++i) {
        planes[i][0] = slopes[i];
        planes[i][1] = -1.0f;
        normalize2(planes[i]);
    }
    nearDistance = params.nearDistance;
    farDistance = params.farDistance;
}
