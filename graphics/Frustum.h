#pragma once

// Extents of a view frustum: the four side slopes at distance 1 (left and
// bottom negative), then the near and far distances.
struct FrustumParams {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
};

// A view frustum in eye space with its apex at the eye, looking along -z.
struct Frustum {
    // Side planes left, right, bottom, top; each the unit vector (s, -1) / |(s, -1)|
    // of its slope s.
    float planes[4][2] = {};
    float nearDistance = 0.0f;
    float farDistance = 0.0f;

    void set(const FrustumParams& params);
};
