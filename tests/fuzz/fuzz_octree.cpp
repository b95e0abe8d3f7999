// The octree over arbitrary meshes: out-of-range indices and materials,
// stacked and degenerate triangles, tiny and huge scales. Building must end
// quickly and culling must stay inside the draw list.
#include "graphics/Mesh.h"
#include "graphics/Octree.h"

#include <cstdint>
#include <cstring>

namespace {

// Hands out the input bytes in order and gives zeros once they run out, so every field below gets
// a value however short the input is.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    bool more() const { return at < size; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    // The first byte picks the scale, so the same input shape is tried from tiny to huge
    // coordinates.
    static const float scales[4] = {1e-6f, 0.01f, 1.0f, 1e5f};
    const float scale = scales[in.byte() % 4];
    const uint32_t vertices = in.byte() % 64 + 1;
    Mesh mesh;
    mesh.materialCount = in.byte() % 4 + 1;
    const uint32_t minTriangles = in.byte();
    for (uint32_t v = 0; v < vertices; ++v) {
        // Each coordinate is a signed byte, -128 to 127, times the chosen scale.
        const float x = float(int8_t(in.byte())) * scale;
        const float y = float(int8_t(in.byte())) * scale;
        const float z = float(int8_t(in.byte())) * scale;
        mesh.positions.push_back(Float3{x, y, z});
    }
    mesh.vertexCount = vertices;
    // At most 16 groups are read; a count byte asks for up to 255 indices, but reading stops early
    // when the input ends.
    while (in.more() && mesh.groups.size() < 16) {
        MeshGroup group;
        group.material = in.byte() % 6;   // may name a material that does not exist
        group.part = in.byte() % 3;
        const uint32_t count = in.byte();
        for (uint32_t i = 0; i < count && in.more(); ++i)
            group.indices.push_back(uint16_t(in.byte() % 72));  // some past the vertices
        group.indexCount = uint32_t(group.indices.size());
        mesh.groups.push_back(group);
    }
    mesh.groupCount = uint32_t(mesh.groups.size());

    Octree tree;
    // The fourth argument comes straight from an input byte, so it ranges from 0 to 255.
    tree.build(FrustumParams{-1.0f, 1.0f, -0.75f, 0.75f, 0.1f, 200.0f}, mesh, minTriangles, 50);
    const Float3 c = tree.root->centre;
    // Three eyes: the origin, five half-sizes along z from the root's centre, and one unit above
    // that centre.
    const float eyes[3][3] = {{0, 0, 0}, {c.x, c.y, c.z + 5 * tree.root->halfSize}, {c.x, c.y + 1, c.z}};
    for (const auto& e : eyes) {
        Matrix4 view;
        view.m[0] = view.m[5] = view.m[10] = view.m[15] = 1.0f;
        view.m[12] = -e[0];
        view.m[13] = -e[1];
        view.m[14] = -e[2];
        tree.cull(view);
        // Culling may only report entries that exist in the draw list, and every index it hands
        // out must name a real position.
        if (tree.drawCount > tree.drawList.size())
            __builtin_trap();
        for (uint32_t i = 0; i < tree.drawCount; ++i)
            for (const IndexList& list : tree.drawList[i]->lists)
                for (uint32_t k = 0; k < list.count; ++k)
                    if (list.indices[k] >= mesh.positions.size())
                        __builtin_trap();
    }
    return 0;
}
