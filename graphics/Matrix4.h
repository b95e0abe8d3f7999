#pragma once

// 16 floats in OpenGL column-major order: column c, row r at index 4c + r.
struct Matrix4 {
    float m[16] = {};
};
