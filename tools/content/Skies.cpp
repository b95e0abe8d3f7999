/*
 * Builds the four sky looks in kLooks into pictures and writes them as PNG files. For each look,
 * skyImage paints a 1024 by 256 panorama covering elevations from the horizon up to 45 degrees,
 * with the sun's direction at the middle column. environmentImage paints six 128-pixel cube faces
 * of the same look. Both colour the sky through skyColour and mix. writeSkies walks the looks in
 * order, writes both files and appends an entry with the file names and the look's lighting terms.
 */
#include "tools/content/ContentParts.h"

#include "tools/content/ImageWriter.h"
#include "tools/content/Noise.h"
#include "tools/content/Textures.h"

#include <algorithm>
#include <cmath>

namespace {

const float kPi = 3.14159265358979f;

// One sky look: the gradient and sun glow colours, the sun's height, the cloud amount and colour,
// the ambient and diffuse light copied into each SkyEntry, and the seed for the cloud noise.
struct SkyLook {
    const char* name;
    Rgb horizon, zenith, glow, ground;
    float sunElevation;   // degrees; the marker sits at the image's middle column
    float cloudCover;     // 0 clear .. 1 overcast
    Rgb cloud;
    float ambient[3], diffuse[3];
    uint32_t seed;
};

const SkyLook kLooks[4] = {
    {"day0", {0.80f, 0.87f, 0.94f}, {0.25f, 0.47f, 0.85f}, {1.0f, 0.98f, 0.9f}, {0.36f, 0.42f, 0.3f},
     kDaySunElevation, 0.25f, {0.98f, 0.98f, 0.98f}, {0.46f, 0.47f, 0.5f}, {0.72f, 0.7f, 0.64f}, 201},
    {"day1", {0.84f, 0.86f, 0.88f}, {0.42f, 0.55f, 0.78f}, {1.0f, 0.97f, 0.88f}, {0.35f, 0.4f, 0.32f},
     kDaySunElevation, 0.6f, {0.9f, 0.91f, 0.93f}, {0.52f, 0.52f, 0.54f}, {0.6f, 0.59f, 0.56f}, 202},
    {"eve0", {0.98f, 0.62f, 0.32f}, {0.24f, 0.3f, 0.55f}, {1.0f, 0.8f, 0.45f}, {0.25f, 0.22f, 0.2f},
     kEveningSunElevation, 0.3f, {0.95f, 0.6f, 0.45f}, {0.34f, 0.3f, 0.34f}, {0.82f, 0.56f, 0.36f}, 203},
    {"eve1", {0.86f, 0.45f, 0.38f}, {0.14f, 0.16f, 0.36f}, {1.0f, 0.7f, 0.4f}, {0.18f, 0.16f, 0.18f},
     kEveningSunElevation, 0.45f, {0.6f, 0.38f, 0.42f}, {0.28f, 0.26f, 0.32f}, {0.7f, 0.45f, 0.32f}, 204},
};

// Scales by 254 rather than 255, so the largest byte is 254 (1.0 gives 254.5, truncated to 254),
// and the sun marker's 255 green cannot occur in the sky.
uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 254.0f + 0.5f); }

Rgb mix(const Rgb& a, const Rgb& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Sky colour for an elevation (radians) and an angle away from the sun.
Rgb skyColour(const SkyLook& look, float elevation, float fromSun)
{
    // t runs from 0 at the horizon to 1 at 45 degrees and above. The 0.6 power brings the zenith
    // colour in quickly: halfway up (0.5 before the power) gives about 0.66.
    const float t = std::pow(std::clamp(elevation / (kPi / 4.0f), 0.0f, 1.0f), 0.6f);
    Rgb c = mix(look.horizon, look.zenith, t);
    // Two Gaussian lobes in the angle from the sun, a tight bright one and a wide faint one. At
    // the sun they sum to 1.05 and are capped at 1, so the sun's own direction shows the pure glow
    // colour.
    const float glow = std::exp(-fromSun * fromSun / 0.08f) * 0.8f + std::exp(-fromSun * fromSun / 0.6f) * 0.25f;
    return mix(c, look.glow, std::min(1.0f, glow));
}

Picture skyImage(const SkyLook& look)
{
    const int w = 1024, h = 256;
    Picture p(w, h, 3);
    const float sunElevation = look.sunElevation * kPi / 180.0f;
    for (int y = 0; y < h; ++y) {
        const int memoryRow = h - 1 - y;  // the file's bottom row is the horizon
        // Row centres span 0 to 45 degrees, so each row covers 45/256 of a degree.
        const float elevation = (float(memoryRow) + 0.5f) / float(h) * kPi / 4.0f;
        for (int x = 0; x < w; ++x) {
            // Column w/2 faces the sun (the race turns the dome by the track's sun azimuth).
            const float heading = (float(x) + 0.5f) / float(w) * 2.0f * kPi - kPi;
            // The spherical law of cosines gives the cosine of the angle between this pixel's
            // direction and the sun, which sits at heading 0. The clamp keeps rounding from
            // pushing acos outside its domain.
            const float cosAngle = std::cos(elevation) * std::cos(sunElevation) * std::cos(heading)
                                 + std::sin(elevation) * std::sin(sunElevation);
            const float fromSun = std::acos(std::clamp(cosAngle, -1.0f, 1.0f));
            Rgb c = skyColour(look, elevation, fromSun);
            // Clouds thin out towards the horizon band and are stretched sideways.
            const float n = tiledNoise(float(x), float(y) * 3.0f, w, 8, 5, look.seed);
            // Noise above (1 - cloudCover) * 0.75 becomes cloud, reaching full density 0.4 higher.
            // With cover 0.25 the threshold is 0.5625 and density is 1 from 0.9625 up. The second
            // factor fades clouds out over the lowest 0.08 radians.
            const float density = std::clamp((n - (1.0f - look.cloudCover) * 0.75f) * 2.5f, 0.0f, 1.0f)
                                * std::clamp(elevation / 0.08f, 0.0f, 1.0f);
            // Even full density lets 15 percent of the sky colour through.
            c = mix(c, look.cloud, density * 0.85f);
            uint8_t* px = p.at(x, y);
            px[0] = toByte(c.r);
            px[1] = toByte(c.g);
            px[2] = toByte(c.b);
        }
    }
    // The sun marker: pure green, the only pixels of that colour (toByte never gives 255).
    const float row = look.sunElevation / 45.0f * float(h) - 0.5f;
    const int centreRow = int(std::lround(row));
    // The marker is 5 rows by 6 columns, spanning columns w/2 - 3 to w/2 + 2. Its rows are turned
    // back into file order like the sky's.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -3; dx <= 2; ++dx) {
            const int memoryRow = centreRow + dy;
            uint8_t* px = p.at(w / 2 + dx, h - 1 - memoryRow);
            px[0] = 0;
            px[1] = 255;
            px[2] = 0;
        }
    return p;
}

