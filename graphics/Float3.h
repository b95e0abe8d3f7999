#pragma once

// A position, normal or offset in model or world space.
struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// out = a x b in 32-bit floats.
inline void crossProduct(Float3& out, const Float3& a, const Float3& b)
{
    const Float3 r{a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y};
    out = r;
}

// a . (b x c), in the term order the octree's box test relies on.
inline float tripleProduct(const Float3& a, const Float3& b, const Float3& c)
{
    return a.x * b.y * c.z + a.y * b.z * c.x + a.z * b.x * c.y
         - a.z * b.y * c.x - a.x * b.z * c.y - a.y * b.x * c.z;
}
