/*
 * Resolves contacts in the plane between rigid bodies, described by closed edge outlines, and the
 * track's wall outline, and between the bodies themselves. build places the walls on a uniform
 * grid whose cells, grown by margin, list the wall edges touching them and the concave wall
 * corners inside them. Each resolve call places every body's world outline, then gives each body
 * at most one wall contact from the cell holding its position. It then gives each nearby pair at
 * most one contact, and each contact is settled by a push-out and a normal impulse. The collided
 * flags set along the way become testAgain, which together with moved decides which bodies the
 * next call tests.
 */
#include "physics/CollisionWorld.h"

#include "graphics/Mesh.h"
#include "physics/RigidBody.h"
#include "sound/CrashSounds.h"

#include <cmath>
#include <cstdio>
#include <limits>

// Precision as in the rigid body: 32-bit floats, with the 64-bit constants
// (push and choice margins) and the grid's index arithmetic in double.

namespace {

const float kRestitution = 0.1f;
const float kInsideTolerance = 0.001f;
const double kPushMargin = 0.001;
const float kPairSplit = 0.5f;
const double kPairMargin = 0.0005;
const float kWallFrictionFactor = 0.008f;
const float kWallFrictionStep = 0.01f;

// Far more cells than any track needs; walls that would span more are not
// a track (non-finite or absurd coordinates) and are left out.
const double kMaxCells = 1 << 20;

// Side value of x with respect to edge e: positive on its left.
float side(const OutlineEdge& e, Float2 x)
{
    return cross(e.direction, x - e.point);
}

bool moved(const RigidBody& b)
{
    // Exact comparison: any change of position or heading since the previous pose counts as moved.
    return b.position.a != b.previousPosition.a || b.position.b != b.previousPosition.b
        || b.heading != b.previousHeading;
}

Float2 guardedScale(Float2 n, float s)
{
    return {finiteOrZero(n.a * s), finiteOrZero(n.b * s)};
}

void play(CrashSounds* sounds, float impulse)
{
    if (sounds)
        sounds->play(impulse);
}

struct Contact {
    Float2 normal;
    Float2 point;
    float depth = 0.0f;
    bool found = false;
};

// Of the cell's concave wall corners inside the body, the one nearest to a
// body edge it can leave through, with that edge.
Contact cornerContact(const GridCell& cell, const RigidBody& body)
{
    Contact c;
    float best = std::numeric_limits<float>::infinity();
    const std::vector<OutlineEdge>& edges = body.worldOutline;
    for (const OutlineEdge* wall : cell.corners) {
        const Float2 p = wall->point;
        if (edges.empty())
            break;
        // The corner must be inside every body edge by at least kInsideTolerance, the inside being
        // left of each edge; the negated test also rejects a NaN side value.
        bool inside = true;
        for (const OutlineEdge& e : edges) {
            const float d = side(e, p);
            if (!(std::isfinite(d) && d >= kInsideTolerance)) {
                inside = false;
                break;
            }
        }
        if (!inside)
            continue;
        for (const OutlineEdge& e : edges) {
            const float d = side(e, p);
            if (!(d > 0.0f && d < best))
                continue;
            // The corner must lie between the normals at the two ends of the edge. The line from
            // the corner along the wall normal must also meet the edge within its length (t in [0,
            // 1]) and at or behind the corner (u <= 0).
            if (!(cross(e.normal, p - e.point) <= 0.0f && cross(e.next->normal, p - e.next->point) >= 0.0f))
                continue;
            const Float2 rel = p - e.point;
            const float den = cross(e.vector, wall->normal);
            const float t = cross(rel, wall->normal) / den;
            const float u = cross(rel, e.vector) / den;
            if (!(t >= 0.0f && t <= 1.0f && u <= 0.0f))
                continue;
            best = d;
            // Moving the body along this edge's left normal by d brings the edge onto the corner,
            // so d is the push needed; the smallest such d wins.
            c = Contact{leftNormal(e.direction), p, d, true};
        }
    }
    return c;
}

// The body vertex deepest behind one of the cell's walls, on the wall's
// stretch, seen from the body's inside.
Contact wallContact(const GridCell& cell, const RigidBody& body)
{
    Contact c;
    float best = -1.0f;
    for (const OutlineEdge* wall : cell.edges) {
        // Only walls with the body centre on their left, free side count; the negated form also
        // drops a NaN side value.
        if (!(side(*wall, body.position) >= 0.0f))
            continue;
        for (const OutlineEdge& v : body.worldOutline) {
            // depth is how far the vertex lies behind the wall; the deepest vertex wins across all
            // walls of the cell.
            const float depth = -side(*wall, v.point);
            if (!(depth > 0.0f && depth > best))
                continue;
            if (!(cross(wall->normal, v.point - wall->point) <= 0.0f
                  && cross(wall->next->normal, v.point - wall->next->point) >= 0.0f))
                continue;
            const Float2 rel = v.point - wall->point;
            const float den = cross(wall->vector, v.normal);
            const float t = cross(rel, v.normal) / den;
            const float u = cross(rel, wall->vector) / den;
            if (!(t >= 0.0f && t <= 1.0f && u >= 0.0f))
                continue;
            best = depth;
            // The ray from the vertex along its normal must hit the wall within its length (t in
            // [0, 1]) and ahead of the vertex (u >= 0). That hit is the contact point, and the
            // normal points to the wall's free side.
            c = Contact{leftNormal(wall->direction), v.point + v.normal * u, depth, true};
        }
    }
    return c;
}

bool segmentsCross(const OutlineEdge& e, const OutlineEdge& f)
{
    const float den = cross(e.vector, f.vector);
    // Parallel segments never count, collinear overlaps included; segments touching at an end do,
    // since both ranges are closed.
    if (den == 0.0f)
        return false;
    const Float2 rel = f.point - e.point;
    const float t = cross(rel, f.vector) / den;
    const float t2 = cross(rel, e.vector) / den;
    return t >= 0.0f && t <= 1.0f && t2 >= 0.0f && t2 <= 1.0f;
}

// The vertex of one body deepest inside the other, measured to the other's
// crossing edges: the smallest positive side value wins.
Contact vertexInside(const RigidBody& vertices, const RigidBody& other, bool outOfOther)
{
    Contact c;
    float best = std::numeric_limits<float>::infinity();
    for (const OutlineEdge& v : vertices.worldOutline) {
        bool inside = true;
        for (const OutlineEdge& e : other.worldOutline) {
            if (!(side(e, v.point) > kInsideTolerance)) {
                inside = false;
                break;
            }
        }
        if (!inside)
            continue;
        for (const OutlineEdge& e : other.worldOutline) {
            // Here concave holds the crossing mark set by resolve, so only edges of other that
            // cross the first body's outline are measured.
            if (!e.concave)
                continue;
            const float dist = side(e, v.point);
            if (dist > 0.0f && dist < best) {
                best = dist;
                // The inside of other lies left of its edges, so (b, -a) points out of it. In
                // resolve bi moves by +n and bj by -n, and this choice lets both kinds of contact
                // push the pair apart.
                const Float2 n = outOfOther ? Float2{e.direction.b, -e.direction.a} : leftNormal(e.direction);
                c = Contact{n, v.point, dist, true};
            }
        }
    }
    return c;
}

void resolveWall(RigidBody& body, const Contact& c, bool sounds, CrashSounds* crashSounds)
{
    const Float2 n = c.normal;
    // The push is the depth plus kPushMargin, so the corner or vertex ends just clear of the
    // contact.
    const float s = static_cast<float>(c.depth + kPushMargin);
    body.position = body.position + guardedScale(n, s);

    const PointVelocity pv = body.pointVelocity(c.point);
    const float vn = dot(n, pv.velocity);
    // Only an approaching contact (vn <= 0) gets an impulse; a separating one is pushed out but
    // keeps its velocity, and collided is set either way.
    if (vn <= 0.0f) {
        const float k = dot(n, pv.lever);
        // A zero mass or inertia drops its term instead of making NaN.
        const float j = finiteOrZero(-(1.0f + kRestitution) * vn
                                     / (finiteOrZero(k * k / body.inertia) + finiteOrZero(dot(n, n) / body.mass)));
        if (sounds)
            play(crashSounds, j);
        // Example: mass 1000, lever term k = 0, unit n and vn = -5 give j = 1.1 × 5 / 0.001 = 5500
        // and dv = 5.5, so the normal speed ends at +0.5, a tenth of the approach speed.
        const Float2 dv{finiteOrZero(n.a * j / body.mass), finiteOrZero(n.b * j / body.mass)};
        const float vc = dot(n, body.velocity);
        Float2 vt = body.velocity - n * vc;
        // Only the tangential part gets friction, scaled by the impulse, before the normal part
        // and the impulse are added back.
        applyFrictionTo(vt, kWallFrictionFactor * j, kWallFrictionStep);
        body.velocity = n * vc + vt + dv;
        body.angularVelocity += finiteOrZero(j * k / body.inertia);
    }
    body.collided = 1;
}

struct Square {
    float a0, a1, b0, b1;

