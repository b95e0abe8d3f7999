/*
 * Generates three scenery objects: a cone, a barrel and a crate. For each one it writes a JPEG
 * texture and a .3mt material, then builds a 3dm model from a flat footprint object named bound
 * plus one visible object. Textures and materials are written first and models second. Table
 * entries are appended only after all three models were written, so a false return adds none.
 */
#include "tools/content/ContentParts.h"

#include "tools/content/MaterialFile.h"
#include "tools/content/ModelBuilder.h"
#include "tools/content/Textures.h"

#include <cmath>

namespace {

const float kPi = 3.14159265358979f;

// Convex footprint of `sides` corners, counter-clockwise seen from above.
void addFootprint(ModelBuilder& model, float radius, int sides, float turn)
{
    // The footprint uses material 0 and lies in the y = 0 plane: a centre vertex at index 0 and a
    // fan of one triangle per side out to corners 1 to sides.
    ModelObject& bound = model.addObject("bound", 0);
    const int centre = bound.addVertex({0.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
    for (int k = 0; k < sides; ++k) {
        const float angle = turn + 2.0f * kPi * float(k) / float(sides);
        // Angle in the (a, b) plane: a is model z, b is model x.
        bound.addVertex({radius * std::sin(angle), 0.0f, radius * std::cos(angle)}, 0.0f, 0.0f);
    }
    for (int k = 0; k < sides; ++k)
        bound.addTriangle(centre, 1 + k, 1 + (k + 1) % sides);
}

// Surface of revolution about the y axis through the given (radius, height) profile, bottom first.
void addLathe(ModelObject& o, const std::vector<std::pair<float, float>>& profile, int segments, bool capTop)
{
    const int first = int(o.vertices.size());
    for (size_t r = 0; r < profile.size(); ++r)
        for (int i = 0; i <= segments; ++i) {
            // Each ring has segments + 1 vertices; the last one repeats the first position (i %
            // segments) with u = 1 so the texture wraps without a seam, and v runs from 1 on the
            // bottom ring to 0 on the top.
            const float angle = 2.0f * kPi * float(i % segments) / float(segments);
            const float radius = profile[r].first;
            o.addVertex({radius * std::sin(angle), profile[r].second, radius * std::cos(angle)},
                        float(i) / float(segments), 1.0f - float(r) / float(profile.size() - 1));
        }
    const int stride = segments + 1;
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int i = 0; i < segments; ++i) {
            // Vertex a is column i of ring r; a + stride is the same column one ring up.
            const int a = first + int(r) * stride + i;
            o.addQuad(a, a + 1, a + stride + 1, a + stride);
        }
    if (capTop) {
        const float radius = profile.back().first, y = profile.back().second;
        // The cap gets its own rim vertices rather than reusing the top ring, so it can carry
        // separate texture coordinates near the top edge of the texture.
        const int centre = o.addVertex({0.0f, y, 0.0f}, 0.5f, 0.05f);
        const int rim = int(o.vertices.size());
        for (int i = 0; i < segments; ++i) {
            const float angle = 2.0f * kPi * float(i) / float(segments);
            o.addVertex({radius * std::sin(angle), y, radius * std::cos(angle)}, 0.5f + 0.3f * std::sin(angle), 0.05f);
        }
        for (int i = 0; i < segments; ++i)
            o.addTriangle(centre, rim + i, rim + (i + 1) % segments);
    }
}

void addCube(ModelObject& o, float half, float height)
{
    const float x[2] = {-half, half}, z[2] = {-half, half};
    // Four sides facing outwards, then the top.
    const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        const int* p = corners[k];
        const int* q = corners[(k + 1) % 4];
        // Each side gets four vertices of its own so that every face maps the whole texture;
        // together with the top, a cube has 20 vertices and 10 triangles.
        const int a = o.addVertex({x[p[0]], 0.0f, z[p[1]]}, 0.0f, 0.0f);
        const int b = o.addVertex({x[q[0]], 0.0f, z[q[1]]}, 1.0f, 0.0f);
        const int c = o.addVertex({x[q[0]], height, z[q[1]]}, 1.0f, 1.0f);
        const int d = o.addVertex({x[p[0]], height, z[p[1]]}, 0.0f, 1.0f);
        o.addQuad(a, d, c, b);
    }
    const int a = o.addVertex({-half, height, -half}, 0.0f, 0.0f);
    const int b = o.addVertex({half, height, -half}, 1.0f, 0.0f);
    const int c = o.addVertex({half, height, half}, 1.0f, 1.0f);
    const int d = o.addVertex({-half, height, half}, 0.0f, 1.0f);
    o.addQuad(a, d, c, b);
}

bool writeMaterial(const std::string& dir, const std::string& name, const std::string& texture, const Picture& p)
{
    MaterialFile m;
    m.texture = texture;
    // The JPEG is written first, so a failed texture leaves no material file behind it.
    return writeJpeg(dir + "/" + texture, p) && m.write(dir, name);
}

} // namespace

bool writeObjects(const std::string& dir, std::vector<ObjectEntry>& entries)
{
    if (!writeMaterial(dir, "o_cone", "cone.jpg", coneTexture())
        || !writeMaterial(dir, "o_barrel", "barrel.jpg", barrelTexture())
        || !writeMaterial(dir, "o_crate", "crate.jpg", crateTexture()))
        return false;

    ModelBuilder cone;
    addFootprint(cone, 0.26f, 8, kPi / 8.0f);
    addLathe(cone.addObject("cone", cone.material("o_cone")),
             {{0.26f, 0.0f}, {0.26f, 0.04f}, {0.2f, 0.05f}, {0.04f, 0.72f}, {0.02f, 0.74f}}, 12, true);
    ModelBuilder barrel;
    addFootprint(barrel, 0.3f, 10, 0.0f);
    addLathe(barrel.addObject("barrel", barrel.material("o_barrel")),
             {{0.28f, 0.0f}, {0.3f, 0.3f}, {0.3f, 0.6f}, {0.28f, 0.9f}}, 14, true);
    ModelBuilder crate;
    // The corner radius is half the side times the square root of two, and the quarter-pi turn
    // puts the corners on the cube's: angle pi/4 gives x = z = 0.45.
    addFootprint(crate, 0.45f * std::sqrt(2.0f), 4, kPi / 4.0f);
    addCube(crate.addObject("crate", crate.material("o_crate")), 0.45f, 0.9f);

    if (!cone.write(dir + "/cone.3dm") || !barrel.write(dir + "/barrel.3dm") || !crate.write(dir + "/crate.3dm"))
        return false;
    entries.push_back({"cone.3dm", 6.0f, 0.26f, 0.9f});
    entries.push_back({"barrel.3dm", 35.0f, 0.3f, 0.7f});
    entries.push_back({"crate.3dm", 25.0f, 0.5f, 0.8f});
    return true;
}
