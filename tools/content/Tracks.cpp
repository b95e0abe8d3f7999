/*
 * Generates the race track content: it writes the shared textures and material files, then turns
 * each built-in design into a centreline, a model, a preview picture, a driving-line fixture and a
 * TrackEntry. For every design the base pieces go on first (bound, islands, road, start line, grid
 * marks, kerbs, ground), then the design's scenery callback adds walls, lamps, buildings, tanks,
 * trees and corner markers. The scenery helpers place things by random draws from fixed seeds and
 * keep them apart with the builder's clearance() and overlapsBuilding() checks. Those checks see
 * only what is placed so far, so the order of calls inside each scenery function shapes the
 * result.
 */
#include "tools/content/ContentParts.h"

#include "tools/content/MaterialFile.h"
#include "tools/content/SoftRenderer.h"
#include "tools/content/Textures.h"
#include "tools/content/TrackBuilder.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Values passed as the marker type to addMarkerAt.
enum ObjectType { Cone = 0, Barrel = 1, Crate = 2 };

// Everything that differs between tracks; scenery runs on the builder after the shared base
// pieces.
struct TrackDesign {
    std::string name;         // file base name
    std::string displayName;  // words joined by '_'
    float sunAzimuth;
    TrackLayout layout;
    GroundPoint origin;       // where the start line lies in the world
    std::function<void(TrackBuilder&)> scenery;
};

// The && chain stops at the first texture that fails to write and returns false; files written
// before it stay on disk.
bool writeTextures(const std::string& dir)
{
    const std::string d = dir + "/";
    return writeJpeg(d + "asphalt.jpg", asphaltTexture()) && writeJpeg(d + "yard.jpg", yardTexture())
        && writeJpeg(d + "grass.jpg", grassTexture({0.33f, 0.52f, 0.2f}, 31))
        && writeJpeg(d + "lawn.jpg", grassTexture({0.3f, 0.56f, 0.22f}, 37))
        && writeJpeg(d + "concrete.jpg", concreteTexture(false))
        && writeJpeg(d + "concrete_s.jpg", concreteTexture(true))
        && writeJpeg(d + "startline.jpg", startLineTexture()) && writeJpeg(d + "kerb.jpg", kerbTexture())
        && writeJpeg(d + "trees0.jpg", treeColourTexture()) && writePng(d + "trees0a.png", treeAlphaTexture())
        && writeJpeg(d + "facade0.jpg", facadeTexture({0.72f, 0.62f, 0.5f}, 0))
        && writeJpeg(d + "facade1.jpg", facadeTexture({0.55f, 0.58f, 0.62f}, 1))
        && writeJpeg(d + "facade2.jpg", facadeTexture({0.6f, 0.56f, 0.45f}, 2))
        && writeJpeg(d + "facade3.jpg", facadeTexture({0.85f, 0.82f, 0.74f}, 0))
        && writeJpeg(d + "roof.jpg", roofTexture()) && writeJpeg(d + "fence.jpg", fenceColourTexture())
        && writePng(d + "fencea.png", fenceAlphaTexture()) && writeJpeg(d + "hedge.jpg", hedgeTexture())
        && writeJpeg(d + "stand.jpg", standTexture()) && writePng(d + "blob.png", shadowAlphaTexture())
        && writeJpeg(d + "paint.jpg", roadPaintTexture()) && writeJpeg(d + "metal.jpg", metalTexture())
        && writeJpeg(d + "tank.jpg", tankTexture()) && writeJpeg(d + "pits.jpg", pitsTexture())
        && writeJpeg(d + "tiles.jpg", roofTilesTexture());
}

