/*
 * Turns a track layout into centreline samples and then into the meshes of a circuit model.
 * sampleCentreline runs a polygon from the origin through the layout's corners and back, and
 * rounds each corner into a circular arc. It cuts the straights and arcs into short samples that
 * carry a running distance and a width, and rejects layouts whose arcs overlap, whose start
 * straight is too short or whose road comes near itself. TrackBuilder keeps a copy of those
 * samples moved to a world origin and derives every edge, kerb, wall, fence and ground piece from
 * them, adding objects to model_. Boxes and cylinders record circular footprints that
 * overlapsBuilding reads, so trees only avoid buildings added before scatterTrees; addMarker keeps
 * every marker in one object whose index it remembers.
 */
#include "tools/content/TrackBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const float kPi = 3.14159265358979f;

GroundPoint add(GroundPoint p, GroundPoint q, float f = 1.0f) { return {p.a + q.a * f, p.b + q.b * f}; }
GroundPoint sub(GroundPoint p, GroundPoint q) { return {p.a - q.a, p.b - q.b}; }
float length(GroundPoint p) { return std::sqrt(p.a * p.a + p.b * p.b); }
// The vector must not be zero, or the division gives non-finite components.
GroundPoint unit(GroundPoint p)
{
    const float l = length(p);
    return {p.a / l, p.b / l};
}
// Rotates a quarter turn counter-clockwise in the a, b plane, so (1, 0) becomes (0, 1).
GroundPoint leftOf(GroundPoint d) { return {-d.b, d.a}; }
// Positive when w points counter-clockwise (to the left) of u, negative when it points to the
// right.
float cross(GroundPoint u, GroundPoint w) { return u.a * w.b - u.b * w.a; }

