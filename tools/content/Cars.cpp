/*
 * Generates the three cars' content. writeCars first writes the materials and textures all cars
 * share. Then, for each design, buildCar assembles a ModelBuilder from a flat footprint, a lofted
 * body, cabin strips, boxes, lamp quads, wheels and a shadow quad, and that model is written. Next
 * come the car's glass material, four paint textures, materials and previews, and a paint list,
 * and a CarEntry is appended. Files are named from the design's index as "car<i>", so the order of
 * designs() fixes every file name. The first failed write returns false, and files already written
 * stay on disk.
 */
#include "tools/content/ContentParts.h"

#include "tools/content/MaterialFile.h"
#include "tools/content/ModelBuilder.h"
#include "tools/content/SoftRenderer.h"
#include "tools/content/Textures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

const float kPi = 3.14159265358979f;

// Car models are in metres with +z forward, +x to the left and y up; the
// axles sit where the driving model puts them.
const float kFrontAxle = 1.24f;
const float kRearAxle = -1.14f;

// colour and stripe both go to paintTexture; colour alone also tints the preview and, lifted, the
// menu name.
struct Paint {
    Rgb colour;
    Rgb stripe;
};

// Lengths and heights are in metres. cabinRear and cabinFront are z positions and the heights are
// y values, all measured from the ground. pitchFactor is passed on unchanged into the CarEntry.
struct CarDesign {
    std::string displayName;  // words joined by '_'
    float length, halfWidth;
    float deckHeight, noseHeight, tailHeight;
    float cabinRear, cabinFront, roofHeight, cabinInset;
    float wheelRadius;
    float pitchFactor;
    bool spoiler;
    Paint paints[4];
};

// The position in this list becomes the car's index i. ContentParts.h lists engine loops only for
// i in 0..2, which matches these three entries.
std::vector<CarDesign> designs()
{
    return {
        {"Kavrel_Arrow", 4.3f, 0.88f, 0.82f, 0.6f, 0.8f, -1.25f, 0.45f, 1.22f, 0.14f, 0.32f, 1.0f, true,
         {{{0.78f, 0.08f, 0.06f}, {0.95f, 0.95f, 0.95f}},
          {{0.1f, 0.25f, 0.72f}, {0.95f, 0.95f, 0.95f}},
          {{0.95f, 0.78f, 0.1f}, {0.1f, 0.1f, 0.1f}},
          {{0.92f, 0.92f, 0.9f}, {0.8f, 0.1f, 0.08f}}}},
        {"Kavrel_Comet", 3.9f, 0.85f, 0.9f, 0.7f, 0.95f, -1.65f, 0.35f, 1.45f, 0.1f, 0.31f, 1.12f, false,
         {{{0.15f, 0.55f, 0.22f}, {0.95f, 0.95f, 0.9f}},
          {{0.95f, 0.45f, 0.08f}, {0.1f, 0.1f, 0.1f}},
          {{0.7f, 0.72f, 0.75f}, {0.2f, 0.3f, 0.7f}},
          {{0.08f, 0.08f, 0.09f}, {0.9f, 0.75f, 0.1f}}}},
        {"Kavrel_Drifter", 4.5f, 0.9f, 0.86f, 0.66f, 0.88f, -1.55f, 0.5f, 1.32f, 0.12f, 0.33f, 0.9f, false,
         {{{0.08f, 0.12f, 0.35f}, {0.8f, 0.8f, 0.82f}},
          {{0.45f, 0.06f, 0.1f}, {0.9f, 0.85f, 0.7f}},
          {{0.1f, 0.5f, 0.55f}, {0.95f, 0.95f, 0.95f}},
          {{0.82f, 0.72f, 0.52f}, {0.35f, 0.2f, 0.1f}}}},
    };
}

// Body sections along the car: z, half width, bottom and top height.
struct Section {
    // z runs along the car, halfWidth is measured in x, and bottom and top are y values.
    float z, halfWidth, bottom, top;
};