// Writes one material file per entry, stopping with false at the first one that fails.
bool writeMaterials(const std::string& dir)
{
    struct Entry {
        const char* name;
        const char* flags;
        const char* texture;
        const char* alpha;
        float alphaColour;
        MaterialFile::Mode mode;
    };
    static const Entry entries[] = {
        {"t_road", "lighting mipmap", "asphalt.jpg", "", 1, MaterialFile::Opaque},
        {"t_yard", "lighting mipmap", "yard.jpg", "", 1, MaterialFile::Opaque},
        {"t_startline", "lighting mipmap", "startline.jpg", "", 1, MaterialFile::Opaque},
        {"t_kerb", "lighting mipmap", "kerb.jpg", "", 1, MaterialFile::Opaque},
        {"t_grass", "lighting mipmap", "grass.jpg", "", 1, MaterialFile::Opaque},
        {"t_lawn", "lighting mipmap", "lawn.jpg", "", 1, MaterialFile::Opaque},
        {"t_wall", "lighting mipmap", "concrete.jpg", "", 1, MaterialFile::Opaque},
        {"t_wall_stripes", "lighting mipmap", "concrete_s.jpg", "", 1, MaterialFile::Opaque},
        {"t_hedge", "lighting mipmap", "hedge.jpg", "", 1, MaterialFile::Opaque},
        {"t_fence", "lighting mipmap alpha_test both_side", "fence.jpg", "fencea.png", 1, MaterialFile::Opaque},
        {"t_tree", "lighting mipmap alpha_test both_side", "trees0.jpg", "trees0a.png", 1, MaterialFile::Opaque},
        {"t_facade0", "lighting mipmap", "facade0.jpg", "", 1, MaterialFile::Opaque},
        {"t_facade1", "lighting mipmap", "facade1.jpg", "", 1, MaterialFile::Opaque},
        {"t_facade2", "lighting mipmap", "facade2.jpg", "", 1, MaterialFile::Opaque},
        {"t_facade3", "lighting mipmap", "facade3.jpg", "", 1, MaterialFile::Opaque},
        {"t_roof", "lighting mipmap", "roof.jpg", "", 1, MaterialFile::Opaque},
        {"t_stand", "lighting mipmap", "stand.jpg", "", 1, MaterialFile::Opaque},
        {"t_tank", "lighting mipmap", "tank.jpg", "", 1, MaterialFile::Opaque},
        {"t_pits", "lighting mipmap", "pits.jpg", "", 1, MaterialFile::Opaque},
        {"t_tiles", "lighting mipmap", "tiles.jpg", "", 1, MaterialFile::Opaque},
        {"t_paint", "lighting mipmap", "paint.jpg", "", 1, MaterialFile::Opaque},
        {"t_metal", "lighting mipmap", "metal.jpg", "", 1, MaterialFile::Opaque},
        // Lamp heads glow in their own colour.
        {"t_lamp", "mipmap", "paint.jpg", "", 1, MaterialFile::Opaque},
        // Soft shadows under the trees, drawn blended in their flat colour.
        {"t_shadow", "mipmap", "", "blob.png", 0.45f, MaterialFile::Blended},
    };
    for (const Entry& e : entries) {
        MaterialFile m;
        m.flags = e.flags;
        m.texture = e.texture;
        m.alpha = e.alpha;
        m.mode = e.mode;
        // Only blended materials get a colour: black, with alphaColour as its alpha (0.45 for the
        // tree shadows); opaque entries keep the MaterialFile default and ignore alphaColour.
        if (e.mode == MaterialFile::Blended) {
            m.colour[0] = m.colour[1] = m.colour[2] = 0.0f;
            m.colour[3] = e.alphaColour;
        }
        if (!m.write(dir, e.name))
            return false;
    }
    return true;
}

// A flat dark blob on the ground under a tree.
void addTreeShadow(TrackBuilder& t, GroundPoint at, float radius)
{
    ModelObject& o = t.model().addObject("shadow", t.model().material("t_shadow"));
    // A square of side 2 × radius centred on the tree, 8 cm below ground level, so it lies under
    // the road and grass surfaces wherever they meet it.
    const int a = o.addVertex(TrackBuilder::toModel({at.a - radius, at.b - radius}, -0.08f), 0.0f, 0.0f);
    const int b = o.addVertex(TrackBuilder::toModel({at.a + radius, at.b - radius}, -0.08f), 0.0f, 1.0f);
    const int c = o.addVertex(TrackBuilder::toModel({at.a + radius, at.b + radius}, -0.08f), 1.0f, 1.0f);
    const int d = o.addVertex(TrackBuilder::toModel({at.a - radius, at.b + radius}, -0.08f), 1.0f, 0.0f);
    o.addQuad(a, b, c, d);
}

