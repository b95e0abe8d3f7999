/*
 * Builds 3dm models in memory: ModelBuilder holds a list of material names and a list of
 * ModelObjects, and each object owns its vertices and faces, whose indices count from that
 * object's first vertex. write checks the total vertex count, orders the objects by material and
 * prints everything as text through modelNumber.
 */
#include "tools/content/ModelBuilder.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

int ModelObject::addVertex(const Float3& p, float u, float v)
{
    vertices.push_back({p, u, v});
    return int(vertices.size()) - 1;
}

void ModelObject::addQuad(int a, int b, int c, int d)
{
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

// Material numbers start at 1 so that 0 can mean none; asking again for a known name returns its
// existing number, so "a", "b", "a" give 1, 2, 1.
int ModelBuilder::material(const std::string& name)
{
    if (name.empty())
        return 0;
    for (size_t i = 0; i < materials_.size(); ++i)
        if (materials_[i] == name)
            return int(i) + 1;
    materials_.push_back(name);
    return int(materials_.size());
}

ModelObject& ModelBuilder::addObject(const std::string& name, int material, const Float3& offset)
{
    ModelObject object;
    object.name = name;
    object.material = material;
    object.offset = offset;
    objects_.push_back(std::move(object));
    // The reference points into objects_, so it stays valid only until the next addObject call
    // reallocates the vector.
    return objects_.back();
}

size_t ModelBuilder::vertexCount() const
{
    size_t n = 0;
    for (const ModelObject& o : objects_)
        n += o.vertices.size();
    return n;
}

std::string modelNumber(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", double(value));
    std::string s = text;
    // %.5f always prints a point, so trimming zeros stops there: 10.0 gives "10.00000", then
    // "10.", then "10"; a tiny negative such as -0.000001 gives "-0", which is mapped to "0".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

bool ModelBuilder::write(const std::string& path) const
{
    if (vertexCount() > 65536) {
        std::fprintf(stderr, "%s: %zu vertices, more than a model can address\n", path.c_str(), vertexCount());
        return false;
    }
    // Objects are sorted through an index list, which leaves the builder itself unchanged by this
    // const method.
    std::vector<size_t> order(objects_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return objects_[a].material < objects_[b].material; });

    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
        return false;
    }
    std::fprintf(file, "3dm %zu %zu\n", objects_.size(), materials_.size());
    for (const std::string& name : materials_)
        std::fprintf(file, "%s\n", name.c_str());
    for (size_t index : order) {
        const ModelObject& o = objects_[index];
        std::fprintf(file, "o %s\n%s %s %s %d\nv %zu\n", o.name.c_str(), modelNumber(o.offset.x).c_str(),
                     modelNumber(o.offset.y).c_str(), modelNumber(o.offset.z).c_str(), o.material,
                     o.vertices.size());
        for (const ModelVertex& v : o.vertices)
            std::fprintf(file, "%s %s %s %s %s\n", modelNumber(v.position.x).c_str(),
                         modelNumber(v.position.y).c_str(), modelNumber(v.position.z).c_str(),
                         modelNumber(v.u).c_str(), modelNumber(v.v).c_str());
        std::fprintf(file, "f %zu\n", o.faces.size());
        for (const ModelFace& f : o.faces)
            std::fprintf(file, "%d %d %d\n", f.a, f.b, f.c);
    }
    const bool ok = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "%s: write failed\n", path.c_str());
        std::remove(path.c_str());
        return false;
    }
    return true;
}