Float3 sub3(const Float3& p, const Float3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
float dot3(const Float3& p, const Float3& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }

// Smoothstep: clamps t to [0, 1] and then eases it. For example, 0.25 gives 0.15625 and 0.5 gives
// 0.5.
float smooth01(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

// Returns false after printing a reason to stderr. On the self-crossing failure, samples are left
// filled, so callers must go by the result, not by whether the vector is empty.
bool sampleCentreline(const TrackLayout& layout, std::vector<TrackSample>& samples)
{
    samples.clear();
    const size_t n = layout.corners.size();
    // Two corners at least, so the polygon with the start point has three vertices and every
    // corner has distinct neighbours.
    if (n < 2) {
        std::fprintf(stderr, "track layout: too few corners\n");
        return false;
    }
    // The polygon: start (origin), corners, back to the start.
    std::vector<GroundPoint> poly{{0.0f, 0.0f}};
    for (const TrackCorner& c : layout.corners)
        poly.push_back({c.a, c.b});
    const size_t m = poly.size();

    // in and out are the tangent points on the incoming and outgoing edges. sweep is the signed
    // turn, positive to the left, and startAngle is the angle of in as seen from centre.
    struct Arc {
        GroundPoint in, out, centre;
        float radius, sweep, startAngle;
    };
    // Indexed by polygon vertex; arcs[0] stays unused because the start point is not rounded.
    std::vector<Arc> arcs(m);
    for (size_t k = 1; k < m; ++k) {
        // The last corner's next point wraps round to the origin, so its arc turns back onto the
        // start straight.
        const GroundPoint prev = poly[k - 1], here = poly[k], next = poly[(k + 1) % m];
        const GroundPoint dIn = unit(sub(here, prev)), dOut = unit(sub(next, here));
        // Signed angle from dIn to dOut, in (-π, π]. For example, dIn (1, 0) and dOut (0, 1) give
        // a cross of 1 and a dot of 0, so the turn is +π/2, to the left.
        const float turn = std::atan2(cross(dIn, dOut), dIn.a * dOut.a + dIn.b * dOut.b);
        const float r = layout.corners[k - 1].radius;
        // Distance from the corner to each tangent point. For radius 20 and a 90° turn, tan(45°) =
        // 1 gives 20 m, so the arc starts 20 m before the corner and ends 20 m after it.
        const float t = r * std::tan(std::fabs(turn) / 2.0f);
        Arc& arc = arcs[k];
        arc.in = add(here, dIn, -t);
        arc.out = add(here, dOut, t);
        const float sign = turn > 0.0f ? 1.0f : -1.0f;
        // The centre lies one radius to the left of the incoming direction for a left turn and to
        // the right for a right turn.
        arc.centre = add(arc.in, leftOf(dIn), sign * r);
        arc.radius = r;
        arc.sweep = turn;
        const GroundPoint rel = sub(arc.in, arc.centre);
        arc.startAngle = std::atan2(rel.b, rel.a);
    }
    // The tangent points must not overlap along any edge.
    for (size_t k = 1; k < m; ++k) {
        // The first straight starts at the unrounded origin; every later one starts where the
        // previous arc ends.
        const GroundPoint from = k == 1 ? poly[0] : arcs[k - 1].out;
        const GroundPoint to = arcs[k].in;
        const GroundPoint edge = sub(poly[k], poly[k - 1]);
        // A negative projection on the edge direction means this arc would begin before the
        // previous one ends.
        if ((to.a - from.a) * edge.a + (to.b - from.b) * edge.b < 0.0f) {
            std::fprintf(stderr, "track layout: corner %zu too wide for its edges\n", k);
            return false;
        }
    }
    const GroundPoint lastOut = arcs[m - 1].out;
    // The closing straight must end at least 20 m before the origin on negative a, and the first
    // straight must run at least 20 m along positive a, both with b within 1 mm of zero. The start
    // line thus sits on the a axis and faces +a.
    if (lastOut.a > -20.0f || std::fabs(lastOut.b) > 1e-3f || arcs[1].in.a < 20.0f || std::fabs(arcs[1].in.b) > 1e-3f) {
        std::fprintf(stderr, "track layout: the start straight is too short\n");
        return false;
    }

    float distance = 0.0f;
    // Emits the start of each piece but not its end point, which is the first sample of the
    // following arc. Pieces are at most 6 m long: 20 m gives ceil(3.33) = 4 pieces of 5 m. It
    // advances the captured distance by the full length.
    auto straight = [&](GroundPoint from, GroundPoint to) {
        const GroundPoint d = sub(to, from);
        const float len = length(d);
        const int pieces = std::max(1, int(std::ceil(len / 6.0f)));
        for (int i = 0; i < pieces; ++i) {
            TrackSample s;
            s.centre = add(from, d, float(i) / float(pieces));
            s.direction = unit(d);
            s.distance = distance + len * float(i) / float(pieces);
            samples.push_back(s);
        }
        distance += len;
    };
    for (size_t k = 1; k < m; ++k) {
        straight(k == 1 ? poly[0] : arcs[k - 1].out, arcs[k].in);
        const Arc& arc = arcs[k];
        const float len = std::fabs(arc.sweep) * arc.radius;
        // One piece per 4 m of arc or per 6° of turn, whichever gives more, and never fewer than
        // 2. For radius 50 and 30°, the arc is 26.2 m, giving 6.5 against 5, so 7 pieces.
        const int pieces = std::max(2, int(std::ceil(std::max(len / 4.0f, std::fabs(arc.sweep) / (6.0f * kPi / 180.0f)))));
        for (int i = 0; i < pieces; ++i) {
            const float angle = arc.startAngle + arc.sweep * float(i) / float(pieces);
            TrackSample s;
            s.centre = {arc.centre.a + arc.radius * std::cos(angle), arc.centre.b + arc.radius * std::sin(angle)};
            const GroundPoint radial{std::cos(angle), std::sin(angle)};
            // The tangent is the radial turned counter-clockwise for a left arc and clockwise for
            // a right one, so it follows the direction of travel.
            s.direction = arc.sweep > 0.0f ? leftOf(radial) : GroundPoint{radial.b, -radial.a};
            s.distance = distance + len * float(i) / float(pieces);
            // The first sample of an arc is the tangent point where the straight meets it, so it
            // counts as straight; addKerbs reads this flag.
            s.curved = i > 0;
            samples.push_back(s);
        }
        distance += len;
    }
    // Closes the loop from the last arc back to the origin, which is not emitted again.
    straight(lastOut, poly[0]);
    // The first sample is pinned exactly to the origin facing +a, removing rounding from the first
    // straight.
    samples.front().centre = {0.0f, 0.0f};
    samples.front().direction = {1.0f, 0.0f};

    // Inside [wideFrom, wideTo], the width eases to wideWidth over 25 m after wideFrom and back
    // over 25 m before wideTo. With wideFrom at 100, a sample at 112.5 gets t = smooth01(0.5) =
    // 0.5, half the extra width.
    for (TrackSample& s : samples) {
        float w = layout.width;
        // Widening is off unless wideTo lies beyond wideFrom.
        if (layout.wideTo > layout.wideFrom) {
            const float ramp = 25.0f;
            const float t = std::min(smooth01((s.distance - layout.wideFrom) / ramp),
                                     smooth01((layout.wideTo - s.distance) / ramp));
            w += (layout.wideWidth - layout.width) * t;
        }
        s.width = w;
    }
    // The road must not come near itself anywhere else.
    const float total = distance;
    // Compares every pair of samples. Pairs less than 80 m apart along the loop are neighbours and
    // skipped, with the distance measured either way round; the others need centres at least the
    // mean width plus 14 m apart, so two 12 m samples need 26 m.
    for (size_t i = 0; i < samples.size(); ++i)
        for (size_t j = i + 1; j < samples.size(); ++j) {
            float along = std::fabs(samples[j].distance - samples[i].distance);
            along = std::min(along, total - along);
            if (along < 80.0f)
                continue;
            const float gap = length(sub(samples[i].centre, samples[j].centre));
            if (gap < (samples[i].width + samples[j].width) / 2.0f + 14.0f) {
                std::fprintf(stderr, "track layout: road passes itself at %.0f m and %.0f m\n",
                             double(samples[i].distance), double(samples[j].distance));
                return false;
            }
        }
    return true;
}

// Copies the samples and moves only their centres by origin; distances, directions and widths stay
// as sampled.
TrackBuilder::TrackBuilder(const std::vector<TrackSample>& samples, const GroundPoint& origin)
    : samples_(samples), origin_(origin)
{
    for (TrackSample& s : samples_)
        s.centre = add(s.centre, origin);
}

// The index wraps modulo the sample count, so i equal to the count gives sample 0, which closes
// strips. A positive extra moves the point further out beyond the left edge.
GroundPoint TrackBuilder::leftEdge(size_t i, float extra) const
{
    const TrackSample& s = samples_[i % samples_.size()];
    return add(s.centre, leftOf(s.direction), s.width / 2.0f + extra);
}

// The same offset as leftEdge, negated, so a positive extra moves further out to the right.
GroundPoint TrackBuilder::rightEdge(size_t i, float extra) const
{
    const TrackSample& s = samples_[i % samples_.size()];
    return add(s.centre, leftOf(s.direction), -(s.width / 2.0f + extra));
}

// Distance from p to the nearest sample centre minus that sample's half width: roughly the
// distance to the road edge, negative on the road. It tests only the sample points, not the road
// between them, and gives 1e30 with no samples.
float TrackBuilder::clearance(const GroundPoint& p) const
{
    float best = 1e30f;
    for (const TrackSample& s : samples_)
        best = std::min(best, length(sub(p, s.centre)) - s.width / 2.0f);
    return best;
}

// footprints_ holds (centre, radius) circles, which only addBox and addCylinder add.
bool TrackBuilder::overlapsBuilding(const GroundPoint& p, float radius) const
{
    for (const auto& f : footprints_)
        if (length(sub(p, f.first)) < radius + f.second)
            return true;
    return false;
}

void TrackBuilder::addBound()
{
    // The drivable area: one strip of triangles, counter-clockwise seen from
    // above, with every inner vertex shared so that only the rims remain.
    const GroundPoint start = samples_.front().centre;
    // Positions are stored relative to the first sample, which is passed as the object's own
    // position.
    ModelObject& o = model_.addObject("bound", 0, toModel(start, 0.0f));
    const size_t n = samples_.size();
    // Vertex 2i is the right edge of sample i and vertex 2i+1 its left edge.
    for (size_t i = 0; i < n; ++i) {
        const GroundPoint l = sub(leftEdge(i), start), r = sub(rightEdge(i), start);
        o.addVertex(toModel(r, 0.0f), 0.0f, 0.0f);
        o.addVertex(toModel(l, 0.0f), 1.0f, 0.0f);
    }
    for (size_t i = 0; i < n; ++i) {
        const int r0 = int(2 * i), l0 = r0 + 1;
        // The modulo joins the last pair to the first, closing the ring.
        const int r1 = int(2 * ((i + 1) % n)), l1 = r1 + 1;
        o.addTriangle(r0, r1, l1);
        o.addTriangle(r0, l1, l0);
    }
}

// Adds a closed-off area to one object named ibound, found by name and created on first use. The
// two lists are paired by index up to the shorter one, and the strip is not closed.
void TrackBuilder::addIsland(const std::vector<GroundPoint>& right, const std::vector<GroundPoint>& left)
{
    const GroundPoint start = samples_.front().centre;
    int objectIndex = -1;
    for (size_t i = 0; i < model_.objects().size(); ++i)
        if (model_.objects()[i].name == "ibound")
            objectIndex = int(i);
    if (objectIndex < 0) {
        model_.addObject("ibound", 0, toModel(start, 0.0f));
        objectIndex = int(model_.objects().size()) - 1;
    }
    ModelObject& o = model_.objects()[size_t(objectIndex)];
    // New indices follow those of islands added before.
    const int first = int(o.vertices.size());
    const size_t n = std::min(right.size(), left.size());
    for (size_t i = 0; i < n; ++i) {
        o.addVertex(toModel(sub(right[i], start), 0.0f), 0.0f, 0.0f);
        o.addVertex(toModel(sub(left[i], start), 0.0f), 1.0f, 0.0f);
    }
    // Counter-clockwise from above, like the road; the outline turns the rim round.
    for (size_t i = 0; i + 1 < n; ++i) {
        const int r0 = first + int(2 * i), l0 = r0 + 1, r1 = r0 + 2, l1 = r0 + 3;
        o.addTriangle(r0, r1, l1);
        o.addTriangle(r0, l1, l0);
    }
}

void TrackBuilder::addRoad(const std::string& material)
{
    // Chunks of the loop as separate objects keep the octree's work local.
    const int mat = model_.material(material);
    const size_t n = samples_.size();
    // 24 sample steps per object. Each chunk repeats the boundary row of the chunk before, so
    // chunks meet without gaps. With 50 samples, the chunks span 0–24, 24–48 and 48–50.
    const size_t chunk = 24;
    // Full loop length: the last sample's distance plus the closing gap back to the first sample.
    const float total = samples_.back().distance + length(sub(samples_.front().centre, samples_.back().centre));
    for (size_t first = 0; first < n; first += chunk) {
        ModelObject& o = model_.addObject("road", mat);
        const size_t last = std::min(first + chunk, n);
        for (size_t i = first; i <= last; ++i) {
            // Index n wraps to sample 0 through the edge functions but takes the full loop length
            // as v, so the texture runs on instead of jumping back. One repeat per 10 m.
            const float v = (i == n ? total : samples_[i].distance) / 10.0f;
            o.addVertex(toModel(rightEdge(i), 0.0f), 0.0f, v);
            o.addVertex(toModel(leftEdge(i), 0.0f), 1.0f, v);
        }
        for (size_t i = 0; i < last - first; ++i) {
            const int r0 = int(2 * i), l0 = r0 + 1, r1 = r0 + 2, l1 = r0 + 3;
            o.addTriangle(r0, r1, l1);
            o.addTriangle(r0, l1, l0);
        }
    }
}

void TrackBuilder::addStartLine(const std::string& material)
{
    ModelObject& o = model_.addObject("startline", model_.material(material));
    const TrackSample& s = samples_.front();
    // A band 0.8 m deep across the whole road, raised 0.02 m above it. u runs to width / 2, so the
    // texture repeats every 2 m across.
    const GroundPoint back = add(s.centre, s.direction, -0.4f), front = add(s.centre, s.direction, 0.4f);
    const GroundPoint side = leftOf(s.direction);
    const float h = s.width / 2.0f;
    const int a = o.addVertex(toModel(add(back, side, -h), 0.02f), 0.0f, 0.0f);
    const int b = o.addVertex(toModel(add(front, side, -h), 0.02f), 0.0f, 1.0f);
    const int c = o.addVertex(toModel(add(front, side, h), 0.02f), s.width / 2.0f, 1.0f);
    const int d = o.addVertex(toModel(add(back, side, h), 0.02f), s.width / 2.0f, 0.0f);
    o.addQuad(a, b, c, d);
}

void TrackBuilder::addKerbs(const std::string& material)
{
    const int mat = model_.material(material);
    const size_t n = samples_.size();
    for (int side = 0; side < 2; ++side) {
        // One object per side, created at that side's first curved stretch; a side with no curves
        // gets none.
        ModelObject* o = nullptr;
        int previous = -1;
        for (size_t i = 0; i < n; ++i) {
            // A step is kerbed when either end is curved, so the step into an arc from its
            // straight tangent sample is included.
            const bool curved = samples_[i].curved || samples_[(i + 1) % n].curved;
            if (!curved) {
                // Breaks the run, so the next kerbed step starts a fresh pair of start vertices.
                previous = -1;
                continue;
            }
            if (!o)
                o = &model_.addObject("kerb", mat);
            auto edge = [&](size_t k, float extra) { return side ? leftEdge(k, extra) : rightEdge(k, extra); };
            const float v0 = samples_[i].distance / 4.0f;
            // The last sample has no successor; its end takes sample 0's position through the
            // wrapping edge functions and a v 4 m further on.
            const float v1 = (i + 1 == n ? samples_[i].distance + 4.0f : samples_[i + 1].distance) / 4.0f;
            if (previous < 0) {
                previous = o->addVertex(toModel(edge(i, 0.0f), 0.03f), 0.0f, v0);
                // The inner vertex lies 1 m in from the road edge, so the kerb is 1 m wide on the
                // road surface.
                o->addVertex(toModel(edge(i, -1.0f), 0.03f), 1.0f, v0);
            }
            const int outer1 = o->addVertex(toModel(edge(i + 1, 0.0f), 0.03f), 0.0f, v1);
            o->addVertex(toModel(edge(i + 1, -1.0f), 0.03f), 1.0f, v1);
            // Counter-clockwise from above: the left kerb runs with the road, the right one against it.
            if (side)
                o->addQuad(previous + 1, outer1 + 1, outer1, previous);
            else
                o->addQuad(previous, outer1, outer1 + 1, previous + 1);
            previous = outer1;
        }
    }
}

// Joins the lower and upper polylines with quads, v 0 below and 1 above, and u the along value
// times uScale. When closed, vertex 0 is repeated at the end with u from along[n], so along needs
// n + 1 entries and the seam has no texture jump. Each quad's winding is chosen so that its normal
// agrees with the facing vector, so callers give a direction instead of ordering points.
void TrackBuilder::addStrip(ModelObject& o, const std::vector<Float3>& lower, const std::vector<Float3>& upper,
                            const std::vector<float>& along, const std::vector<Float3>& facing, bool closed,
                            float uScale)
{
    const size_t n = lower.size();
    const size_t count = closed ? n + 1 : n;
    const int first = int(o.vertices.size());
    for (size_t i = 0; i < count; ++i) {
        const size_t k = i % n;
        const float u = (i == n ? along[n] : along[k]) * uScale;
        o.addVertex(lower[k], u, 0.0f);
        o.addVertex(upper[k], u, 1.0f);
    }
    for (size_t i = 0; i + 1 < count; ++i) {
        const int a = first + int(2 * i), b = a + 2, c = a + 3, d = a + 1;
        Float3 normal;
        crossProduct(normal, sub3(o.vertices[size_t(b)].position, o.vertices[size_t(a)].position),
                     sub3(o.vertices[size_t(c)].position, o.vertices[size_t(a)].position));
        // The normal comes from edges a→b and a→c; a negative dot with facing reverses the quad.
        if (dot3(normal, facing[i % n]) >= 0.0f)
            o.addQuad(a, b, c, d);
        else
            o.addQuad(a, d, c, b);
    }
}

void TrackBuilder::addWalls(const std::string& material, float height, float thickness)
{
    const int mat = model_.material(material);
    const size_t n = samples_.size();
    // The extra entry is the full loop length, used for the seam vertex of closed strips.
    std::vector<float> along(n + 1);
    for (size_t i = 0; i < n; ++i)
        along[i] = samples_[i].distance;
    along[n] = samples_.back().distance + length(sub(samples_.front().centre, samples_.back().centre));
    for (int side = 0; side < 2; ++side) {
        auto edge = [&](size_t k, float extra) { return side ? leftEdge(k, extra) : rightEdge(k, extra); };
        // Each side gets three closed strips: the face toward the road, from 0.15 m below ground
        // to height; a cap across the top; and a back face pushed out by thickness. u repeats
        // every 16 m.
        std::vector<Float3> bottom(n), top(n), backTop(n), backBottom(n), inward(n), outward(n), up(n);
        for (size_t i = 0; i < n; ++i) {
            bottom[i] = toModel(edge(i, 0.0f), -0.15f);
            top[i] = toModel(edge(i, 0.0f), height);
            backTop[i] = toModel(edge(i, thickness), height);
            backBottom[i] = toModel(edge(i, thickness), -0.15f);
            GroundPoint toRoad = leftOf(samples_[i].direction);
            // leftOf(direction) points from the right edge into the road; for the left side it is
            // flipped to point back into the road.
            if (side)
                toRoad = {-toRoad.a, -toRoad.b};
            // Written as (b, up, a), the same axis order addMarker uses for its positions.
            inward[i] = {toRoad.b, 0.0f, toRoad.a};
            outward[i] = {-toRoad.b, 0.0f, -toRoad.a};
            up[i] = {0.0f, 1.0f, 0.0f};
        }
        ModelObject& face = model_.addObject("wall", mat);
        addStrip(face, bottom, top, along, inward, true, 1.0f / 16.0f);
        ModelObject& cap = model_.addObject("wall", mat);
        addStrip(cap, top, backTop, along, up, true, 1.0f / 16.0f);
        ModelObject& back = model_.addObject("wall", mat);
        addStrip(back, backBottom, backTop, along, outward, true, 1.0f / 16.0f);
    }
}

// One closed strip per chosen side, set offset metres beyond the edge and spanning heights from to
// to. It faces the road, and u repeats every 4 m.
void TrackBuilder::addFences(const std::string& material, float from, float to, float offset, bool left, bool right)
{
    const int mat = model_.material(material);
    const size_t n = samples_.size();
    std::vector<float> along(n + 1);
    for (size_t i = 0; i < n; ++i)
        along[i] = samples_[i].distance;
    along[n] = samples_.back().distance + length(sub(samples_.front().centre, samples_.back().centre));
    for (int side = 0; side < 2; ++side) {
        if ((side == 0 && !right) || (side == 1 && !left))
            continue;
        auto edge = [&](size_t k) { return side ? leftEdge(k, offset) : rightEdge(k, offset); };
        std::vector<Float3> lower(n), upper(n), facing(n);
        for (size_t i = 0; i < n; ++i) {
            lower[i] = toModel(edge(i), from);
            upper[i] = toModel(edge(i), to);
            GroundPoint toRoad = leftOf(samples_[i].direction);
            if (side)
                toRoad = {-toRoad.a, -toRoad.b};
            facing[i] = {toRoad.b, 0.0f, toRoad.a};
        }
        ModelObject& fence = model_.addObject("fence", mat);
        addStrip(fence, lower, upper, along, facing, true, 1.0f / 4.0f);
    }
}

void TrackBuilder::addGround(const std::string& material, float margin, float tile)
{
    float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
    for (const TrackSample& s : samples_) {
        minA = std::min(minA, s.centre.a);
        maxA = std::max(maxA, s.centre.a);
        minB = std::min(minB, s.centre.b);
        maxB = std::max(maxB, s.centre.b);
    }
    const int cellsA = int(std::ceil((maxA - minA + 2 * margin) / tile));
    const int cellsB = int(std::ceil((maxB - minB + 2 * margin) / tile));
    // The grid origin is snapped down to a multiple of tile. For minA −103, margin 50 and tile 20,
    // −153 / 20 floors to −8, so a0 is −160.
    const float a0 = std::floor((minA - margin) / tile) * tile, b0 = std::floor((minB - margin) / tile) * tile;
    // Rows of cells as separate objects, so that no object grows too large.
    const int mat = model_.material(material);
    for (int ia = 0; ia < cellsA; ++ia) {
        // Each object holds two vertex rows, ia and ia + 1, so rows shared with the next object
        // are duplicated. The ground sits 0.12 m below the road, with texture coordinates from
        // world position per 8 m.
        ModelObject& o = model_.addObject("ground", mat);
        for (int row = 0; row < 2; ++row)
            for (int ib = 0; ib <= cellsB; ++ib) {
                const GroundPoint p{a0 + float(ia + row) * tile, b0 + float(ib) * tile};
                o.addVertex(toModel(p, -0.12f), p.b / 8.0f, p.a / 8.0f);
            }
        const int stride = cellsB + 1;
        for (int ib = 0; ib < cellsB; ++ib) {
            // Counter-clockwise seen from above: +a then +b.
            const int p00 = ib, p01 = ib + 1, p10 = stride + ib, p11 = stride + ib + 1;
            o.addQuad(p00, p10, p11, p01);
        }
    }
}

void TrackBuilder::addBox(const std::string& sideMaterial, const std::string& topMaterial, GroundPoint centre,
                          float sizeA, float sizeB, float height, float heading, float texScale, float baseY)
{
    const GroundPoint fa{std::cos(heading), std::sin(heading)}, fb = leftOf(fa);
    // The footprint is the box's circumscribed circle, half its diagonal: 30 by 40 gives 25 m.
    footprints_.push_back({centre, std::sqrt(sizeA * sizeA + sizeB * sizeB) / 2.0f});
    auto corner = [&](float sa, float sb) { return add(add(centre, fa, sa * sizeA / 2), fb, sb * sizeB / 2); };
    // Corners counter-clockwise seen from above.
    const GroundPoint c[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
    const float panel = 10.0f;
    ModelObject& sides = model_.addObject("building", model_.material(sideMaterial));
    float u0 = 0.0f;
    // Each wall is split into panels of at most 10 m each way. u0 carries on around the perimeter,
    // so the texture continues across corners; texScale is metres per repeat, and v counts from
    // baseY.
    for (int k = 0; k < 4; ++k) {
        const GroundPoint p = c[k], q = c[(k + 1) % 4];
        const float len = length(sub(q, p));
        const int cols = std::max(1, int(std::ceil(len / panel)));
        const int rows = std::max(1, int(std::ceil(height / panel)));
        const int first = int(sides.vertices.size());
        for (int r = 0; r <= rows; ++r)
            for (int col = 0; col <= cols; ++col) {
                const float t = float(col) / float(cols);
                const float y = baseY + height * float(r) / float(rows);
                const GroundPoint at = add(p, sub(q, p), t);
                sides.addVertex(toModel(at, y), (u0 + len * t) / texScale, (y - baseY) / texScale);
            }
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col) {
                const int a = first + r * (cols + 1) + col;
                // Walls of a counter-clockwise outline face outwards with this order.
                sides.addQuad(a, a + 1, a + cols + 2, a + cols + 1);
            }
        u0 += len;
    }
    ModelObject& top = model_.addObject("roof", model_.material(topMaterial));
    // The roof is a grid of at most 10 m cells at baseY + height, textured from world position per
    // 8 m.
    const int cols = std::max(1, int(std::ceil(sizeA / panel))), rows = std::max(1, int(std::ceil(sizeB / panel)));
    for (int r = 0; r <= rows; ++r)
        for (int col = 0; col <= cols; ++col) {
            const GroundPoint at = corner(-1.0f + 2.0f * float(col) / float(cols), -1.0f + 2.0f * float(r) / float(rows));
            top.addVertex(toModel(at, baseY + height), at.b / 8.0f, at.a / 8.0f);
        }
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < cols; ++col) {
            const int a = r * (cols + 1) + col;
            top.addQuad(a, a + 1, a + cols + 2, a + cols + 1);
        }
}

void TrackBuilder::addGableRoof(const std::string& roofMaterial, const std::string& gableMaterial, GroundPoint centre,
                                float sizeA, float sizeB, float baseY, float rise, float heading)
{
    // Records no footprint; trees avoid it only through a box added under it.
    const GroundPoint fa{std::cos(heading), std::sin(heading)}, fb = leftOf(fa);
    auto at = [&](float sa, float sb) { return add(add(centre, fa, sa * sizeA / 2), fb, sb * sizeB / 2); };
    // Eave overhang as a fraction of the half width: for sizeB 10, 1.2 / 10 = 0.12 of 5 m, which
    // is 0.6 m.
    const float eave = 0.6f / sizeB * 2.0f;  // the roof reaches 0.6 m past the walls
    ModelObject& roof = model_.addObject("roof", model_.material(roofMaterial));
    // Rafter length from wall line to ridge, without the eave; v reaches slope / 4, one repeat per
    // 4 m.
    const float slope = std::sqrt(rise * rise + sizeB * sizeB / 4.0f);
    // Each slope in pieces along the ridge, so that no triangle grows too large.
    const int pieces = std::max(1, int(std::ceil(sizeA * 1.05f / 8.0f)));
    for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < pieces; ++k) {
            const float s0 = -1.05f + 2.1f * float(k) / float(pieces), s1 = -1.05f + 2.1f * float(k + 1) / float(pieces);
            const float u0 = (s0 + 1.05f) * sizeA / 8.0f, u1 = (s1 + 1.05f) * sizeA / 8.0f;
            // The eave edge drops 0.3 m below baseY while the ridge rises to baseY + rise.
            const int a = roof.addVertex(toModel(at(s0, side * (1.0f + eave)), baseY - 0.3f), u0, 0.0f);
            const int b = roof.addVertex(toModel(at(s1, side * (1.0f + eave)), baseY - 0.3f), u1, 0.0f);
            const int c = roof.addVertex(toModel(at(s1, 0.0f), baseY + rise), u1, slope / 4.0f);
            const int d = roof.addVertex(toModel(at(s0, 0.0f), baseY + rise), u0, slope / 4.0f);
            // Faces up and away from the ridge: counter-clockwise seen from outside.
            if (side < 0)
                roof.addQuad(a, b, c, d);
            else
                roof.addQuad(a, d, c, b);
        }
    ModelObject& gables = model_.addObject("gable", model_.material(gableMaterial));
    // One triangle at each end from the wall corners at baseY to the ridge; u and v repeat every
    // 12 m.
    for (float end : {-1.0f, 1.0f}) {
        const int a = gables.addVertex(toModel(at(end, -1.0f), baseY), 0.0f, 0.0f);
        const int b = gables.addVertex(toModel(at(end, 1.0f), baseY), sizeB / 12.0f, 0.0f);
        const int c = gables.addVertex(toModel(at(end, 0.0f), baseY + rise), sizeB / 24.0f, rise / 12.0f);
        if (end > 0)
            gables.addTriangle(a, b, c);
        else
            gables.addTriangle(a, c, b);
    }
}