// Scatters trees, then puts a shadow under each one.
void treesWithShadows(TrackBuilder& t, uint32_t seed, int count, float minClear, float maxClear)
{
    NoiseRandom random(seed);
    // Every object added after this count is treated as a tree, so nothing else may be added
    // between here and the loop.
    const size_t before = t.model().objects().size();
    t.scatterTrees(random, count, minClear, maxClear);
    std::vector<GroundPoint> spots;
    for (size_t i = before; i < t.model().objects().size(); ++i) {
        const ModelObject& tree = t.model().objects()[i];
        // The tree's position is the midpoint of its first two vertices, taken back to world
        // metres by the model scale of 10: (p + q) / 2 × 10 = (p + q) × 5, e.g. z values of 3.0
        // and 3.4 give a = 32 m.
        const Float3& p = tree.vertices[0].position;
        const Float3& q = tree.vertices[1].position;
        spots.push_back({(p.z + q.z) * 5.0f, (p.x + q.x) * 5.0f});
    }
    // Shadows go in only after the scan; added inside it, they would raise objects().size() and be
    // read as trees.
    for (const GroundPoint& s : spots)
        addTreeShadow(t, s, 3.2f);
}

// Buildings along the road, each clear of it and of the others.
void buildingsAlong(TrackBuilder& t, uint32_t seed, int count, float minClear, float maxClear,
                    const std::vector<std::string>& facades, float minHeight, float maxHeight, bool pitched = false)
{
    // Needs non-empty samples and facades for the modulo picks. It gives up after count × 30
    // attempts, so fewer than count buildings may appear, and rejected attempts still use up
    // random draws.
    NoiseRandom random(seed);
    int placed = 0;
    const auto& samples = t.samples();
    for (int attempt = 0; attempt < count * 30 && placed < count; ++attempt) {
        const TrackSample& s = samples[random.next() % samples.size()];
        // Side 1 puts the building to the left of the road, -1 to the right, along the normal
        // (-direction.b, direction.a).
        const float side = (random.next() % 2) ? 1.0f : -1.0f;
        const float sizeA = random.range(12.0f, 20.0f), sizeB = random.range(10.0f, 16.0f);
        // The near face lies minClear to maxClear beyond the road edge: half the road, plus the
        // gap, plus half the building's depth.
        const float off = s.width / 2.0f + random.range(minClear, maxClear) + sizeB / 2.0f;
        const GroundPoint c{s.centre.a - s.direction.b * off * side, s.centre.b + s.direction.a * off * side};
        // Half the diagonal bounds the footprint whatever its heading, e.g. 16 × 12 m gives reach
        // 10; with minClear 7 the centre needs a clearance of at least 17 m.
        const float reach = std::sqrt(sizeA * sizeA + sizeB * sizeB) / 2.0f;
        if (t.clearance(c) < reach + minClear)
            continue;
        // The 3 m margin keeps buildings apart from every box and cylinder placed before,
        // including lamp poles and hedges.
        if (t.overlapsBuilding(c, reach + 3.0f))
            continue;
        // Turns the box so its sizeA side runs along the road at the chosen sample.
        const float heading = std::atan2(s.direction.b, s.direction.a);
        const std::string& facade = facades[random.next() % facades.size()];
        const float height = random.range(minHeight, maxHeight);
        t.addBox(facade, "t_roof", c, sizeA, sizeB, height, heading, 12.0f);
        // The roof starts at the box's top; its rise is 35% of the depth, e.g. 4.2 m on a 12 m
        // deep house.
        if (pitched)
            t.addGableRoof("t_tiles", facade, c, sizeA, sizeB, height, sizeB * 0.35f, heading);
        ++placed;
    }
}

