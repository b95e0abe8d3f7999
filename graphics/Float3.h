#pragma once

// A position, normal or offset in model or world space.
struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
