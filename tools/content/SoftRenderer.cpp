/*
 * Rasterises a model's triangles into an RGB picture with a float depth buffer, for preview
 * pictures. perspective or topDown sets the camera state that project reads. draw then shades each
 * face of the coloured objects and hands it to triangle, which projects, depth-tests and fills it.
 * The picture starts as the background, and verticalGradient may repaint it without touching the
 * depth buffer. resized box-filters the result to another size. Without a camera call every point
 * projects behind the zero camera and nothing is drawn.
 */
#include "tools/content/SoftRenderer.h"

#include <algorithm>
#include <cmath>

namespace {

Float3 sub(const Float3& a, const Float3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(const Float3& a, const Float3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector normalises to +y rather than dividing by zero.
Float3 normalised(const Float3& a)
{
    const float l = std::sqrt(dot(a, a));
    return l > 0.0f ? Float3{a.x / l, a.y / l, a.z / l} : Float3{0.0f, 1.0f, 0.0f};
}
Float3 cross(const Float3& a, const Float3& b)
{
    Float3 r;
    crossProduct(r, a, b);
    return r;
}
// Uses the full 0..255 range.
uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

SoftRenderer::SoftRenderer(int width, int height, const Rgb& background)
    : picture_(width, height, 3), depth_(size_t(width) * height, 1e30f)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture_.at(x, y);
            p[0] = toByte(background.r);
            p[1] = toByte(background.g);
            p[2] = toByte(background.b);
        }
}

void SoftRenderer::verticalGradient(const Rgb& top, const Rgb& bottom)
{
    for (int y = 0; y < picture_.height; ++y) {
        // The top row gets top exactly and the last row gets bottom.
        const float t = float(y) / float(picture_.height - 1);
        for (int x = 0; x < picture_.width; ++x) {
            uint8_t* p = picture_.at(x, y);
            p[0] = toByte(top.r + (bottom.r - top.r) * t);
            p[1] = toByte(top.g + (bottom.g - top.g) * t);
            p[2] = toByte(top.b + (bottom.b - top.b) * t);
        }
    }
}

void SoftRenderer::perspective(const Float3& eye, const Float3& target, float fovDegrees)
{
    ortho_ = false;
    eye_ = eye;
    forward_ = normalised(sub(target, eye));
    // Right is forward crossed with world up, and up is recomputed from the two to give an
    // orthonormal frame. A camera looking straight up or down makes the cross product zero, and
    // right falls back to +y.
    right_ = normalised(cross(forward_, Float3{0.0f, 1.0f, 0.0f}));
    up_ = cross(right_, forward_);
    // Focal length in pixels from the vertical field of view: a 256-pixel-high picture at 90
    // degrees gives 128 / tan 45 = 128.
    focal_ = float(picture_.height) / 2.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
}

void SoftRenderer::topDown(float centreX, float centreZ, float span)
{
    ortho_ = true;
    orthoCentreX_ = centreX;
    orthoCentreZ_ = centreZ;
    // Pixels per model unit, taken from the larger picture side: 512 pixels over a span of 200
    // gives 2.56.
    orthoScale_ = float(std::max(picture_.width, picture_.height)) / span;
}

bool SoftRenderer::project(const Float3& p, float& sx, float& sy, float& depth) const
{
    if (ortho_) {
        // Looking down with +z (the start straight's direction) to the right of the picture.
        sx = float(picture_.width) / 2.0f + (p.z - orthoCentreZ_) * orthoScale_;
        sy = float(picture_.height) / 2.0f - (p.x - orthoCentreX_) * orthoScale_;
        // Higher points get smaller depth, so from above they hide what lies beneath.
        depth = -p.y;
        return true;
    }
    const Float3 d = sub(p, eye_);
    const float z = dot(d, forward_);
    // Points behind the eye, or closer than 0.05 along the view direction, are not projected.
    if (z < 0.05f)
        return false;
    sx = float(picture_.width) / 2.0f + dot(d, right_) * focal_ / z;
    sy = float(picture_.height) / 2.0f - dot(d, up_) * focal_ / z;
    depth = z;
    return true;
}

void SoftRenderer::triangle(const Float3 p[3], const Rgb& colour)
{
    float sx[3], sy[3], sz[3];
    // One vertex failing the near test drops the whole triangle; nothing is clipped.
    for (int k = 0; k < 3; ++k)
        if (!project(p[k], sx[k], sy[k], sz[k]))
            return;
    // This is twice the signed screen area, and its sign follows the winding. Dividing the edge
    // functions by it makes the weights positive inside for either winding, so no faces are culled
    // here.
    const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (std::fabs(area) < 1e-6f)
        return;
    // Bounding box of the three screen points, clamped to the picture; a triangle wholly
    // off-screen gives an empty range.
    const int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    const int x1 = std::min(picture_.width - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    const int y1 = std::min(picture_.height - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    const uint8_t c[3] = {toByte(colour.r), toByte(colour.g), toByte(colour.b)};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Barycentric weights of the pixel centre; w2 comes from the other two.
            const float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
            const float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                continue;
            // Depth is interpolated linearly in screen space.
            const float z = w0 * sz[0] + w1 * sz[1] + w2 * sz[2];
            float& stored = depth_[size_t(y) * picture_.width + x];
            // Strict test: at equal depth the triangle drawn first stays.
            if (z >= stored)
                continue;
            stored = z;
            uint8_t* out = picture_.at(x, y);
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
        }
}

void SoftRenderer::draw(const ModelBuilder& model, const std::map<std::string, Rgb>& colours, const Float3& lightDir)
{
    const Float3 light = normalised(lightDir);
    for (const ModelObject& o : model.objects()) {
        // Objects with these names are collision and marker geometry and are never drawn.
        if (o.name == "bound" || o.name == "ibound" || o.name == "mapobject")
            continue;
        // Material numbers are 1-based. 0 means no material and looks up the empty name, and any
        // object whose name has no colour entry is skipped.
        const std::string& name = o.material > 0 ? model.materialNames()[size_t(o.material - 1)] : std::string();
        const auto found = colours.find(name);
        if (found == colours.end())
            continue;
        for (const ModelFace& f : o.faces) {
            Float3 p[3];
            const int idx[3] = {f.a, f.b, f.c};
            for (int k = 0; k < 3; ++k) {
                const Float3& v = o.vertices[size_t(idx[k])].position;
                p[k] = {v.x + o.offset.x, v.y + o.offset.y, v.z + o.offset.z};
            }
            // The face normal comes from the vertices after the object's offset is added, and the
            // winding decides its sign.
            Float3 n = normalised(cross(sub(p[1], p[0]), sub(p[2], p[0])));
            if (!ortho_ && dot(n, sub(p[0], eye_)) > 0.0f)
                n = {-n.x, -n.y, -n.z};  // seen from behind: light the visible side
            const float lambert = std::max(0.0f, dot(n, light));
            // Shade runs from 0.45 unlit to 1.1 fully lit. A base of 0.8 at full light gives 0.88,
            // and channels over 1 are clamped by toByte.
            const float shade = 0.45f + 0.65f * lambert;
            const Rgb& base = found->second;
            triangle(p, {base.r * shade, base.g * shade, base.b * shade});
        }
    }
}

Picture SoftRenderer::resized(int width, int height) const
{
    Picture out(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each output pixel averages the source block it covers, and the max keeps at least
            // one source pixel when enlarging. Shrinking 512 to 320, output column 1 covers source
            // columns 1 and 2.
            const int x0 = x * picture_.width / width, x1 = std::max(x0 + 1, (x + 1) * picture_.width / width);
            const int y0 = y * picture_.height / height, y1 = std::max(y0 + 1, (y + 1) * picture_.height / height);
            int sum[3] = {0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += picture_.at(sx, sy)[c];
            for (int c = 0; c < 3; ++c)
                out.at(x, y)[c] = uint8_t((sum[c] + n / 2) / n);
        }
    return out;
}