// Puts three markers on the inside of selected corners: the first corner found, then every
// `every`-th after it.
void cornerObjects(TrackBuilder& t, ObjectType type, int every)
{
    // Objects by the inside of the first samples of every corner.
    const auto& samples = t.samples();
    int corner = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        // A corner begins at a curved sample that follows a straight one; a corner already curving
        // at sample 0 is never counted.
        if (!samples[i].curved || samples[i - 1].curved)
            continue;
        if (corner++ % every != 0)
            continue;
        // Three samples into the corner, clamped to the last sample, so the turn is already clear.
        const size_t mid = std::min(samples.size() - 1, i + 3);
        const GroundPoint d = samples[mid].direction, prev = samples[i - 1].direction;
        // Cross product of the direction before the corner and the direction inside it; since b
        // points left, a positive value is a left turn.
        const float turn = prev.a * d.b - prev.b * d.a;  // > 0: left turn, inside on the left
        // Markers sit 1.2 m in from the inside road edge.
        const float inside = (turn > 0.0f ? 1.0f : -1.0f) * (samples[mid].width / 2.0f - 1.2f);
        for (int k = 0; k < 3; ++k)
            t.addMarkerAt(samples[mid].distance + float(k) * 3.0f - 3.0f,
                          inside, type);
    }
}

// Painted boxes round the four grid slots behind the start line.
void addGridMarks(TrackBuilder& t)
{
    ModelObject& o = t.model().addObject("gridmarks", t.model().material("t_paint"));
    // The layout puts the start line at the first sample with the straight along +a, so
    // axis-aligned rectangles in a and b follow the grid.
    const GroundPoint start = t.samples().front().centre;
    // Rectangle from a0 to a1 behind or ahead of the start and b0 to b1 across, 2 cm above the
    // road so it draws on top.
    auto rect = [&](float a0, float a1, float b0, float b1) {
        const int p = o.addVertex(TrackBuilder::toModel({start.a + a0, start.b + b0}, 0.02f), 0.0f, 0.0f);
        const int q = o.addVertex(TrackBuilder::toModel({start.a + a1, start.b + b0}, 0.02f), 0.0f, 1.0f);
        const int r = o.addVertex(TrackBuilder::toModel({start.a + a1, start.b + b1}, 0.02f), 1.0f, 1.0f);
        const int u = o.addVertex(TrackBuilder::toModel({start.a + a0, start.b + b1}, 0.02f), 1.0f, 0.0f);
        o.addQuad(p, q, r, u);  // counter-clockwise seen from above
    };
    // Two rows (0.5 and 10.5 m behind the line) by two columns (2.5 m left and right of the
    // centre).
    for (float front : {-0.5f, -10.5f})
        for (float b : {2.5f, -2.5f}) {
            // Front bar 0.2 m deep and 2.4 m wide, e.g. a from -0.7 to -0.5 for the first row,
            // then two 0.15 m side lines running 4.4 m back from it.
            rect(front - 0.2f, front, b - 1.2f, b + 1.2f);
            rect(front - 4.6f, front - 0.2f, b - 1.2f, b - 1.05f);
            rect(front - 4.6f, front - 0.2f, b + 1.05f, b + 1.2f);
        }
}