void TrackBuilder::addCylinder(const std::string& sideMaterial, const std::string& topMaterial, GroundPoint centre,
                               float radius, float height)
{
    const int segments = 20;
    const int rows = std::max(1, int(std::ceil(height / 10.0f)));
    footprints_.push_back({centre, radius});
    ModelObject& side = model_.addObject("tank", model_.material(sideMaterial));
    const float circumference = 2.0f * kPi * radius;
    // Rows of at most 10 m. The last column repeats angle 0 with u at the full circumference, so
    // the texture closes without a seam; it repeats every 12 m.
    for (int r = 0; r <= rows; ++r)
        for (int i = 0; i <= segments; ++i) {
            const float angle = 2.0f * kPi * float(i % segments) / float(segments);
            const GroundPoint p{centre.a + radius * std::cos(angle), centre.b + radius * std::sin(angle)};
            const float y = height * float(r) / float(rows);
            side.addVertex(toModel(p, y), circumference * float(i) / float(segments) / 12.0f, y / 12.0f);
        }
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < segments; ++i) {
            const int a = r * (segments + 1) + i;
            // Counter-clockwise round the centre seen from above: faces outwards.
            side.addQuad(a, a + 1, a + segments + 2, a + segments + 1);
        }
    ModelObject& top = model_.addObject("tank", model_.material(topMaterial));
    // Vertex 0 is the centre of the lid and vertices 1 to 20 its rim; the fan wraps its last
    // triangle back to vertex 1.
    const int middle = top.addVertex(toModel(centre, height), centre.b / 8.0f, centre.a / 8.0f);
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * kPi * float(i) / float(segments);
        const GroundPoint p{centre.a + radius * std::cos(angle), centre.b + radius * std::sin(angle)};
        top.addVertex(toModel(p, height), p.b / 8.0f, p.a / 8.0f);
    }
    for (int i = 0; i < segments; ++i)
        top.addTriangle(middle, 1 + i, 1 + (i + 1) % segments);
}