// Appends six vertices per section, then joins neighbouring sections with five quads each. The v
// coordinate runs from 0 at the first section to 1 at the last, so the first and last sections
// need different z.
void addLoft(ModelObject& o, const std::vector<Section>& sections, bool caps)
{
    // Each section is a six-point outline from the right bottom over the top to the left bottom.
    auto outline = [](const Section& s, int k) -> std::pair<float, float> {
        // Each top corner is cut 0.09 down the side and 0.144 across the top.
        const float bevel = 0.09f;
        switch (k) {
        case 0: return {-s.halfWidth, s.bottom};
        case 1: return {-s.halfWidth, s.top - bevel};
        case 2: return {-s.halfWidth + bevel * 1.6f, s.top};
        case 3: return {s.halfWidth - bevel * 1.6f, s.top};
        case 4: return {s.halfWidth, s.top - bevel};
        default: return {s.halfWidth, s.bottom};
        }
    };
    // u runs across the outline from the right bottom (0) over the top to the left bottom (1).
    const float us[6] = {0.0f, 0.2f, 0.36f, 0.64f, 0.8f, 1.0f};
    // Indices are taken relative to this base, so a loft can be added to an object that already
    // has vertices.
    const int first = int(o.vertices.size());
    const float z0 = sections.front().z, z1 = sections.back().z;
    for (const Section& s : sections)
        for (int k = 0; k < 6; ++k) {
            const auto [x, y] = outline(s, k);
            // For the Arrow body, which runs from z -2.15 to 2.15, the section at z -1.25 gets v =
            // 0.9 / 4.3 ≈ 0.21.
            o.addVertex({x, y, s.z}, us[k], (s.z - z0) / (z1 - z0));
        }
    for (size_t i = 0; i + 1 < sections.size(); ++i)
        for (int k = 0; k < 5; ++k) {
            // Point a + 6 is the same outline point on the next section. Only five strips are
            // made, so the underside stays open.
            const int a = first + int(i) * 6 + k;
            // Seen from outside: from the rear section to the front one, right to left over the top.
            o.addQuad(a, a + 6, a + 7, a + 1);
        }
    if (!caps)
        return;
    for (int end = 0; end < 2; ++end) {
        const Section& s = end ? sections.back() : sections.front();
        // The end outlines are added again rather than reused so that they get flat cap UVs of 0.5
        // + 0.3x and 0.3y.
        const int base = int(o.vertices.size());
        for (int k = 0; k < 6; ++k) {
            const auto [x, y] = outline(s, k);
            o.addVertex({x, y, s.z}, 0.5f + x * 0.3f, y * 0.3f);
        }
        // Each cap is a fan of four triangles from point 0. The winding is reversed at the last
        // section so that both caps face away from the loft.
        for (int k = 1; k < 5; ++k) {
            if (end)
                o.addTriangle(base, base + k + 1, base + k);
            else
                o.addTriangle(base, base + k, base + k + 1);
        }
    }
}

// A closed wheel around the x axis, centred on the origin of its object.
void addWheel(ModelObject& o, float x, float radius, float halfWidth)
{
    // Fifteen vertex pairs are made for fourteen segments. The last pair repeats the first
    // position with u 0.5, so the tread texture does not wrap back to 0.
    const int segments = 14;
    const int first = int(o.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float angle = 2.0f * kPi * float(i % segments) / float(segments);
        const float y = radius * std::sin(angle), z = radius * std::cos(angle);
        const float u = 0.5f * float(i) / float(segments);
        o.addVertex({x - halfWidth, y, z}, u, 0.0f);
        o.addVertex({x + halfWidth, y, z}, u, 1.0f);
    }
    for (int i = 0; i < segments; ++i) {
        // Each step adds two vertices, the x - halfWidth one first, so a + 2 and a + 3 belong to
        // the next step.
        const int a = first + 2 * i;
        o.addQuad(a, a + 1, a + 3, a + 2);
    }
    // Each side disc has its own centre and 14 rim vertices with UVs in the right half of the
    // texture. The winding is flipped between the two sides so that both discs face outwards.
    for (int side = 0; side < 2; ++side) {
        const float cx = side ? x + halfWidth : x - halfWidth;
        const int centre = o.addVertex({cx, 0.0f, 0.0f}, 0.75f, 0.5f);
        const int rim = int(o.vertices.size());
        for (int i = 0; i < segments; ++i) {
            const float angle = 2.0f * kPi * float(i) / float(segments);
            o.addVertex({cx, radius * std::sin(angle), radius * std::cos(angle)}, 0.75f + 0.25f * std::cos(angle),
                        0.5f + 0.5f * std::sin(angle));
        }
        for (int i = 0; i < segments; ++i) {
            const int p = rim + i, q = rim + (i + 1) % segments;
            if (side)
                o.addTriangle(centre, q, p);
            else
                o.addTriangle(centre, p, q);
        }
    }
}