// Street lamps beside the road: a pole and an arm reaching over the wall.
void addLamps(TrackBuilder& t, float spacing, float outside)
{
    // Pairs of lamps, one on each side, from the first sample at least 20 m from the start.
    const auto& samples = t.samples();
    float next = 20.0f;
    for (size_t i = 0; i < samples.size(); ++i) {
        const TrackSample& s = samples[i];
        if (s.distance < next)
            continue;
        // The next pair waits for the first sample at least `spacing` past this one, so real gaps
        // are rounded up to the sample spacing.
        next = s.distance + spacing;
        for (float side : {1.0f, -1.0f}) {
            // Normal pointing away from the road on this side: left for 1, right for -1.
            const GroundPoint n{-s.direction.b * side, s.direction.a * side};
            const float off = s.width / 2.0f + outside;
            const GroundPoint pole{s.centre.a + n.a * off, s.centre.b + n.b * off};
            // The head is centred 1.2 m nearer the road than the pole; being 2.6 m long across the
            // road, it reaches over the wall.
            const GroundPoint head{s.centre.a + n.a * (off - 1.2f), s.centre.b + n.b * (off - 1.2f)};
            const float heading = std::atan2(n.b, n.a);
            t.addBox("t_metal", "t_metal", pole, 0.22f, 0.22f, 7.0f, heading, 2.0f);
            // Starts at 6.8 m, so it overlaps the top of the 7 m pole.
            t.addBox("t_metal", "t_lamp", head, 2.6f, 0.3f, 0.25f, heading, 2.0f, 6.8f);
        }
    }
}

void speedwayScenery(TrackBuilder& t)
{
    t.addWalls("t_wall_stripes", 1.1f, 0.5f);
    // Fence on the left side only.
    t.addFences("t_fence", 1.1f, 4.5f, 0.25f, true, false);
    // Grandstands outside the start straight, stepped back in three tiers.
    for (int k = 0; k < 4; ++k) {
        // Four 40 m stands at 50 m steps, from 90 m behind to 60 m ahead of the start line, on the
        // +b (left) side.
        const float a = -90.0f + float(k) * 50.0f + t.origin().a;
        for (int tier = 0; tier < 3; ++tier)
            t.addBox("t_stand", "t_roof", {a, t.origin().b + 16.0f + float(tier) * 4.0f}, 40.0f, 4.0f,
                     3.0f + float(tier) * 3.0f, 0.0f, 8.0f);
    }
    // Pit garages along the inside of the straight, a control tower behind them.
    for (int k = 0; k < 5; ++k)
        t.addBox("t_pits", "t_roof", {t.origin().a - 60.0f + float(k) * 24.0f, t.origin().b - 15.0f}, 22.0f, 8.0f,
                 5.0f, 0.0f, 12.0f);
    t.addBox("t_facade1", "t_roof", {t.origin().a + 10.0f, t.origin().b - 27.0f}, 9.0f, 9.0f, 18.0f, 0.0f, 12.0f);
    t.addBox("t_facade1", "t_roof", {t.origin().a, t.origin().b - 48.0f}, 60.0f, 14.0f, 8.0f, 0.0f, 12.0f);
    // Trees stay 25 to 70 m from the road edge, clear of the stands and pits.
    treesWithShadows(t, 501, 90, 25.0f, 70.0f);
    cornerObjects(t, Barrel, 2);
}

void cityScenery(TrackBuilder& t)
{
    t.addWalls("t_wall", 0.9f, 0.6f);
    // Lamps come before the buildings, so buildingsAlong keeps its houses 3 m from the lamp
    // footprints.
    addLamps(t, 40.0f, 1.6f);
    buildingsAlong(t, 601, 46, 7.0f, 16.0f, {"t_facade0", "t_facade1", "t_facade3"}, 12.0f, 34.0f);
    treesWithShadows(t, 602, 50, 3.5f, 6.0f);
    cornerObjects(t, Cone, 1);
}

void suburbScenery(TrackBuilder& t)
{
    t.addWalls("t_hedge", 1.3f, 1.0f);
    buildingsAlong(t, 701, 30, 10.0f, 22.0f, {"t_facade3", "t_facade0"}, 5.0f, 8.0f, true);
    treesWithShadows(t, 702, 140, 4.0f, 60.0f);
    // Cones go on corners 0, 2, 4 and so on; barrels on corners 0, 3, 6 and so on, so some corners
    // get both.
    cornerObjects(t, Cone, 2);
    cornerObjects(t, Barrel, 3);
}

