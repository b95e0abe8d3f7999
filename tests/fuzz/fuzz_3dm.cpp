// The 3dm reader on arbitrary files: it must stay inside its arrays and hand
// out only indices, materials and parts that exist.
#include "graphics/Mesh.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// The input is written to a per-process file because the reader takes a path. It is loaded with
// the car part names, and the process traps on any count or index that points outside the loaded
// arrays.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/kavrel-fuzz-3dm-" + std::to_string(getpid()) + ".3dm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The part names end with nullptr; each group's part must index an existing pivot.
    static const char* const carParts[] = {"", "bound", "wheel_fl", "wheel_fr", "wheel_back", nullptr};
    Mesh mesh;
    mesh.load(path.c_str(), carParts);
    if (mesh.positions.size() != mesh.vertexCount || mesh.normals.size() != mesh.vertexCount
        || mesh.texCoords.size() != size_t(mesh.vertexCount) * 2 || mesh.groups.size() != mesh.groupCount
        || mesh.materialNames.size() != mesh.materialCount)
        __builtin_trap();
    for (const MeshGroup& g : mesh.groups) {
        if (g.indices.size() != g.indexCount || (g.material >= mesh.materialCount) || g.part >= mesh.pivots.size())
            __builtin_trap();
        for (uint16_t i : g.indices)
            if (i >= mesh.vertexCount)
                __builtin_trap();
    }
    // Scaling and a part lookup then run on whatever was loaded, even an empty mesh.
    mesh.scale(10.0f);
    mesh.findGroupByPart(1);
    return 0;
}