    bool contains(Float2 p) const { return p.a >= a0 && p.a <= a1 && p.b >= b0 && p.b <= b1; }
};

Square grownCell(const CollisionWorld& w, uint32_t ia, uint32_t ib)
{
    // Cell ia, ib covers [minA + ia·cellSize, minA + (ia+1)·cellSize] in a and likewise in b,
    // grown by margin on every side.
    return {w.minA + static_cast<float>(ia) * w.cellSize - w.margin,
            w.minA + static_cast<float>(ia + 1) * w.cellSize + w.margin,
            w.minB + static_cast<float>(ib) * w.cellSize - w.margin,
            w.minB + static_cast<float>(ib + 1) * w.cellSize + w.margin};
}

}  // namespace

void placeWorldOutline(RigidBody& body)
{
    const float c = std::cos(body.heading);
    const float s = std::sin(body.heading);
    auto turn = [c, s](Float2 x) { return Float2{c * x.a - s * x.b, s * x.a + c * x.b}; };
    // Only the first min(outline, worldOutline) edges are placed. Points are rotated by heading
    // and then translated, while the vectors are only rotated; next links and concave flags are
    // left as they are.
    for (size_t k = 0; k < body.outline.size() && k < body.worldOutline.size(); ++k) {
        const OutlineEdge& local = body.outline[k];
        OutlineEdge& world = body.worldOutline[k];
        world.point = turn(local.point) + body.position;
        world.vector = turn(local.vector);
        world.direction = turn(local.direction);
        world.normal = turn(local.normal);
    }
}

