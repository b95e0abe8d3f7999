#include "physics/OutlineEdge.h"

#include "graphics/Mesh.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

using Edge = std::pair<uint32_t, uint32_t>;  // start and end vertex

// Appends the directed edges of a group's whole triangles; reversed for holes.
// Triangles that name a vertex the mesh does not have are left out. Returns
// how many were.
size_t appendEdges(const Mesh& mesh, const MeshGroup& group, bool reversed, std::vector<Edge>& edges)
{
    const size_t vertexCount = std::min<size_t>(mesh.vertexCount, mesh.positions.size());
    const size_t used = std::min<size_t>(group.indexCount, group.indices.size()) / 3 * 3;
    size_t skipped = 0;
    for (size_t i = 0; i < used; i += 3) {
        const uint32_t i0 = group.indices[i];
        const uint32_t i1 = group.indices[i + 1];
        const uint32_t i2 = group.indices[i + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
            ++skipped;
            continue;
        }
        if (reversed) {
            edges.push_back({i1, i0});
            edges.push_back({i2, i1});
            edges.push_back({i0, i2});
        } else {
            edges.push_back({i0, i1});
            edges.push_back({i1, i2});
            edges.push_back({i2, i0});
        }
    }
    return skipped;
}

}  // namespace

std::vector<OutlineEdge> buildOutline(const Mesh& mesh)
{
    std::vector<OutlineEdge> out;
    const int bound = mesh.findGroupByPart(1);
    if (bound < 0 || static_cast<size_t>(bound) >= mesh.groups.size() || mesh.groups[bound].indexCount == 0)
        return out;
    const int holes = mesh.findGroupByPart(3);

    std::vector<Edge> edges;
    size_t skipped = appendEdges(mesh, mesh.groups[bound], false, edges);
    if (holes >= 0 && static_cast<size_t>(holes) < mesh.groups.size())
        skipped += appendEdges(mesh, mesh.groups[holes], true, edges);
    if (skipped > 0)
        std::fprintf(stderr, "Collision outline: %zu triangles with vertex numbers beyond the model's %u vertices left out.\n",
                     skipped, mesh.vertexCount);
    if (edges.empty())
        return out;

    // Merge endpoints at the same ground position (x and z; y ignored) into the
    // lowest vertex number among them. Only the distinct endpoints are compared,
    // which gives the same result as comparing every endpoint with every other.
    std::vector<uint32_t> used;
    used.reserve(edges.size() * 2);
    for (const Edge& e : edges) {
        used.push_back(e.first);
        used.push_back(e.second);
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    std::vector<uint32_t> merged(mesh.positions.size());
    for (uint32_t v : used) {
        const Float3& p = mesh.positions[v];
        uint32_t lowest = v;
        for (uint32_t u : used) {
            if (u >= lowest)
                break;
            const Float3& q = mesh.positions[u];
            if (q.x == p.x && q.z == p.z) {
                lowest = u;
                break;
            }
        }
        merged[v] = lowest;
    }
    for (Edge& e : edges)
        e = {merged[e.first], merged[e.second]};

    // Drop interior edges: every edge whose reverse is in the list, both of a
    // pair, and every edge whose ends merged into one.
    std::vector<Edge> sorted = edges;
    std::sort(sorted.begin(), sorted.end());
    std::vector<Edge> kept;
    kept.reserve(edges.size());
    for (const Edge& e : edges) {
        if (!std::binary_search(sorted.begin(), sorted.end(), Edge{e.second, e.first}))
            kept.push_back(e);
    }
    if (kept.empty())
        return out;

    const Float3 pivot = mesh.pivots.size() > 1 ? mesh.pivots[1] : Float3{};
    out.resize(kept.size());
    // First remaining edge starting at each vertex, for the next links.
    std::vector<int32_t> firstFrom(mesh.positions.size(), -1);
    for (size_t k = kept.size(); k-- > 0;)
        firstFrom[kept[k].first] = static_cast<int32_t>(k);
    for (size_t k = 0; k < kept.size(); ++k) {
        const Float3& p = mesh.positions[kept[k].first];
        OutlineEdge& e = out[k];
        e.point = Float2{p.z + pivot.z, p.x + pivot.x};
        const int32_t n = firstFrom[kept[k].second];
        // An open chain continues at the first edge.
        e.next = out.data() + (n >= 0 ? n : 0);
        e.vector = Float2{0.0f, 1.0f};
        e.direction = Float2{0.0f, 1.0f};
        e.normal = Float2{1.0f, 0.0f};
        e.concave = 0;
    }
    for (OutlineEdge& e : out) {
        e.vector = e.next->point - e.point;
        e.direction = guardedNormalise(e.vector);
    }
    for (OutlineEdge& k : out) {
        OutlineEdge& t = *k.next;
        t.normal = guardedNormalise(Float2{-(k.direction.b + t.direction.b), k.direction.a + t.direction.a});
        if (cross(t.point - k.point, t.direction) / length(t.direction) < 0.0f)
            t.concave = 1;
    }
    return out;
}