// A box with its five visible faces turned outwards (no bottom).
void addCarBox(ModelObject& o, float x0, float x1, float y0, float y1, float z0, float z1)
{
    // Corners 0 to 3 lie at y0 and corners 4 to 7 at y1.
    const Float3 c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1},
                         {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}};
    // Each face counter-clockwise seen from outside.
    const int faces[5][4] = {{4, 7, 6, 5}, {0, 4, 5, 1}, {2, 6, 7, 3}, {1, 5, 6, 2}, {3, 7, 4, 0}};
    for (const auto& f : faces) {
        // Each face gets four vertices of its own so that it shows the whole 0..1 texture square,
        // which makes 20 vertices per box.
        const int a = o.addVertex(c[f[0]], 0.0f, 0.0f), b = o.addVertex(c[f[1]], 0.0f, 1.0f);
        const int e = o.addVertex(c[f[2]], 1.0f, 1.0f), g = o.addVertex(c[f[3]], 1.0f, 0.0f);
        o.addQuad(a, b, e, g);
    }
}

void buildCar(ModelBuilder& model, const CarDesign& d, int index)
{
    const std::string prefix = "car" + std::to_string(index);
    const float half = d.length / 2.0f, w = d.halfWidth;

    // The footprint: a convex octagon, counter-clockwise seen from above.
    ModelObject& bound = model.addObject("bound", 0);
    const float pts[8][2] = {{half, -(w - 0.25f)}, {half, w - 0.25f}, {half - 0.3f, w}, {-half + 0.3f, w},
                             {-half, w - 0.25f}, {-half, -(w - 0.25f)}, {-half + 0.3f, -w}, {half - 0.3f, -w}};
    const int centre = bound.addVertex({0.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
    for (const auto& p : pts)
        bound.addVertex({p[1], 0.0f, p[0]}, 0.0f, 0.0f);
    for (int k = 0; k < 8; ++k)
        bound.addTriangle(centre, 1 + k, 1 + (k + 1) % 8);

    // writeCarPreview colours the material at materialNames()[1], so the order of these calls
    // decides which material gets that dark glass colour.
    const int paint = model.material(prefix + "_paint");
    const int glass = model.material(prefix + "_glass");
    const int tyre = model.material("car_tyre");
    const int lights = model.material("car_lights");
    const int shadow = model.material("car_shadow");

    ModelObject& body = model.addObject("body", paint);
    const float bottom = 0.36f;  // high enough to show the wheels below the sills
    // The body is lofted in six sections from rear to front. The end sections are 0.06 higher at
    // the bottom and narrower, which rounds the ends, and the deck drops from the tail height to
    // the deck height at the cabin.
    addLoft(body,
            {{-half, w - 0.08f, bottom + 0.06f, d.tailHeight - 0.08f},
             {-half + 0.25f, w, bottom, d.tailHeight},
             {d.cabinRear, w, bottom, d.deckHeight},
             {d.cabinFront + 0.2f, w, bottom, d.deckHeight - 0.02f},
             {half - 0.45f, w - 0.02f, bottom, d.noseHeight + 0.06f},
             {half, w - 0.1f, bottom + 0.06f, d.noseHeight}},
            true);

    // The cabin: windscreen, roof and rear window; the roof is painted.
    const float top = d.deckHeight - 0.02f;
    // For the Arrow (w 0.88, inset 0.14) the cabin base has a half width of 0.74 and the roof
    // 0.58.
    const float inset = w - d.cabinInset, roofInset = w - d.cabinInset - 0.16f;
    // The outer two sections have equal bottom and top, so the rear window and the windscreen
    // start as lines on the deck.
    const Section cabin[4] = {{d.cabinRear, inset, top, top},
                              {d.cabinRear + 0.45f, roofInset, top, d.roofHeight},
                              {d.cabinFront - 0.55f, roofInset, top, d.roofHeight},
                              {d.cabinFront, inset, top, top}};
    ModelObject& windows = model.addObject("windows", glass);
    ModelObject& roof = model.addObject("roof", paint);
    // Strip 0 is the rear window, strip 1 the roof and strip 2 the windscreen.
    for (int i = 0; i < 3; ++i) {
        ModelObject& o = i == 1 ? roof : windows;
        const Section& s0 = cabin[i];
        const Section& s1 = cabin[i + 1];
        // Four corners per section: right bottom, right top, left top, left bottom.
        auto corner = [](const Section& s, int k) -> Float3 {
            // The bottom corners sit 0.1 wider than the top ones, so the glass leans inwards.
            const float wb = s.halfWidth + 0.1f;
            switch (k) {
            case 0: return {-wb, s.bottom, s.z};
            case 1: return {-s.halfWidth, s.top, s.z};
            case 2: return {s.halfWidth, s.top, s.z};
            default: return {wb, s.bottom, s.z};
            }
        };
        // Each strip gets three quads, for the right side, the top and the left side, and each
        // quad covers a third of u.
        for (int k = 0; k < 3; ++k) {
            const int a = o.addVertex(corner(s0, k), float(k) / 3.0f, 0.0f);
            const int b = o.addVertex(corner(s0, k + 1), float(k + 1) / 3.0f, 0.0f);
            const int c = o.addVertex(corner(s1, k + 1), float(k + 1) / 3.0f, 1.0f);
            const int e = o.addVertex(corner(s1, k), float(k) / 3.0f, 1.0f);
            o.addQuad(a, e, c, b);
        }
    }
    // Dark bumpers across both ends; the sportiest car carries a rear wing.
    ModelObject& trim = model.addObject("trim", model.material("car_trim"));
    // Each bumper overlaps its body end by 0.02 and stands out 0.07 beyond it.
    addCarBox(trim, -w + 0.06f, w - 0.06f, bottom - 0.02f, bottom + 0.14f, half - 0.02f, half + 0.07f);
    addCarBox(trim, -w + 0.06f, w - 0.06f, bottom - 0.02f, bottom + 0.14f, -half - 0.07f, -half + 0.02f);
    if (d.spoiler) {
        ModelObject& wing = model.addObject("wing", paint);
        // Two posts stand at x ±0.55, with a plate across nearly the full width on top of them.
        for (float x : {-0.55f, 0.55f})
            addCarBox(wing, x - 0.04f, x + 0.04f, d.tailHeight - 0.02f, d.tailHeight + 0.2f, -half + 0.2f, -half + 0.32f);
        addCarBox(wing, -w + 0.04f, w - 0.04f, d.tailHeight + 0.2f, d.tailHeight + 0.25f, -half + 0.08f, -half + 0.42f);
    }

    // Head and tail lamps just in front of the body's ends.
    ModelObject& lamps = model.addObject("lamps", lights);
    for (int end = 0; end < 2; ++end)
        for (int side = 0; side < 2; ++side) {
            // The 0.005 offset keeps the lamps out of the plane of the body's end caps, which lie
            // exactly at ±half.
            const float z = end ? half + 0.005f : -half - 0.005f;
            const float x0 = (side ? 1.0f : -1.0f) * (w - 0.32f), x1 = (side ? 1.0f : -1.0f) * (w - 0.1f);
            // Above the bumper and below the top of the body's end.
            const float yBase = end ? bottom + 0.15f : d.tailHeight - 0.22f;
            // A front lamp stops 0.01 below the nose. For the Arrow, yBase is 0.51 and yTop is
            // min(0.63, 0.59) = 0.59.
            const float yTop = end ? std::min(yBase + 0.12f, d.noseHeight - 0.01f) : yBase + 0.12f;
            // Front lamps use the left half of the lights texture and rear lamps the right half.
            const float u0 = end ? 0.0f : 0.5f, u1 = end ? 0.5f : 1.0f;
            const int a = lamps.addVertex({x0, yBase, z}, u0, 0.0f);
            const int b = lamps.addVertex({x1, yBase, z}, u1, 0.0f);
            const int c = lamps.addVertex({x1, yTop, z}, u1, 1.0f);
            const int e = lamps.addVertex({x0, yTop, z}, u0, 1.0f);
            // Front lamps face +z, rear lamps -z.
            if ((end != 0) == (x1 > x0))
                lamps.addQuad(a, b, c, e);
            else
                lamps.addQuad(a, e, c, b);
        }

    // The wheels turn about their pivots; the rear pair is one part.
    const float r = d.wheelRadius;
    // With a half width of 0.13 the tyre's outer face reaches w + 0.03.
    const float wheelX = w - 0.1f;  // the tyres stand just proud of the body
    // The pivot height equals the radius, so a wheel built around its own origin touches the
    // ground at y 0.
    ModelObject& fl = model.addObject("wheel_fl", tyre, {wheelX, r, kFrontAxle});
    addWheel(fl, 0.0f, r, 0.13f);
    ModelObject& fr = model.addObject("wheel_fr", tyre, {-wheelX, r, kFrontAxle});
    addWheel(fr, 0.0f, r, 0.13f);
    // The rear pair shares one pivot at x 0, so its two wheels are built offset by ±wheelX inside
    // the object.
    ModelObject& back = model.addObject("wheel_back", tyre, {0.0f, r, kRearAxle});
    addWheel(back, wheelX, r, 0.13f);
    addWheel(back, -wheelX, r, 0.13f);

    ModelObject& decal = model.addObject("shadow", shadow);
    // The shadow quad reaches 0.3 beyond the sides and 0.35 beyond the ends, at y 0.03 just above
    // the ground.
    const float sw = w + 0.3f, sl = half + 0.35f;
    const int a = decal.addVertex({-sw, 0.03f, -sl}, 0.0f, 0.0f);
    const int b = decal.addVertex({-sw, 0.03f, sl}, 0.0f, 1.0f);
    const int c = decal.addVertex({sw, 0.03f, sl}, 1.0f, 1.0f);
    const int e = decal.addVertex({sw, 0.03f, -sl}, 1.0f, 0.0f);
    decal.addQuad(a, b, c, e);
}

// Renders the given model over a gradient and a grey turntable, with colours looked up by material
// name. The picture is drawn at 410 × 256 and resized to 256 × 256 before being written as JPEG
// quality 92.
bool writeCarPreview(const std::string& path, const ModelBuilder& model, const std::string& paintMaterial,
                     const Rgb& paint)
{
    // Drawn at the menu's 1.6 : 1 and squeezed into the square picture.
    SoftRenderer view(410, 256, {0.2f, 0.2f, 0.22f});
    view.verticalGradient({0.16f, 0.18f, 0.24f}, {0.42f, 0.42f, 0.44f});
    std::map<std::string, Rgb> colours{{paintMaterial, paint},
                                       {model.materialNames()[1], {0.12f, 0.15f, 0.2f}},
                                       {"car_tyre", {0.12f, 0.12f, 0.12f}},
                                       {"car_lights", {0.95f, 0.9f, 0.7f}},
                                       {"car_trim", {0.1f, 0.1f, 0.11f}}};
    // A turntable floor under the car.
    ModelBuilder floor;
    // The floor is a fan of 32 triangles with radius 3.2 at y 0, built again on each call.
    ModelObject& disc = floor.addObject("floor", floor.material("floor"));
    const int c = disc.addVertex({0.0f, 0.0f, 0.0f}, 0, 0);
    for (int i = 0; i < 32; ++i) {
        const float angle = 2.0f * kPi * float(i) / 32.0f;
        disc.addVertex({3.2f * std::cos(angle), 0.0f, 3.2f * std::sin(angle)}, 0, 0);
    }
    for (int i = 0; i < 32; ++i)
        disc.addTriangle(c, 1 + (i + 1) % 32, 1 + i);
    // The camera looks from the front right, above the car, at a point 0.45 up.
    const Float3 eye{4.6f, 2.2f, 4.4f};
    view.perspective(eye, {0.0f, 0.45f, 0.0f}, 40.0f);
    view.draw(floor, {{"floor", {0.5f, 0.5f, 0.52f}}}, {0.3f, 1.0f, 0.5f});
    view.draw(model, colours, {0.4f, 1.0f, 0.6f});
    return writeJpeg(path, view.resized(256, 256), 92);
}

// Writes the textures and materials that all cars share, once per run, before any car is built.
bool writeCarMaterials(const std::string& dir)
{
    MaterialFile tyre;
    tyre.texture = "tyre.jpg";
    MaterialFile lights;
    lights.flags = "mipmap";  // lamps glow in their own colours
    lights.texture = "lights.jpg";
    MaterialFile trim;
    trim.texture = "trim.jpg";
    MaterialFile shadow;
    shadow.flags = "mipmap";
    shadow.alpha = "carshadow.png";
    shadow.mode = MaterialFile::ShadowDecal;
    // The && chain stops at the first failed write. glass.jpg is written here because every car's
    // glass material uses it.
    return writeJpeg(dir + "/tyre.jpg", tyreTexture()) && writeJpeg(dir + "/lights.jpg", lightsTexture())
        && writePng(dir + "/carshadow.png", shadowAlphaTexture()) && writeJpeg(dir + "/glass.jpg", glassTexture())
        && writeJpeg(dir + "/trim.jpg", trimTexture()) && trim.write(dir, "car_trim") && tyre.write(dir, "car_tyre") && lights.write(dir, "car_lights") && shadow.write(dir, "car_shadow");
}

} // namespace

bool writeCars(const std::string& dir, std::vector<CarEntry>& entries)
{
    if (!writeCarMaterials(dir))
        return false;
    const std::vector<CarDesign> list = designs();
    for (size_t i = 0; i < list.size(); ++i) {
        const CarDesign& d = list[i];
        const std::string prefix = "car" + std::to_string(i);
        ModelBuilder model;
        buildCar(model, d, int(i));
        if (!model.write(dir + "/" + prefix + ".3dm"))
            return false;

        MaterialFile glass;
        glass.texture = "glass.jpg";
        // Each car gets its own glass material, "car<i>_glass", matching the name buildCar
        // registered.
        glass.mode = MaterialFile::BlackBackFaces;
        if (!glass.write(dir, prefix + "_glass"))
            return false;

        // Paint 0 is the model's own material; paints 1 to 3 replace it.
        const std::string listName = prefix + ".paints";
        FILE* paints = std::fopen((dir + "/" + listName).c_str(), "w");
        if (!paints)
            return false;
        std::fprintf(paints, "2 4 // preview and body material per paint\n");
        for (int p = 0; p < 4; ++p) {
            // Only paint 0 keeps the unnumbered name that buildCar used. For car1, paint 2 gives
            // material car1_paint2, texture car1_paint2.jpg and preview car1_preview2.jpg.
            const std::string material = p == 0 ? prefix + "_paint" : prefix + "_paint" + std::to_string(p);
            const std::string texture = prefix + "_paint" + std::to_string(p) + ".jpg";
            const std::string preview = prefix + "_preview" + std::to_string(p) + ".jpg";
            MaterialFile m;
            m.flags = "lighting mipmap env_map";
            m.texture = texture;
            const Paint& paint = d.paints[p];
            // Every preview renders the same model with its own paint material coloured in this
            // paint's colour.
            if (!writeJpeg(dir + "/" + texture, paintTexture(paint.colour, paint.stripe)) || !m.write(dir, material)
                || !writeCarPreview(dir + "/" + preview, model, prefix + "_paint", paint.colour))
                return false;
            // The menus write the car's name in this colour on a dark wall:
            // dark paints are listed lighter so that the name stays readable.
            const float brightest = std::max({paint.colour.r, paint.colour.g, paint.colour.b});
            // The lift is added to all three channels. Drifter paint 0 (0.08, 0.12, 0.35) has a
            // brightest channel of 0.35, so it is lifted by 0.2 and listed as 0.28 0.32 0.55.
            // Paints whose brightest channel reaches 0.55 are listed unchanged.
            const float lift = std::max(0.0f, 0.55f - brightest);
            std::fprintf(paints, "%.3f %.3f %.3f %s %s\n", double(paint.colour.r + lift), double(paint.colour.g + lift),
                         double(paint.colour.b + lift), preview.c_str(), material.c_str());
        }
        // The result of fclose is checked because buffered writes can fail only when the file is
        // closed.
        if (std::fclose(paints) != 0)
            return false;

        CarEntry entry;
        entry.model = prefix + ".3dm";
        entry.paintList = listName;
        // The sound names follow index i and must match the files written by writeSounds.
        entry.idleSound = "engine" + std::to_string(i) + "_idle.raw";
        entry.driveSound = "engine" + std::to_string(i) + "_drive.raw";
        entry.pitchFactor = d.pitchFactor;
        // The exhaust sits 0.45 to the right of the middle, 0.3 up and 0.05 behind the rear, and
        // points backwards, slightly upwards.
        entry.exhaustPoint[0] = -0.45f;
        entry.exhaustPoint[1] = 0.3f;
        entry.exhaustPoint[2] = -d.length / 2.0f - 0.05f;
        entry.exhaustDirection[0] = 0.0f;
        entry.exhaustDirection[1] = 0.15f;
        entry.exhaustDirection[2] = -1.0f;
        entry.displayName = d.displayName;
        entries.push_back(entry);
    }
    return true;
}
