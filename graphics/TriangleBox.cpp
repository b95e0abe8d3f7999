/*
 * Tests a triangle against an axis-aligned box in three stages, cheapest first. It rejects when
 * all three corners lie beyond one side of a slab, and accepts when any corner is inside the box.
 * Otherwise it tests each of the three edges against each of the six faces exactly, using
 * solveSegmentFace.
 */
#include "graphics/TriangleBox.h"

namespace {

Float3 sub(const Float3& a, const Float3& b)
{
    return Float3{a.x - b.x, a.y - b.y, a.z - b.z};
}

bool inUnit(float v)
{
    return v >= 0.0f && v <= 1.0f;
}

bool insideBox(const Float3& p, const Float3& lo, const Float3& hi)
{
    return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y && lo.z <= p.z && p.z <= hi.z;
}

}  // namespace

void solveSegmentFace(Float3& out, const Float3& corner, const Float3& e1, const Float3& e2,
                      const Float3& point, const Float3& d)
{
    const float det = tripleProduct(e1, e2, d);
    const Float3 w = sub(point, corner);
    const float s = tripleProduct(w, e2, d) / det;
    const float t = tripleProduct(e1, w, d) / det;
    const float u = -tripleProduct(e1, e2, w) / det;
    out = Float3{s, t, u};
}

bool triangleIntersectsBox(const Float3& centre, const Float3& half,
                           const Float3& a, const Float3& b, const Float3& c)
{
    const Float3 lo{centre.x - half.x, centre.y - half.y, centre.z - half.z};
    const Float3 hi{centre.x + half.x, centre.y + half.y, centre.z + half.z};

    if ((a.x > hi.x && b.x > hi.x && c.x > hi.x) || (a.x < lo.x && b.x < lo.x && c.x < lo.x))
        return false;
    if ((a.y > hi.y && b.y > hi.y && c.y > hi.y) || (a.y < lo.y && b.y < lo.y && c.y < lo.y))
        return false;
    if ((a.z > hi.z && b.z > hi.z && c.z > hi.z) || (a.z < lo.z && b.z < lo.z && c.z < lo.z))
        return false;

    if (insideBox(a, lo, hi) || insideBox(b, lo, hi) || insideBox(c, lo, hi))
        return true;

    const Float3 ex{hi.x - lo.x, 0.0f, 0.0f};
    const Float3 ey{0.0f, hi.y - lo.y, 0.0f};
    const Float3 ez{0.0f, 0.0f, hi.z - lo.z};
    struct Face { Float3 corner, e1, e2; };
    // Three faces hang from lo and three from the corners one full extent away along a, b or c.
    // Each pair of edge vectors spans its face exactly, so s and t in [0, 1] cover the whole face.
    const Face faces[6] = {
        {lo, ey, ez},
        {lo, ex, ez},
        {lo, ex, ey},
        {Float3{hi.x, lo.y, lo.z}, ey, ez},
        {Float3{lo.x, hi.y, lo.z}, ex, ez},
        {Float3{lo.x, lo.y, hi.z}, ex, ey},
    };
    const Float3* const corners[3] = {&a, &b, &c};
    for (const Face& face : faces) {
        for (int e = 0; e < 3; ++e) {
            const Float3& start = *corners[e];
            // (e + 1) % 3 closes the loop, giving the edges ab, bc and ca.
            const Float3& end = *corners[(e + 1) % 3];
            Float3 stu;
            solveSegmentFace(stu, face.corner, face.e1, face.e2, start, sub(end, start));
            // With start + u (end - start), u in [0, 1] keeps the hit on the edge. For an edge
            // parallel to a face, the zero determinant makes the quotients infinite or NaN; both
            // fail inUnit, so such an edge can only be caught through another face or the corner
            // test.
            if (inUnit(stu.x) && inUnit(stu.y) && inUnit(stu.z))
                return true;
        }
    }
    return false;
}
