#pragma once

#include <cfloat>
#include <cmath>

// A point, force or velocity in the ground plane: a runs along model z, b along model x.
struct Float2 {
    float a = 0.0f;
    float b = 0.0f;
};

inline Float2 operator+(const Float2& u, const Float2& w) { return {u.a + w.a, u.b + w.b}; }
inline Float2 operator-(const Float2& u, const Float2& w) { return {u.a - w.a, u.b - w.b}; }
inline Float2 operator*(const Float2& u, float k) { return {u.a * k, u.b * k}; }

inline float dot(const Float2& u, const Float2& w) { return u.a * w.a + u.b * w.b; }

// u x w: positive when w points to the left of u.
inline float cross(const Float2& u, const Float2& w) { return u.a * w.b - u.b * w.a; }

// The left normal of a direction: a quarter turn counter-clockwise.
inline Float2 leftNormal(const Float2& w) { return {-w.b, w.a}; }

inline float length(const Float2& u) { return std::sqrt(u.a * u.a + u.b * u.b); }

// Quotients by a length that may be zero: a value that is NaN or beyond the
// largest finite float becomes 0 instead. Taking a double lets a result that
// was formed at higher precision be checked before it is narrowed.
inline float finiteOrZero(double v)
{
    return std::fabs(v) <= static_cast<double>(FLT_MAX) ? static_cast<float>(v) : 0.0f;
}

// The direction of u with each component guarded, so (0, 0) stays (0, 0).
inline Float2 guardedNormalise(const Float2& u)
{
    const float len = length(u);
    return {finiteOrZero(u.a / len), finiteOrZero(u.b / len)};
}