void industrialScenery(TrackBuilder& t)
{
    t.addWalls("t_wall_stripes", 1.0f, 0.5f);
    t.addFences("t_fence", -0.1f, 3.2f, 4.0f, true, true);
    // Lamps first, so the buildings and then the tanks must clear them.
    addLamps(t, 55.0f, 2.0f);
    buildingsAlong(t, 801, 34, 9.0f, 20.0f, {"t_facade2", "t_facade1"}, 8.0f, 16.0f);
    // Storage tanks wherever they stand clear of the road.
    NoiseRandom random(803);
    int tanks = 0;
    // At most 7 tanks in 400 tries, with a seed of their own apart from the buildings and trees.
    for (int attempt = 0; attempt < 400 && tanks < 7; ++attempt) {
        const TrackSample& s = t.samples()[random.next() % t.samples().size()];
        const float side = (random.next() % 2) ? 1.0f : -1.0f, radius = random.range(5.0f, 8.0f);
        // The tank's near side lies 14 m beyond the road edge at the chosen sample.
        const float off = s.width / 2.0f + 14.0f + radius;
        const GroundPoint c{s.centre.a - s.direction.b * off * side, s.centre.b + s.direction.a * off * side};
        // It must keep radius + 12 m of clearance from every part of the road and stay 2 m from
        // every box and cylinder so far, including earlier tanks.
        if (t.clearance(c) < radius + 12.0f || t.overlapsBuilding(c, radius + 2.0f))
            continue;
        t.addCylinder("t_tank", "t_roof", c, radius, random.range(8.0f, 14.0f));
        ++tanks;
    }
    treesWithShadows(t, 802, 40, 12.0f, 60.0f);
    cornerObjects(t, Crate, 1);
    cornerObjects(t, Barrel, 2);
}

// Islands down the middle of the divided stretch of the road.
void addIslands(TrackBuilder& t, const TrackLayout& layout)
{
    // The default -1 / -1 marks a track with no divided stretch.
    if (layout.wideTo <= layout.wideFrom)
        return;
    const auto& samples = t.samples();
    const float middle = (layout.wideFrom + layout.wideTo) / 2.0f;
    // Each island stops 40 m inside its end of the stretch. For the suburb's 380–520 m: middle
    // 450, half 30, islands 420–446 and 454–480 m with an 8 m gap. A stretch shorter than 88 m
    // leaves from past to, and the size check below skips it.
    const float half = (layout.wideTo - layout.wideFrom) / 2.0f - 40.0f;
    for (int k = -1; k <= 1; k += 2) {
        // Two islands with a gap between them.
        const float from = middle + (k < 0 ? -half : 4.0f), to = middle + (k < 0 ? -4.0f : half);
        std::vector<GroundPoint> right, left;
        for (const TrackSample& s : samples) {
            if (s.distance < from || s.distance > to)
                continue;
            const GroundPoint n{-s.direction.b, s.direction.a};
            // Rows 1.3 m right and left of the centre, so each island is 2.6 m wide, the depth of
            // the hedge boxes.
            right.push_back({s.centre.a - n.a * 1.3f, s.centre.b - n.b * 1.3f});
            left.push_back({s.centre.a + n.a * 1.3f, s.centre.b + n.b * 1.3f});
        }
        if (right.size() < 2)
            continue;
        t.addIsland(right, left);
        // Drawn as a hedge on a low kerb.
        for (size_t i = 0; i + 1 < right.size(); ++i) {
            // Centre of the quad between sample i and i + 1, taken as the midpoint of its
            // diagonal.
            const GroundPoint c{(right[i].a + left[i + 1].a) / 2.0f, (right[i].b + left[i + 1].b) / 2.0f};
            const float da = right[i + 1].a - right[i].a, db = right[i + 1].b - right[i].b;
            const float len = std::sqrt(da * da + db * db);
            // The extra 5 cm lets neighbouring boxes overlap, so no gaps open on curves.
            t.addBox("t_hedge", "t_hedge", c, len + 0.05f, 2.6f, 0.9f, std::atan2(db, da), 2.0f);
        }
    }
}

