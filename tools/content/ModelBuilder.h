#pragma once

#include "graphics/Float3.h"

#include <string>
#include <vector>

// One vertex of a 3dm object: position (relative to the object's offset
// unless the object is a pivot object) and texture coordinates.
struct ModelVertex {
    Float3 position{};
    float u = 0.0f;
    float v = 0.0f;
};

struct ModelFace {
    int a = 0, b = 0, c = 0;    // counter-clockwise seen from the front
};

struct ModelObject {
    std::string name;
    Float3 offset{};
    int material = 0;
    std::vector<ModelVertex> vertices;
    std::vector<ModelFace> faces;

    int addVertex(const Float3& p, float u, float v);
    void addTriangle(int a, int b, int c) { faces.push_back({a, b, c}); }
    // Quad p0 p1 p2 p3 (counter-clockwise seen from the front) as two triangles.
    void addQuad(int a, int b, int c, int d);
};

// Collects the objects of one model and writes them as a 3dm text file.
// Objects are written in ascending material order (the renderer walks them
// that way); objects of one material keep the order they were added in.
class ModelBuilder {
public:
    // Index of the material with this name, adding it when new; "" is 0.
    int material(const std::string& name);
    ModelObject& addObject(const std::string& name, int material, const Float3& offset = Float3{});

    std::vector<ModelObject>& objects() { return objects_; }
    const std::vector<ModelObject>& objects() const { return objects_; }
    const std::vector<std::string>& materialNames() const { return materials_; }
    size_t vertexCount() const;

    bool write(const std::string& path) const;

private:
    std::vector<std::string> materials_;   // material 1 is materials_[0]
    std::vector<ModelObject> objects_;
};

// Text of a coordinate as written into model files. The same float always
// gives the same text, so shared outline vertices stay bit-identical.
std::string modelNumber(float value);
