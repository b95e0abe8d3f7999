#pragma once

// 16 floats in OpenGL column-major order: column c, row r at index 4c + r.
struct Matrix4 {
    float m[16] = {};
};

// 3 x 3 matrices are 9 floats, column c, row r at index 3c + r.

// out = m without column skipColumn and row skipRow.
void minor3(const Matrix4& m, float out[9], int skipColumn, int skipRow);
float determinant3(const float a[9]);
// Expansion along the first column.
float determinant4(const Matrix4& m);
// out = inverse of m. Below an absolute determinant of 0.0005 the matrix
// counts as singular: out = identity and the result is false.
bool invertMatrix4(Matrix4& out, const Matrix4& m);
