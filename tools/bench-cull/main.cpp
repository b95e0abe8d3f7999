// Builds the octree of the largest generated track and culls it against
// views from a camera driven along the road.
#include "graphics/Mesh.h"
#include "graphics/Octree.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Part names for Mesh::load. Part 0, the empty name, is the surface that partZeroTriangles counts;
// the null pointer ends the list.
const char* const trackParts[] = {"", "bound", "mapobject", "ibound", nullptr};

// The views of a one-player race in a 1024 x 768 window at the middle view distance.
const FrustumParams raceView{-0.70021f, 0.70021f, -0.52516f, 0.52516f, 0.1f, 130.0f};

uint32_t partZeroTriangles(const Mesh& mesh)
{
    // Only part-0 groups count, and main uses this count to pick the largest track.
    uint32_t n = 0;
    for (const MeshGroup& group : mesh.groups)
        if (group.part == 0)
            n += group.indexCount / 3;
    return n;
}

// Eye at e looking along the ground-plane direction f, +y up.
Matrix4 lookAlong(const Float3& e, Float3 f)
{
    // Only x and z of f are used, so a sloped direction still gives a level view; a zero-length
    // direction falls back to -z.
    const float length = std::sqrt(f.x * f.x + f.z * f.z);
    f = length > 0.0f ? Float3{f.x / length, 0.0f, f.z / length} : Float3{0.0f, 0.0f, -1.0f};
    const Float3 r{-f.z, 0.0f, f.x};  // f x up
    // Column-major view matrix whose rotation rows are right, up and minus forward, with
    // translation minus that rotation applied to e. Eye (0,2,0) looking along -z gives the
    // identity rotation and translation (0,-2,0).
    Matrix4 m;
    m.m[0] = r.x;
    m.m[4] = r.y;
    m.m[8] = r.z;
    m.m[1] = 0.0f;
    m.m[5] = 1.0f;
    m.m[9] = 0.0f;
    m.m[2] = -f.x;
    m.m[6] = -f.y;
    m.m[10] = -f.z;
    m.m[12] = -(r.x * e.x + r.y * e.y + r.z * e.z);
    m.m[13] = -e.y;
    m.m[14] = f.x * e.x + f.y * e.y + f.z * e.z;
    m.m[15] = 1.0f;
    return m;
}

// Camera points: the centres of the road triangles in file order (the road
// is written piece by piece along the track), lifted to eye height.
std::vector<Float3> roadPath(const Mesh& mesh)
{
    std::vector<Float3> path;
    uint32_t road = 0;
    // The last material whose name contains "road" wins. A road material at index 0 cannot be told
    // apart from none found, and in either case every part-0 group is used.
    for (uint32_t i = 0; i < mesh.materialNames.size(); ++i)
        if (mesh.materialNames[i].find("road") != std::string::npos)
            road = i;
    for (const MeshGroup& group : mesh.groups) {
        if (group.part != 0 || (road != 0 && group.material != road))
            continue;
        // The k + 2 test skips a trailing incomplete triangle.
        for (uint32_t k = 0; k + 2 < group.indexCount; k += 3) {
            Float3 c;
            for (int v = 0; v < 3; ++v) {
                const Float3& p = mesh.positions[group.indices[k + v]];
                c.x += p.x / 3.0f;
                c.y += p.y / 3.0f;
                c.z += p.z / 3.0f;
            }
            // Raised 2 units above the triangle centre to eye height.
            c.y += 2.0f;
            path.push_back(c);
        }
    }
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    // The content directory comes from the first argument, else from KAVREL_CONTENT_DIR.
    const std::string dir = argc > 1 ? argv[1] : KAVREL_CONTENT_DIR;
    std::ifstream maps(dir + "/maps.def");
    std::string line, best;
    Mesh mesh;
    uint32_t bestTriangles = 0;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string model;
        // The first field is the model file; blank lines and lines starting with "//" are skipped.
        if (!(fields >> model) || model.rfind("//", 0) == 0)
            continue;
        Mesh candidate;
        candidate.load((dir + "/" + model).c_str(), trackParts);
        const uint32_t n = partZeroTriangles(candidate);
        // Strict > keeps the earlier track on a tie, and a model that gives no part-0 triangles is
        // never picked.
        if (n > bestTriangles) {
            bestTriangles = n;
            best = model;
            mesh = std::move(candidate);
        }
    }
    if (bestTriangles == 0) {
        std::fprintf(stderr, "kavrel-bench-cull: no track models in %s (build the content first)\n",
                     dir.c_str());
        return 1;
    }
    // Scaled after the choice, which does not change triangle counts.
    mesh.scale(10.0f);  // as the race set-up does

    Octree tree;
    const int builds = 5;
    const auto buildStart = std::chrono::steady_clock::now();
    // The build is repeated 5 times and averaged.
    for (int i = 0; i < builds; ++i)
        tree.build(raceView, mesh, 150, 50);
    const double buildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - buildStart).count() / builds;

    const std::vector<Float3> points = roadPath(mesh);
    std::vector<Matrix4> views;
    // The stride thins the views: 1000 points give step 2, and so 499 views.
    const size_t step = points.size() > 400 ? points.size() / 400 : 1;
    for (size_t i = 0; i + step < points.size(); i += step) {
        const Float3& a = points[i];
        const Float3& b = points[i + step];
        // Each view looks from one point toward the point step further on, levelled to the ground
        // plane.
        views.push_back(lookAlong(a, Float3{b.x - a.x, 0.0f, b.z - a.z}));
    }
    if (views.empty())
        views.push_back(lookAlong(tree.root->centre, Float3{0.0f, 0.0f, -1.0f}));

    const int passes = 20;
    uint64_t drawn = 0;
    const auto cullStart = std::chrono::steady_clock::now();
    for (int pass = 0; pass < passes; ++pass)
        for (const Matrix4& view : views) {
            tree.cull(view);
            // Triangles are counted on the first pass only, since every pass culls the same views.
            if (pass == 0)
                for (uint32_t i = 0; i < tree.drawCount; ++i)
                    for (const IndexList& list : tree.drawList[i]->lists)
                        drawn += list.count / 3;
        }
    const double cullUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - cullStart)
                              .count() / (double(passes) * double(views.size()));

    uint32_t nodes = 0;
    // A local struct gives the recursive node count a name it can call itself by.
    struct Counter {
        static void count(const OctreeNode& node, uint32_t& n)
        {
            ++n;
            for (const auto& child : node.children)
                if (child)
                    count(*child, n);
        }
    };
    Counter::count(*tree.root, nodes);

    // The percentage is taken over all part-0 triangles of the track.
    const double drawnPerView = double(drawn) / double(views.size());
    std::printf("track: %s, %u triangles, %u nodes, %zu leaves, %zu views\n", best.c_str(), bestTriangles,
                nodes, tree.drawList.size(), views.size());
    std::printf("build_ms: %.2f\n", buildMs);
    std::printf("cull_us_per_view: %.2f\n", cullUs);
    std::printf("drawn_triangles_per_view: %.0f of %u (%.1f%%)\n", drawnPerView, bestTriangles,
                100.0 * drawnPerView / bestTriangles);
    return 0;
}