std::vector<TrackDesign> designs()
{
    std::vector<TrackDesign> list;
    {
        // Fields in order: name, display name, sun azimuth, a layout filled in below, world origin
        // of the start line, scenery.
        TrackDesign d{"speedway", "Kavrel_Speedway", 35.0f, {}, {20.0f, -10.0f}, speedwayScenery};
        // With right-angle corners each rounding takes its radius from both sides it joins, so the
        // 120 m sides keep 1 m of straight.
        d.layout.corners = {{200, 0, 59.5f}, {200, -120, 59.5f}, {-200, -120, 59.5f}, {-200, 0, 59.5f}};
        d.layout.width = 9.8f;
        list.push_back(d);
    }
    {
        TrackDesign d{"city", "Harbour_Boulevard", 300.0f, {}, {-30.0f, 20.0f}, cityScenery};
        d.layout.corners = {{170, 0, 18}, {170, -100, 18}, {70, -100, 18}, {70, -190, 18},
                            {-130, -190, 22}, {-130, -60, 18}, {-60, -60, 18}, {-60, 0, 18}};
        d.layout.width = 9.6f;
        list.push_back(d);
    }
    {
        TrackDesign d{"suburb", "Maple_Loop", 120.0f, {}, {10.0f, 30.0f}, suburbScenery};
        d.layout.corners = {{150, 0, 45}, {210, -90, 40}, {120, -170, 45}, {-20, -130, 40},
                            {-120, -190, 35}, {-190, -90, 45}, {-110, 0, 45}};
        d.layout.width = 9.6f;
        // The divided stretch, by distance from the start line, 15 m wide; addIslands and
        // writePath both read it.
        d.layout.wideFrom = 380.0f;
        d.layout.wideTo = 520.0f;
        d.layout.wideWidth = 15.0f;
        list.push_back(d);
    }
    {
        TrackDesign d{"industrial", "Foundry_Circuit", 210.0f, {}, {0.0f, 0.0f}, industrialScenery};
        d.layout.corners = {{170, 0, 22}, {170, -70, 18}, {90, -70, 16}, {90, -140, 20}, {200, -140, 25},
                            {200, -240, 30}, {-120, -240, 30}, {-120, -120, 25}, {-40, -80, 20}, {-130, 0, 20}};
        d.layout.width = 9.8f;
        list.push_back(d);
    }
    return list;
}

// Flat colour per material for the top-down preview.
std::map<std::string, Rgb> previewColours()
{
    return {{"t_road", {0.36f, 0.36f, 0.38f}},   {"t_yard", {0.55f, 0.53f, 0.5f}},
            {"t_startline", {0.95f, 0.95f, 0.95f}}, {"t_kerb", {0.8f, 0.2f, 0.15f}},
            {"t_grass", {0.3f, 0.5f, 0.2f}},     {"t_lawn", {0.3f, 0.55f, 0.22f}},
            {"t_wall", {0.7f, 0.7f, 0.68f}},     {"t_wall_stripes", {0.85f, 0.3f, 0.25f}},
            {"t_hedge", {0.15f, 0.38f, 0.12f}},  {"t_fence", {0.6f, 0.62f, 0.65f}},
            {"t_tree", {0.12f, 0.36f, 0.14f}},   {"t_facade0", {0.72f, 0.62f, 0.5f}},
            {"t_facade1", {0.55f, 0.58f, 0.62f}}, {"t_facade2", {0.6f, 0.56f, 0.45f}},
            {"t_facade3", {0.85f, 0.82f, 0.74f}}, {"t_roof", {0.42f, 0.4f, 0.4f}},
            {"t_stand", {0.2f, 0.35f, 0.65f}}, {"t_shadow", {0.1f, 0.3f, 0.12f}}, {"t_paint", {0.95f, 0.95f, 0.95f}},
            {"t_metal", {0.5f, 0.52f, 0.55f}}, {"t_tank", {0.75f, 0.75f, 0.72f}},
            {"t_pits", {0.8f, 0.8f, 0.78f}}, {"t_tiles", {0.6f, 0.25f, 0.18f}}};
}