// Cube map faces -X, +X, +Y, -Y, +Z, -Z stacked in memory order. The race
// looks the map up with the reflection direction turned round, so each
// texel shows the world in the opposite direction.
Picture environmentImage(const SkyLook& look)
{
    // The faces stack vertically into a 128 by 768 picture.
    const int w = 128;
    Picture p(w, 6 * w, 3);
    for (int face = 0; face < 6; ++face)
        for (int j = 0; j < w; ++j)
            for (int i = 0; i < w; ++i) {
                // sc and tc are the texel centre mapped into -1..1 across the face.
                const float sc = 2.0f * (float(i) + 0.5f) / float(w) - 1.0f;
                const float tc = 2.0f * (float(j) + 0.5f) / float(w) - 1.0f;
                float d[3];
                switch (face) {
                case 0: d[0] = -1; d[1] = -tc; d[2] = sc; break;
                case 1: d[0] = 1; d[1] = -tc; d[2] = -sc; break;
                case 2: d[0] = sc; d[1] = 1; d[2] = tc; break;
                case 3: d[0] = sc; d[1] = -1; d[2] = -tc; break;
                case 4: d[0] = sc; d[1] = -tc; d[2] = 1; break;
                default: d[0] = -sc; d[1] = -tc; d[2] = -1; break;
                }
                const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // The y component is negated in line with the turned-round lookup, so up is
                // positive where the stored direction shows the sky.
                const float up = -d[1] / len;
                Rgb c;
                // Elevation is halved so straight up (pi/2) lands on skyColour's 45-degree zenith.
                // A fromSun of 2 radians leaves the glow near zero (about 0.0003), so reflections
                // show no sun.
                if (up > 0.0f)
                    c = skyColour(look, std::asin(up) * 0.5f, 2.0f);
                else
                    c = mix(look.ground, mix(look.horizon, look.ground, 0.5f), std::exp(up * 12.0f));
                const int memoryRow = face * w + j;
                // Rows are written bottom up, so face 0's first row is the picture's last.
                uint8_t* px = p.at(i, 6 * w - 1 - memoryRow);
                px[0] = toByte(c.r);
                px[1] = toByte(c.g);
                px[2] = toByte(c.b);
            }
    return p;
}

} // namespace

// Writes sky_<name>.png and env_<name>.png into dir for each look. It returns false at the first
// failed write, keeping the entries of looks already written, and true after all four.
bool writeSkies(const std::string& dir, std::vector<SkyEntry>& entries)
{
    for (const SkyLook& look : kLooks) {
        SkyEntry entry;
        entry.skyImage = std::string("sky_") + look.name + ".png";
        entry.environmentImage = std::string("env_") + look.name + ".png";
        for (int k = 0; k < 3; ++k) {
            entry.ambient[k] = look.ambient[k];
            entry.diffuse[k] = look.diffuse[k];
        }
        // Each picture is built only when its write is reached, so the environment picture is
        // never built if the sky picture fails to write.
        if (!writePng(dir + "/" + entry.skyImage, skyImage(look))
            || !writePng(dir + "/" + entry.environmentImage, environmentImage(look)))
            return false;
        entries.push_back(entry);
    }
    return true;
}