void TrackBuilder::addTree(GroundPoint at, float height, int kind, float turn)
{
    ModelObject& o = model_.addObject("tree", model_.material("t_tree"));
    // Two quads crossed at right angles, each 0.72 times the height wide, sunk 0.1 m into the
    // ground. kind picks the right or left half of the texture, 1 giving u 0.5 to 1.
    const float halfWidth = height * 0.36f;
    const float u0 = kind ? 0.5f : 0.0f, u1 = kind ? 1.0f : 0.5f;
    for (int k = 0; k < 2; ++k) {
        const float angle = turn + float(k) * kPi / 2.0f;
        const GroundPoint d{std::cos(angle) * halfWidth, std::sin(angle) * halfWidth};
        const int a = o.addVertex(toModel(sub(at, d), -0.1f), u0, 0.0f);
        const int b = o.addVertex(toModel(add(at, d), -0.1f), u1, 0.0f);
        const int c = o.addVertex(toModel(add(at, d), height), u1, 1.0f);
        const int e = o.addVertex(toModel(sub(at, d), height), u0, 1.0f);
        o.addQuad(a, b, c, e);
    }
}

void TrackBuilder::scatterTrees(NoiseRandom& random, int count, float minClear, float maxClear)
{
    float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
    for (const TrackSample& s : samples_) {
        minA = std::min(minA, s.centre.a);
        maxA = std::max(maxA, s.centre.a);
        minB = std::min(minB, s.centre.b);
        maxB = std::max(maxB, s.centre.b);
    }
    int placed = 0;
    // Tries random points in the track's bounding box widened by 70 m, for at most 40 times count
    // attempts, so fewer than count trees may be placed. Every attempt draws all its values before
    // the tests, so the draws per attempt do not depend on rejection.
    for (int attempt = 0; attempt < count * 40 && placed < count; ++attempt) {
        const GroundPoint p{random.range(minA - 70.0f, maxA + 70.0f), random.range(minB - 70.0f, maxB + 70.0f)};
        const float height = random.range(7.0f, 13.0f);
        const int kind = int(random.next() % 2);
        const float turn = random.range(0.0f, kPi);
        const float c = clearance(p);
        // Keeps points whose clearance lies in [minClear, maxClear] and that stay 2.5 m clear of
        // every recorded footprint.
        if (c < minClear || c > maxClear || overlapsBuilding(p, 2.5f))
            continue;
        addTree(p, height, kind, turn);
        ++placed;
    }
}