void CollisionWorld::build(float gridCellSize, float gridMargin, const Mesh& trackMesh, RigidBody* const* bodyList)
{
    cellSize = gridCellSize;
    margin = gridMargin;
    twiceMargin = 2.0f * gridMargin;
    twiceMarginSquared = static_cast<float>(static_cast<double>(twiceMargin) * twiceMargin);

    bodies = bodyList;
    bodyCount = 0;
    // bodyList is a null-terminated array; a null list means no bodies.
    if (bodies)
        while (bodies[bodyCount])
            ++bodyCount;

    walls = buildOutline(trackMesh);
    minA = minB = maxA = maxB = 0.0f;
    bool usable = true;
    if (!walls.empty()) {
        minA = maxA = walls[0].point.a;
        minB = maxB = walls[0].point.b;
        // The extents use each edge's start point. fmin and fmax skip NaN, so usable records
        // non-finite points separately.
        for (const OutlineEdge& w : walls) {
            usable = usable && std::isfinite(w.point.a) && std::isfinite(w.point.b);
            minA = std::fmin(minA, w.point.a);
            maxA = std::fmax(maxA, w.point.a);
            minB = std::fmin(minB, w.point.b);
            maxB = std::fmax(maxB, w.point.b);
        }
        minA -= margin;
        minB -= margin;
        maxA += margin;
        maxB += margin;
    }
    // Extents divided in double; ceil before any conversion, so a NaN or
    // absurd extent is caught here rather than in an allocation.
    double na = std::ceil((static_cast<double>(maxA) - minA) / cellSize);
    double nb = std::ceil((static_cast<double>(maxB) - minB) / cellSize);
    // An extent of zero still gets one cell. Example: walls from -50 to 50 with margin 2 span 104,
    // and a cell size of 10 gives ceil(10.4) = 11 cells.
    if (na == 0.0)
        na = 1.0;
    if (nb == 0.0)
        nb = 1.0;
    // The negated test also rejects NaN counts, e.g. a zero cell size over a zero extent. The
    // fallback is a single empty cell at the origin.
    if (!usable || !(na >= 1.0 && nb >= 1.0 && na * nb <= kMaxCells)) {
        std::fprintf(stderr, "Collision grid: track walls out of range (%g x %g cells), walls left out.\n", na, nb);
        walls.clear();
        minA = minB = maxA = maxB = 0.0f;
        na = nb = 1.0;
    }
    wallCount = static_cast<uint32_t>(walls.size());
    cellsA = static_cast<uint32_t>(na);
    cellsB = static_cast<uint32_t>(nb);

    // Cells are stored with a varying fastest, at index ia + ib·cellsA, the same layout that
    // cellAt returns.
    cells.assign(static_cast<size_t>(cellsA) * cellsB, GridCell{});
    for (uint32_t ia = 0; ia < cellsA; ++ia)
        for (uint32_t ib = 0; ib < cellsB; ++ib)
            fillCell(ia, ib, cells[ia + static_cast<size_t>(ib) * cellsA]);
}

