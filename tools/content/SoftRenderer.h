#pragma once

#include "tools/content/ImageWriter.h"
#include "tools/content/ModelBuilder.h"
#include "tools/content/Textures.h"

#include <map>
#include <string>

// A small software rasteriser for the preview pictures: flat-shaded
// triangles with a depth buffer, one colour per material.
class SoftRenderer {
public:
    SoftRenderer(int width, int height, const Rgb& background);

    // Camera looking from eye towards target; fov is the vertical field of view in degrees.
    void perspective(const Float3& eye, const Float3& target, float fovDegrees);
    // Straight down onto the ground rectangle centred at (x, z), `span` model units wide.
    void topDown(float centreX, float centreZ, float span);

    // Draws every object of the model except the collision and marker parts.
    void draw(const ModelBuilder& model, const std::map<std::string, Rgb>& colours, const Float3& lightDir);
    void verticalGradient(const Rgb& top, const Rgb& bottom);

    Picture& picture() { return picture_; }
    // The picture scaled to another size by averaging (the menus stretch
    // their square previews back to 1.6 : 1).
    Picture resized(int width, int height) const;

private:
    bool project(const Float3& p, float& sx, float& sy, float& depth) const;
    void triangle(const Float3 p[3], const Rgb& colour);

    Picture picture_;
    std::vector<float> depth_;
    bool ortho_ = false;
    Float3 eye_{}, right_{}, up_{}, forward_{};
    float focal_ = 1.0f;
    float orthoCentreX_ = 0, orthoCentreZ_ = 0, orthoScale_ = 1;
};