bool writePreview(const std::string& path, TrackBuilder& t)
{
    // Bounds are taken from the centreline only; scenery beyond them is cut off by the margin.
    float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
    for (const TrackSample& s : t.samples()) {
        minA = std::min(minA, s.centre.a);
        maxA = std::max(maxA, s.centre.a);
        minB = std::min(minB, s.centre.b);
        maxB = std::max(maxB, s.centre.b);
    }
    // The menu shows previews at 1.6 : 1; render wide and squeeze into the square picture.
    SoftRenderer wide(410, 256, {0.25f, 0.42f, 0.18f});
    // World metres across the 410 px width: whichever extent needs more metres per pixel wins,
    // plus a 12% margin, e.g. a spanning 400 m and b 200 m gives 400/410 × 410 × 1.12 ≈ 448 m.
    const float span = std::max((maxA - minA) / 410.0f, (maxB - minB) / 256.0f) * 410.0f * 1.12f;
    // Centre and span are given in model units, world metres divided by 10.
    wide.topDown((minB + maxB) / 20.0f, (minA + maxA) / 20.0f, span / 10.0f);
    wide.draw(t.model(), previewColours(), {0.3f, 1.0f, 0.4f});
    // Squeezing 410 px wide into 256 px is undone when the menu shows it at 1.6 : 1.
    return writeJpeg(path, wide.resized(256, 256), 92);
}

// A line to drive along: the centre of the road, or of the right-hand lane
// where islands divide it.
bool writePath(const std::string& path, const TrackBuilder& t, const TrackLayout& layout)
{
    // fopen does not create the fixtures directory; it must already exist.
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    std::fprintf(file, "# a b width (metres), driving line from the start line in racing direction\n");
    for (const TrackSample& s : t.samples()) {
        // Extra road width above the layout's own width moves the line right by 60% of the excess,
        // e.g. 15 − 9.6 = 5.4 m gives 3.24 m; on normal road it stays on the centre.
        const float right = std::max(0.0f, s.width - layout.width) * 0.6f;
        // (direction.b, -direction.a) points to the right of the racing direction.
        const GroundPoint p{s.centre.a + s.direction.b * right, s.centre.b - s.direction.a * right};
        std::fprintf(file, "%.3f %.3f %.3f\n", double(p.a), double(p.b), double(s.width));
    }
    // A failure to close the file also counts as a failure.
    return std::fclose(file) == 0;
}

} // namespace

bool writeTracks(const std::string& dir, std::vector<TrackEntry>& entries)
{
    // Textures and materials are shared by all tracks, so they are written once, first.
    if (!writeTextures(dir) || !writeMaterials(dir))
        return false;
    // Any failure returns false at once; entries then keeps the tracks finished before it.
    for (const TrackDesign& design : designs()) {
        std::vector<TrackSample> samples;
        if (!sampleCentreline(design.layout, samples)) {
            std::fprintf(stderr, "track %s: layout rejected\n", design.name.c_str());
            return false;
        }
        TrackBuilder track(samples, design.origin);
        // The base pieces go on before the scenery, so the scenery's placement checks see them.
        track.addBound();
        addIslands(track, design.layout);
        track.addRoad("t_road");
        track.addStartLine("t_startline");
        addGridMarks(track);
        track.addKerbs("t_kerb");
        // Only the industrial track gets the yard surface; 160 m of ground past the track in 12 m
        // tiles.
        track.addGround(design.name == "industrial" ? "t_yard" : "t_grass", 160.0f, 12.0f);
        design.scenery(track);
        const std::string model = design.name + ".3dm";
        if (!track.write(dir + "/" + model) || !writePreview(dir + "/" + design.name + "_preview.jpg", track)
            || !writePath(dir + "/fixtures/" + design.name + ".path", track, design.layout))
            return false;
        TrackEntry entry;
        entry.model = model;
        entry.sunAzimuth = design.sunAzimuth;
        entry.sunElevation = kDaySunElevation;
        entry.preview = design.name + "_preview.jpg";
        entry.displayName = design.displayName;
        entries.push_back(entry);
    }
    return true;
}
