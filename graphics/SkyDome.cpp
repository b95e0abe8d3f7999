/*
 * Builds the sky dome's vertex, texture-coordinate and quad-index arrays, places a sun sprite from
 * marker pixels in the sky image, and draws both with client-side arrays. placeSun reads the
 * radius and azimuth that build stores, so build must come first. draw binds whatever names the
 * caller put in skyTexture and sunTexture.
 */
#include "graphics/SkyDome.h"

#include "graphics/Float3.h"
#include "graphics/Image.h"

#include <GL/gl.h>

#include <cmath>

namespace {

const double pi = 3.141592653589793;

bool finite3(const Float3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Float3 normalised(const Float3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Float3{v.x / length, v.y / length, v.z / length};
}

}  // namespace

void SkyDome::build(float domeRadius, float azimuthDegrees, int slices, int rings)
{
    radius = domeRadius;
    azimuth = azimuthDegrees;
    vertices.clear();
    texCoords.clear();
    indices.clear();
    indexCount = 0;
    if (slices <= 0 || rings <= 0)
        return;
    // Each ring has slices + 1 vertices, plus one top vertex. The 65536 limit keeps the largest
    // index, vertexTotal - 1, within uint16_t: 32 slices and 8 rings give 33·8 + 1 = 265.
    const long vertexTotal = long(slices + 1) * rings + 1;
    if (vertexTotal > 65536)
        return;

    const int s = slices;
    const int r = rings;
    vertices.resize(size_t(vertexTotal) * 3);
    texCoords.resize(size_t(vertexTotal) * 2);
    for (int a = 0; a < r; ++a) {
        // Ring a's elevation starts 0.05π below the horizon and rises by 0.55π/r, so the last ring
        // stays below the top vertex: r = 10 spans -9° to 80.1°.
        const float e = float(a * (0.55 * pi / r) - 0.05 * pi);
        for (int c = 0; c <= s; ++c) {
            // Column c steps 2π/s from π plus the azimuth. Column s repeats column 0's position
            // with u = 1, so the texture wraps once without a seam.
            const float heading = float(pi + (pi * azimuthDegrees / 180.0 + c * 2.0 * pi / s));
            const size_t k = size_t(c + a * (s + 1));
            vertices[3 * k] = radius * std::cos(e) * std::sin(heading);
            vertices[3 * k + 1] = radius * std::sin(e);
            vertices[3 * k + 2] = radius * std::cos(heading) * std::cos(e);
            // v = 4e/π maps the horizon to 0 and 45° to 1; the clamp gives rings below the horizon
            // the lowest v and rings above 45° the highest.
            float v = float(4.0 * e / pi);
            if (v < 0.00390625f)
                v = 0.00390625f;
            if (v > 0.99609375f)
                v = 0.99609375f;
            texCoords[2 * k] = float(c) / float(s);
            texCoords[2 * k + 1] = v;
        }
    }
    const size_t topVertex = size_t(r) * size_t(s + 1);
    vertices[3 * topVertex] = 0.0f;
    vertices[3 * topVertex + 1] = radius;
    vertices[3 * topVertex + 2] = 0.0f;
    texCoords[2 * topVertex] = 0.5f;
    texCoords[2 * topVertex + 1] = 1.0f;

    // Each quad joins vertices b and b + 1 on ring a to the two above them on ring a + 1. The top
    // ring's quads put both upper corners on the top vertex, fanning triangles round it. With s =
    // 4 and r = 2, the top vertex is 10 and there are 32 indices.
    indexCount = 4 * s * r;
    indices.resize(size_t(indexCount));
    const uint16_t top = uint16_t(topVertex);
    for (int a = 0; a < r; ++a) {
        for (int c = 0; c < s; ++c) {
            const int b = c + a * (s + 1);
            uint16_t* q = &indices[size_t(4 * (c + a * s))];
            if (a < r - 1) {
                q[0] = uint16_t(b + s + 1);
                q[1] = uint16_t(b + s + 2);
            } else {
                q[0] = top;
                q[1] = top;
            }
            q[2] = uint16_t(b + 1);
            q[3] = uint16_t(b);
        }
    }
}

void SkyDome::placeSun(const Image& sky)
{
    sunPresent = false;
    const int w = sky.width;
    const int h = sky.height;
    const int channels = sky.channels;
    if (channels < 3 || w <= 0 || h <= 0
        || sky.pixels.size() < size_t(w) * size_t(h) * size_t(channels))
        return;

    // The sums use pixel centres (+0.5). Rows are read with stride w·channels, so a four-channel
    // image works as well.
    double count = 0.0;
    double columnSum = 0.0;
    double rowSum = 0.0;
    for (int row = 0; row < h; ++row) {
        const uint8_t* p = &sky.pixels[size_t(row) * size_t(w) * size_t(channels)];
        for (int column = 0; column < w; ++column, p += channels) {
            if (p[0] == 0 && p[1] == 255 && p[2] == 0) {
                count += 1.0;
                columnSum += column + 0.5;
                rowSum += row + 0.5;
            }
        }
    }
    if (count == 0.0)
        return;
    sunPresent = true;

    // Mirrors build's mappings: the mean column fraction becomes a heading as u does (2π·u + π +
    // azimuth), and the mean row fraction an elevation by inverting v = 4e/π.
    const float heading = float(columnSum / count / w * 2.0 * pi + pi + azimuth * pi / 180.0);
    const float elevation = float(rowSum / count / h * pi / 4.0);
    const Float3 d{std::cos(elevation) * std::sin(heading), std::sin(elevation),
                   std::cos(heading) * std::cos(elevation)};
    // t1 is the horizontal perpendicular of d. Straight up it has zero length, the division gives
    // NaN, and the fixed axis is used instead. t2 is perpendicular to both t1 and d, completing
    // the sprite's plane.
    Float3 t1 = normalised(Float3{-d.z, 0.0f, d.x});
    if (!finite3(t1))
        t1 = Float3{0.0f, 0.0f, 1.0f};
    Float3 t2;
    crossProduct(t2, t1, d);
    t2 = normalised(t2);

    // The corners go round the square at ±0.12 along t1 and t2 from the unit direction, then scale
    // by the dome radius, in the same order as sunTexCoords.
    const float signs[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        const float a = 0.12f * signs[i][0];
        const float b = 0.12f * signs[i][1];
        sunQuad[3 * i] = radius * (d.x + a * t1.x + b * t2.x);
        sunQuad[3 * i + 1] = radius * (d.y + a * t1.y + b * t2.y);
        sunQuad[3 * i + 2] = radius * (d.z + a * t1.z + b * t2.z);
    }
}

void SkyDome::draw() const
{
    // The sky texture is bound even when the dome is empty. Blending is on only for the sun quad
    // and is switched off afterwards, but the blend function is left set.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, skyTexture);
    if (indexCount > 0) {
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
        glDrawElements(GL_QUADS, indexCount, GL_UNSIGNED_SHORT, indices.data());
    }
    if (sunPresent) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, sunTexture);
        glVertexPointer(3, GL_FLOAT, 0, sunQuad);
        glTexCoordPointer(2, GL_FLOAT, 0, sunTexCoords);
        glDrawArrays(GL_QUADS, 0, 4);
        glDisable(GL_BLEND);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