void TrackBuilder::addMarker(GroundPoint at, int type, float heading)
{
    // Every marker goes into one mapobject object, created on the first call.
    if (markerObject_ < 0) {
        model_.addObject("mapobject", 0);
        markerObject_ = int(model_.objects().size()) - 1;
    }
    ModelObject& o = model_.objects()[size_t(markerObject_)];
    // The texture cell names the type (cell 0 is none); the height holds the heading.
    const int cell = type + 1;
    // Cell type + 1 in an 8 by 8 grid, sampled at its middle. Type 9 gives cell 10: u = 2.5 / 8
    // and v = 1.5 / 8.
    const float u = (float(cell % 8) + 0.5f) / 8.0f, v = (float(cell / 8) + 0.5f) / 8.0f;
    float turns = heading / kPi;
    // Heading in half turns wrapped to [0, 2). For example, −π/2 gives −0.5, then −0.5 − 2 ·
    // floor(−0.25) = 1.5.
    turns -= 2.0f * std::floor(turns / 2.0f);
    // Written directly, not through toModel, as b / 10 and a / 10 around the heading value. It is
    // a one-vertex degenerate triangle.
    const int k = o.addVertex(Float3{at.b / 10.0f, turns, at.a / 10.0f}, u, v);
    o.addTriangle(k, k, k);
}

void TrackBuilder::addMarkerAt(float distance, float left, int type, float heading)
{
    // Nearest sample by distance along the loop; ties keep the earlier sample, and it does not
    // wrap across the start.
    size_t best = 0;
    for (size_t i = 0; i < samples_.size(); ++i)
        if (std::fabs(samples_[i].distance - distance) < std::fabs(samples_[best].distance - distance))
            best = i;
    const TrackSample& s = samples_[best];
    const float turnToRoad = std::atan2(s.direction.b, s.direction.a);
    // left moves the marker sideways, positive to the left; heading is relative to the road
    // direction.
    addMarker(add(s.centre, leftOf(s.direction), left), type, turnToRoad + heading);
}
