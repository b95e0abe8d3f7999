#pragma once

#include "tools/content/ModelBuilder.h"
#include "tools/content/Noise.h"

#include <string>
#include <vector>

// Ground-plane point of a track layout: a along the start straight (model z),
// b to its left (model x). Lengths in metres.
struct GroundPoint {
    float a = 0.0f;
    float b = 0.0f;
};

// A corner of the centreline polygon, rounded with the given radius.
struct TrackCorner {
    float a = 0.0f, b = 0.0f;
    float radius = 20.0f;
};

// One sample of the finished centreline.
struct TrackSample {
    GroundPoint centre;
    GroundPoint direction;   // unit tangent in the racing direction
    float distance = 0.0f;   // along the centreline from the start line
    float width = 0.0f;      // road width here
    bool curved = false;     // inside a rounded corner
};

// A track layout: the start line lies at the origin, the cars leave it
// towards +a. The polygon runs from the origin through the corners and back;
// the first corner lies on b = 0 ahead of the start, the last one on b = 0
// behind it.
struct TrackLayout {
    std::vector<TrackCorner> corners;
    float width = 9.6f;                // road width (at most 10 at the start line)
    float wideFrom = -1.0f, wideTo = -1.0f;  // stretch with a divided road, by distance
    float wideWidth = 0.0f;
};

// Builds the centreline samples of a layout; false with a line on stderr
// when the corners do not fit or the road comes too close to itself.
bool sampleCentreline(const TrackLayout& layout, std::vector<TrackSample>& samples);

// Shared material names of the track pieces.
struct TrackMaterials {
    std::string road = "t_road";
    std::string startLine = "t_startline";
    std::string kerb = "t_kerb";
    std::string grass = "t_grass";
    std::string wall = "t_wall";
    std::string fence = "t_fence";
    std::string tree = "t_tree";
};

// Assembles the model of one track from its centreline.
class TrackBuilder {
public:
    TrackBuilder(const std::vector<TrackSample>& samples, const GroundPoint& origin);

    ModelBuilder& model() { return model_; }
    const std::vector<TrackSample>& samples() const { return samples_; }
    GroundPoint origin() const { return origin_; }
    GroundPoint leftEdge(size_t i, float extra = 0.0f) const;
    GroundPoint rightEdge(size_t i, float extra = 0.0f) const;
    // Distance from p to the nearest centreline sample, minus half the road there.
    float clearance(const GroundPoint& p) const;
    // Whether a circle touches a box or cylinder placed so far.
    bool overlapsBuilding(const GroundPoint& p, float radius) const;

    void addBound();
    // Island: a strip between a right and a left row of points in the racing direction.
    void addIsland(const std::vector<GroundPoint>& right, const std::vector<GroundPoint>& left);
    void addRoad(const std::string& material);
    void addStartLine(const std::string& material);
    void addKerbs(const std::string& material);
    // Wall along both road edges, facing the road, with a back and a top.
    void addWalls(const std::string& material, float height, float thickness);
    // See-through fence standing on the outside of the walls.
    void addFences(const std::string& material, float from, float to, float offset, bool left, bool right);
    void addGround(const std::string& material, float margin, float tile);
    // Box standing on the ground, faces split into panels of at most `panel` metres.
    void addBox(const std::string& sideMaterial, const std::string& topMaterial, GroundPoint centre, float sizeA,
                float sizeB, float height, float heading, float texScale, float baseY = 0.0f);
    // Pitched roof over a box of the same centre, size and heading, ridge along a.
    void addGableRoof(const std::string& roofMaterial, const std::string& gableMaterial, GroundPoint centre,
                      float sizeA, float sizeB, float baseY, float rise, float heading);
    // Upright cylinder (storage tanks) with a flat top.
    void addCylinder(const std::string& sideMaterial, const std::string& topMaterial, GroundPoint centre,
                     float radius, float height);
    void addTree(GroundPoint at, float height, int kind, float turn);
    // Trees scattered where they stay clear of the road.
    void scatterTrees(NoiseRandom& random, int count, float minClear, float maxClear);
    void addMarker(GroundPoint at, int type, float heading);
    // Marker placed by distance along the track and offset to the left of the centre.
    void addMarkerAt(float distance, float left, int type, float heading = 0.0f);

    bool write(const std::string& path) const { return model_.write(path); }

    // Model coordinates of a world ground point at height y (the race scales tracks by 10).
    static Float3 toModel(GroundPoint p, float y) { return Float3{p.b / 10.0f, y / 10.0f, p.a / 10.0f}; }

private:
    // Quads between two rows of points, each turned to face its facing vector.
    void addStrip(ModelObject& o, const std::vector<Float3>& lower, const std::vector<Float3>& upper,
                  const std::vector<float>& along, const std::vector<Float3>& facing, bool closed, float uScale);

    ModelBuilder model_;
    std::vector<TrackSample> samples_;
    GroundPoint origin_;
    int markerObject_ = -1;
    std::vector<std::pair<GroundPoint, float>> footprints_;  // centre and radius of every box and cylinder
};