void CollisionWorld::fillCell(uint32_t ia, uint32_t ib, GridCell& cell) const
{
    uint32_t edgeTotal = 0;
    uint32_t cornerTotal = 0;
    for (uint32_t k = 0; k < wallCount; ++k) {
        // Counting in a first pass lets each list be reserved to size. The stored pointers into
        // walls stay valid as long as walls is unchanged.
        edgeTotal += edgeTouchesCell(ia, ib, k);
        cornerTotal += cornerInCell(ia, ib, k);
    }
    cell.edges.clear();
    cell.corners.clear();
    cell.edges.reserve(edgeTotal);
    cell.corners.reserve(cornerTotal);
    for (uint32_t k = 0; k < wallCount; ++k) {
        if (edgeTouchesCell(ia, ib, k))
            cell.edges.push_back(&walls[k]);
        if (cornerInCell(ia, ib, k))
            cell.corners.push_back(&walls[k]);
    }
    cell.edgeCount = static_cast<uint32_t>(cell.edges.size());
    cell.cornerCount = static_cast<uint32_t>(cell.corners.size());
}

bool CollisionWorld::edgeTouchesCell(uint32_t ia, uint32_t ib, uint32_t wall) const
{
    const OutlineEdge& e = walls[wall];
    const Square sq = grownCell(*this, ia, ib);
    const Float2 p = e.point;
    // An edge with an end in the grown square touches it; otherwise it must cross one of the
    // square's four sides, each a segment of length w.
    if (sq.contains(p) || sq.contains(e.next->point))
        return true;
    const float w = cellSize + 2.0f * margin;
    const Float2 v = e.vector;
    struct Side {
        Float2 c, d;
    };
    const Side sides[4] = {
        {{sq.a0, sq.b0}, {w, 0.0f}},
        {{sq.a0, sq.b0}, {0.0f, w}},
        {{sq.a0, sq.b1}, {w, 0.0f}},
        {{sq.a1, sq.b0}, {0.0f, w}},
    };
    for (const Side& s : sides) {
        const float den = cross(v, s.d);
        if (den == 0.0f)
            continue;
        const Float2 rel = s.c - p;
        // u places the hit on the square's side and t on the wall edge; sides parallel to the edge
        // are skipped.
        const float u = cross(rel, v) / den;
        const float t = cross(rel, s.d) / den;
        if (u >= 0.0f && u <= 1.0f && t >= 0.0f && t <= 1.0f)
            return true;
    }
    return false;
}

bool CollisionWorld::cornerInCell(uint32_t ia, uint32_t ib, uint32_t wall) const
{
    const OutlineEdge& e = walls[wall];
    // Corners are the start points of concave wall edges.
    return e.concave && grownCell(*this, ia, ib).contains(e.point);
}

int32_t CollisionWorld::cellAt(Float2 point) const
{
    // Range-checked in double before converting, so NaN and huge values land outside.
    const double ia = std::floor((static_cast<double>(point.a) - minA) / cellSize);
    const double ib = std::floor((static_cast<double>(point.b) - minB) / cellSize);
    // This uses the ungrown cell; the margin added when filling cells lets walls near the cell's
    // border still be found from here.
    if (!(ia >= 0.0 && ia < cellsA && ib >= 0.0 && ib < cellsB))
        return -1;
    return static_cast<int32_t>(ia) + static_cast<int32_t>(ib) * static_cast<int32_t>(cellsA);
}

