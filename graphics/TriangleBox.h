#pragma once

#include "graphics/Float3.h"

// Solves corner + s e1 + t e2 = point + u d by Cramer's rule; out = (s, t, u).
// A segment parallel to the face gives infinite or undefined quotients.
void solveSegmentFace(Float3& out, const Float3& corner, const Float3& e1, const Float3& e2,
                      const Float3& point, const Float3& d);

// True when a corner of the triangle lies in the box (bounds included) or one
// of its edges passes through a face of the box. A triangle whose interior
// alone cuts the box is not detected: the track keeps its triangles small.
bool triangleIntersectsBox(const Float3& centre, const Float3& half,
                           const Float3& a, const Float3& b, const Float3& c);