void CollisionWorld::resolve()
{
    // World outlines, placed once; push-outs below do not move them.
    for (uint32_t i = 0; i < bodyCount; ++i) {
        bodies[i]->collided = 0;
        placeWorldOutline(*bodies[i]);
    }

    // Bodies against walls.
    for (uint32_t i = 0; i < bodyCount; ++i) {
        RigidBody& b = *bodies[i];
        // A body that neither moved nor was in contact on the last call is skipped.
        if (!b.testAgain && !moved(b))
            continue;
        const int32_t cell = cellAt(b.position);
        // A centre outside the grid means no wall test.
        if (cell < 0)
            continue;
        const Contact corner = cornerContact(cells[cell], b);
        const Contact wall = wallContact(cells[cell], b);
        const Contact* chosen = nullptr;
        if (wall.found)
            chosen = corner.found && corner.depth > wall.depth + kPushMargin ? &corner : &wall;
        else if (corner.found)
            chosen = &corner;
        if (chosen)
            resolveWall(b, *chosen, i < crashCount, crashSounds);
    }

    // Pairs of bodies.
    for (uint32_t i = 0; i < bodyCount; ++i) {
        for (uint32_t jn = i + 1; jn < bodyCount; ++jn) {
            RigidBody& bi = *bodies[i];
            RigidBody& bj = *bodies[jn];
            // A pair is tested if either body moved, was in contact on the last call, or has just
            // been pushed off a wall.
            if (!(bi.collided || bi.testAgain || moved(bi) || bj.collided || bj.testAgain || moved(bj)))
                continue;
            const float da = bj.position.a - bi.position.a;
            const float db = bj.position.b - bi.position.b;
            // A cheap box check comes first, then the circle of radius 2·margin about bi's centre.
            if (!(da >= -twiceMargin && da <= twiceMargin && db >= -twiceMargin && db <= twiceMargin
                  && da * da + db * db <= twiceMarginSquared))
                continue;
            // The concave flags of both outlines are cleared and reused to mark crossing edges,
            // which vertexInside then reads.
            for (OutlineEdge& e : bi.worldOutline)
                e.concave = 0;
            for (OutlineEdge& e : bj.worldOutline)
                e.concave = 0;
            bool crossing = false;
            for (OutlineEdge& ei : bi.worldOutline) {
                for (OutlineEdge& ej : bj.worldOutline) {
                    // An edge pair that is already marked on both sides is skipped, since it
                    // cannot add a new mark.
                    if (ei.concave && ej.concave)
                        continue;
                    if (segmentsCross(ei, ej)) {
                        ei.concave = ej.concave = 1;
                        crossing = true;
                    }
                }
            }
            if (!crossing)
                continue;

            const Contact iInJ = vertexInside(bi, bj, true);
            const Contact jInI = vertexInside(bj, bi, false);
            const Contact* chosen = nullptr;
            if (iInJ.found && jInI.found)
                chosen = jInI.depth > iInJ.depth ? &jInI : &iInJ;
            else if (iInJ.found)
                chosen = &iInJ;
            else if (jInI.found)
                chosen = &jInI;
            if (!chosen)
                continue;

            const Float2 n = chosen->normal;
            // Each body takes half the depth plus kPairMargin, so the two move apart by depth +
            // 0.001 in all.
            const float s = static_cast<float>(chosen->depth * kPairSplit + kPairMargin);
            const Float2 push = guardedScale(n, s);
            bi.position = bi.position + push;
            bj.position = bj.position - push;

            const PointVelocity pi = bi.pointVelocity(chosen->point);
            const PointVelocity pj = bj.pointVelocity(chosen->point);
            const float vn = dot(n, pi.velocity - pj.velocity);
            if (vn <= 0.0f) {
                const float ki = dot(n, pi.lever);
                const float kj = dot(n, pj.lever);
                const float den = finiteOrZero(kj * kj / bj.inertia) + finiteOrZero(ki * ki / bi.inertia)
                                + (finiteOrZero(1.0f / bj.mass) + finiteOrZero(1.0f / bi.mass)) * dot(n, n);
                // Example: two bodies of mass 1000, lever terms 0, unit n and vn = -10 give den =
                // 0.002 and j = 5500. Each body's normal speed changes by 5.5, leaving them
                // separating at 1, a tenth of the approach speed.
                const float j = finiteOrZero(-(1.0f + kRestitution) * vn / den);
                if (i < crashCount || jn < crashCount)
                    play(crashSounds, j);
                bi.velocity = bi.velocity + Float2{finiteOrZero(n.a * j / bi.mass), finiteOrZero(n.b * j / bi.mass)};
                bi.angularVelocity += finiteOrZero(ki * j / bi.inertia);
                bj.velocity = bj.velocity - Float2{finiteOrZero(n.a * j / bj.mass), finiteOrZero(n.b * j / bj.mass)};
                bj.angularVelocity -= finiteOrZero(kj * j / bj.inertia);
            }
            bi.collided = 1;
            bj.collided = 1;
        }
    }

    for (uint32_t i = 0; i < bodyCount; ++i)
        bodies[i]->testAgain = bodies[i]->collided;
}
