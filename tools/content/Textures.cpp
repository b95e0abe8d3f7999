/*
 * Generates the game's procedural textures as Picture objects, each filled pixel by pixel from its
 * coordinates alone. Most mix a base colour with tiledNoise and latticeValue from the noise
 * module, seeded by fixed numbers. RGB textures go through put, which clamps and rounds each
 * channel to a byte. The one-channel alpha and sprite pictures store toByte of a coverage value.
 * treeColourTexture and treeAlphaTexture share treeCoverage, so their colour and shape line up.
 */
#include "tools/content/Textures.h"

#include "tools/content/Noise.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t toByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Writes one RGB pixel; the picture needs at least three channels.
void put(Picture& p, int x, int y, const Rgb& c)
{
    uint8_t* px = p.at(x, y);
    px[0] = toByte(c.r);
    px[1] = toByte(c.g);
    px[2] = toByte(c.b);
}

Rgb scaled(const Rgb& c, float f)
{
    return {c.r * f, c.g * f, c.b * f};
}

Rgb mix(const Rgb& a, const Rgb& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Hermite ease between e0 and e1: 0 at or below e0, 1 at or above e1, and 0.5 at the midpoint.
float smoothstep(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Picture asphaltBase(uint32_t seed)
{
    Picture p(256, 256, 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float n = tiledNoise(float(x), float(y), 256, 8, 4, seed);
            const float grain = latticeValue(x, y, seed + 7) * 0.08f;
            const float g = 0.30f + 0.10f * n + grain;
            // Blue is raised by 3 percent over red and green.
            put(p, x, y, {g, g, g * 1.03f});
        }
    return p;
}

} // namespace

Picture asphaltTexture()
{
    Picture p = asphaltBase(11);
    const Rgb paint{0.92f, 0.92f, 0.88f};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Two 7-pixel edge lines, at x 8..14 and 241..247, set symmetrically about the centre.
            const bool edge = (x >= 8 && x < 15) || (x >= 241 && x < 248);
            // Centre dashes are 5 pixels wide, 64 on and 64 off. Because 128 divides 256, the
            // dashes carry on across the tile repeat.
            const bool centre = x >= 126 && x < 131 && (y % 128) < 64;
            if (edge || centre) {
                const float wear = 0.85f + 0.15f * latticeValue(x, y, 5);
                put(p, x, y, scaled(paint, wear));
            }
        }
    return p;
}

Picture yardTexture()
{
    // Worn concrete slabs, 4 m square at the ground's 8 m repeat.
    Picture p(256, 256, 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float n = tiledNoise(float(x), float(y), 256, 8, 4, 23);
            const float stain = tiledNoise(float(x), float(y), 256, 4, 2, 24);
            // Stains darken only where their noise exceeds 0.55: a value of 0.75 takes 0.06 off
            // the grey.
            float g = 0.52f + 0.12f * n - 0.1f * std::max(0.0f, stain - 0.55f) * 3.0f;
            // Joints every 128 pixels give two slabs across each repeat.
            if (x % 128 < 2 || y % 128 < 2)
                g *= 0.7f;
            put(p, x, y, {g * 1.02f, g, g * 0.93f});
        }
    return p;
}

Picture grassTexture(const Rgb& tint, uint32_t seed)
{
    Picture p(256, 256, 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float n = tiledNoise(float(x), float(y), 256, 4, 5, seed);
            const float blade = latticeValue(x, y, seed + 3);
            const float f = 0.75f + 0.35f * n + 0.12f * blade;
            put(p, x, y, scaled(tint, f));
        }
    return p;
}

Picture concreteTexture(bool stripes)
{
    Picture p(256, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            // y is stretched by 4 so the noise streaks run along the wall.
            const float n = tiledNoise(float(x), float(y) * 4.0f, 256, 16, 3, 41);
            float g = 0.62f + 0.12f * n;
            if (x % 128 < 2)
                g *= 0.7f;  // joints between the wall segments
            Rgb c{g, g, g * 0.98f};
            // The top 14 rows carry red and white blocks of 32 pixels, four of each across the
            // repeat.
            if (stripes && y < 14) {
                const bool red = (x / 32) % 2 == 0;
                c = red ? Rgb{0.78f, 0.12f, 0.1f} : Rgb{0.93f, 0.93f, 0.93f};
                c = scaled(c, 0.9f + 0.1f * n);
            }
            put(p, x, y, c);
        }
    return p;
}

Picture startLineTexture()
{
    Picture p(128, 32, 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            // Squares of 8 pixels, 16 across and 4 down, starting white at the corner.
            const bool white = ((x / 8) + (y / 8)) % 2 == 0;
            const float g = white ? 0.92f : 0.08f;
            put(p, x, y, {g, g, g});
        }
    return p;
}

Picture kerbTexture()
{
    Picture p(64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Top half red, bottom half white.
            const bool red = y < 32;
            const float shade = 0.85f + 0.15f * latticeValue(x, y, 9);
            put(p, x, y, red ? scaled({0.8f, 0.1f, 0.08f}, shade) : scaled({0.95f, 0.95f, 0.95f}, shade));
        }
    return p;
}

Picture roadPaintTexture()
{
    Picture p(32, 32, 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            put(p, x, y, scaled({0.93f, 0.93f, 0.9f}, 0.9f + 0.1f * latticeValue(x, y, 13)));
    return p;
}

Picture metalTexture()
{
    Picture p(32, 32, 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            put(p, x, y, scaled({0.45f, 0.48f, 0.5f}, 0.85f + 0.15f * latticeValue(x / 2, y, 14)));
    return p;
}

Picture pitsTexture()
{
    // One repeat is 12 m by 12 m: three roller doors 3.6 m high along the bottom.
    Picture p(256, 256, 3);
    // 256 pixels per 12 m, about 21.3 per metre.
    const float perMetre = 256.0f / 12.0f;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // height is metres up from the bottom row and along is metres across. bay repeats
            // every 4 m, giving three bays.
            const float height = (255.5f - float(y)) / perMetre, along = (float(x) + 0.5f) / perMetre;
            const float bay = std::fmod(along, 4.0f);
            const float n = tiledNoise(float(x), float(y), 256, 16, 2, 17);
            Rgb c = scaled({0.82f, 0.82f, 0.8f}, 0.9f + 0.1f * n);
            if (height > 4.0f && height < 4.6f)
                c = {0.75f, 0.15f, 0.12f};  // a red band over the doors
            else if (height < 3.6f && bay > 0.4f && bay < 3.6f) {
                const float slat = std::fmod(height, 0.25f) < 0.03f ? 0.75f : 1.0f;
                c = scaled({0.5f, 0.53f, 0.56f}, slat * (0.9f + 0.1f * n));
            }
            put(p, x, y, c);
        }
    return p;
}

Picture tankTexture()
{
    Picture p(128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float n = tiledNoise(float(x), float(y), 128, 8, 3, 16);
            float g = 0.72f + 0.08f * n;
            // Horizontal seams run every 32 rows. Vertical seams run every 64 columns, shifted 16
            // columns per band of plates so they stagger.
            if (y % 32 < 2 || (x + (y / 32) * 16) % 64 < 2)
                g *= 0.8f;  // seams between the plates
            // Only the bottom 8 rows are rusted.
            if (y >= 120)
                g *= 0.7f;  // rust at the foot
            put(p, x, y, {g, g * 0.99f, g * 0.95f});
        }
    return p;
}

namespace {

// Tree shapes in the left (conifer) and right (broadleaf) half of the picture,
// as a coverage value and a colour.
float treeCoverage(int x, int y, float* shade)
{
    const float half = 128.0f;
    // The right half holds the broadleaf tree and the left the conifer, each centred on column 64
    // of its half.
    const bool broad = x >= 128;
    const float lx = float(x % 128) + 0.5f;
    const float fy = float(y) + 0.5f;  // 0 at the top
    const float trunkHalf = broad ? 6.0f : 4.0f;
    const float trunkTop = broad ? 170.0f : 200.0f;
    // The trunk is 8 pixels wide from y 200 down for the conifer and 12 wide from y 170 down for
    // the broadleaf. A shade of -1 tells the colour pass to use bark.
    if (std::fabs(lx - half / 2) < trunkHalf && fy > trunkTop) {
        *shade = -1.0f;  // trunk
        return 1.0f;
    }
    const float n = tiledNoise(float(x), float(y), 256, 16, 3, broad ? 71 : 73);
    float inside;
    if (broad) {
        // Broadleaf canopy: an ellipse centred at (64, 92) with half-axes 58 and 86. inside is 1
        // minus the normalised distance, roughened by noise.
        const float dx = (lx - 64.0f) / 58.0f, dy = (fy - 92.0f) / 86.0f;
        inside = 1.0f - std::sqrt(dx * dx + dy * dy) + (n - 0.5f) * 0.5f;
    } else {
        const float top = 8.0f, bottom = 222.0f;
        // Outside these rows the conifer has no canopy, and shade keeps the value the caller set.
        if (fy < top || fy > bottom)
            return 0.0f;
        // The half-width grows linearly from 0 at the tip to 56 at the base. The sawtooth trims it
        // to between 65 and 100 percent within each 36-pixel tier.
        const float widthAt = (fy - top) / (bottom - top) * 56.0f;
        const float saw = std::fmod(fy - top, 36.0f) / 36.0f;  // layered branches
        // Dividing by 12 measures the distance inside the edge in 12-pixel units.
        inside = (widthAt * (0.65f + 0.35f * saw) - std::fabs(lx - 64.0f)) / 12.0f + (n - 0.5f) * 0.4f;
    }
    *shade = n;
    // Multiplying by 4 before clamping makes the edge ramp from 0 to 1 over a quarter unit of
    // inside, which is 3 pixels for the conifer.
    return std::clamp(inside * 4.0f, 0.0f, 1.0f);
}

} // namespace

Picture treeColourTexture()
{
    Picture p(256, 256, 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            float shade = 0.0f;
            // Coverage is ignored here and only shade picks the colour, so pixels outside the tree
            // get leaf colour too.
            treeCoverage(x, y, &shade);
            Rgb c;
            // Trunk pixels get bark brown. Canopy brightness follows shade, from 0.6 at 0 to 1.3
            // at 1.
            if (shade < 0.0f)
                c = scaled({0.36f, 0.25f, 0.16f}, 0.8f + 0.2f * latticeValue(x, y, 3));
            else if (x >= 128)
                c = scaled({0.22f, 0.42f, 0.14f}, 0.6f + 0.7f * shade);
            else
                c = scaled({0.12f, 0.32f, 0.16f}, 0.6f + 0.7f * shade);
            put(p, x, y, c);
        }
    return p;
}

Picture treeAlphaTexture()
{
    // One-channel alpha from the same coverage; shade is discarded.
    Picture p(256, 256, 1);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            float shade = 0.0f;
            *p.at(x, y) = toByte(treeCoverage(x, y, &shade));
        }
    return p;
}

Picture facadeTexture(const Rgb& wall, int style)
{
    // Four floors of four windows; one repeat covers 12 m by 12 m.
    Picture p(256, 256, 3);
    const Rgb glassDay{0.28f, 0.36f, 0.46f};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // 64-pixel cells give four windows per floor and four floors per repeat, so each floor
            // is 3 m high.
            const int cx = x % 64, cy = y % 64;
            const float n = tiledNoise(float(x), float(y), 256, 32, 2, 90 + uint32_t(style));
            Rgb c = scaled(wall, 0.85f + 0.2f * n);
            bool window;
            if (style == 1)  // office: wide bands of glass
                window = cy >= 14 && cy < 52 && cx >= 2 && cx < 62;
            else if (style == 2)  // warehouse: small high windows
                window = cy >= 8 && cy < 22 && cx >= 12 && cx < 52 && (y / 64) % 2 == 0;
            else
                window = cy >= 16 && cy < 50 && cx >= 14 && cx < 50;
            if (window) {
                // One lattice value per window; above 0.8 the glass is mixed halfway to a pale lit
                // colour.
                const float lit = latticeValue(x / 64, y / 64, 17 + uint32_t(style));
                c = mix(glassDay, Rgb{0.75f, 0.78f, 0.7f}, lit > 0.8f ? 0.5f : 0.0f);
                // Glass brightens down each cell, from 0.8 at its top row to about 1.2 at its
                // bottom.
                c = scaled(c, 0.8f + 0.4f * float(cy) / 64.0f);
            } else if (style != 2 && cy >= 50 && cy < 54 && cx >= 12 && cx < 52) {
                c = scaled(wall, 0.6f);  // sill
            }
            put(p, x, y, c);
        }
    return p;
}

Picture roofTexture()
{
    Picture p(128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float n = tiledNoise(float(x), float(y), 128, 8, 4, 55);
            const float g = 0.34f + 0.14f * n + 0.06f * latticeValue(x, y, 56);
            put(p, x, y, {g, g * 0.98f, g * 0.95f});
        }
    return p;
}

Picture roofTilesTexture()
{
    Picture p(128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int row = y / 8;
            // Odd courses shift by 4 pixels, half a tile, so tiles stagger, and each tile gets one
            // tone.
            const int col = (x + (row % 2) * 4) / 8;
            const float tone = latticeValue(col, row, 18);
            float shade = 0.8f + 0.25f * tone;
            // The bottom 2 rows of each 8-row course are darkened.
            if (y % 8 >= 6)
                shade *= 0.65f;  // shadow under each row
            put(p, x, y, scaled({0.62f, 0.26f, 0.18f}, shade));
        }
    return p;
}

Picture fenceColourTexture()
{
    Picture p(128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float g = 0.55f + 0.2f * latticeValue(x, y, 61);
            put(p, x, y, {g, g * 1.02f, g * 1.05f});
        }
    return p;
}

Picture fenceAlphaTexture()
{
    // Chain-link mesh between posts at the picture's edges and a top rail.
    Picture p(128, 128, 1);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Two sets of diagonal wires every 16 pixels; adding 128 keeps x - y nonnegative
            // before the modulo. Because 16 divides 128, the mesh repeats without a seam.
            const int d1 = (x + y) % 16, d2 = (x - y + 128) % 16;
            const bool wire = d1 < 2 || d2 < 2;
            // 5-pixel posts at both side edges and a 5-row rail at the top. Alpha is either 255 or
            // 0, with nothing between.
            const bool post = x < 5 || x >= 123;
            const bool rail = y < 5;
            *p.at(x, y) = (wire || post || rail) ? 255 : 0;
        }
    return p;
}

Picture hedgeTexture()
{
    Picture p(128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float n = tiledNoise(float(x), float(y), 128, 16, 4, 66);
            put(p, x, y, scaled({0.16f, 0.36f, 0.12f}, 0.55f + 0.8f * n));
        }
    return p;
}

Picture paintTexture(const Rgb& paint, const Rgb& stripe)
{
    // u runs around the body, v along it; two racing stripes along the top.
    Picture p(128, 128, 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float fx = (float(x) + 0.5f) / 128.0f;
            // Two stripes, one either side of the centre, each running from 3.8 to 11.5 pixels off
            // column 64, with a painted gap between them.
            const bool stripeHere = std::fabs(fx - 0.5f) > 0.03f && std::fabs(fx - 0.5f) < 0.09f;
            Rgb c = stripeHere ? stripe : paint;
            c = scaled(c, 0.96f + 0.04f * latticeValue(x, y, 81));
            put(p, x, y, c);
        }
    return p;
}

Picture tyreTexture()
{
    // Left half: tread (u around the tyre); right half: wheel face with rim.
    Picture p(128, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            Rgb c;
            if (x < 64) {
                // Tread: bands of 4 rows alternating between two dark greys.
                const float g = ((y / 4) % 2 == 0) ? 0.13f : 0.09f;
                c = {g, g, g};
            } else {
                // The wheel face is centred at (96, 32), and r reaches 1 at the edge of the right
                // half.
                const float dx = float(x - 96) + 0.5f, dy = float(y - 32) + 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy) / 32.0f;
                const float angle = std::atan2(dy, dx);
                // Beyond 0.72 of the radius is tyre rubber.
                if (r > 0.72f)
                    c = {0.1f, 0.1f, 0.1f};
                else if (r > 0.2f && std::cos(angle * 5.0f) > 0.55f)
                    c = {0.2f, 0.2f, 0.22f};  // gaps between the spokes
                else
                    c = scaled({0.78f, 0.79f, 0.82f}, 0.8f + 0.25f * (1.0f - r));
            }
            put(p, x, y, c);
        }
    return p;
}

Picture trimTexture()
{
    Picture p(32, 32, 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Near-black plastic with its top 3 rows lighter.
            const float g = 0.09f + 0.03f * latticeValue(x, y, 15) + (y < 3 ? 0.08f : 0.0f);
            put(p, x, y, {g, g, g * 1.05f});
        }
    return p;
}

Picture glassTexture()
{
    Picture p(64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The tint runs from darkest at the top row to lightest at the bottom.
            const float t = float(y) / 63.0f;
            // A diagonal streak where x and y differ by at most 5 pixels, added equally to all
            // three channels.
            const float streak = std::fabs(float(x - y) / 64.0f) < 0.08f ? 0.12f : 0.0f;
            put(p, x, y, {0.10f + 0.1f * t + streak, 0.13f + 0.12f * t + streak, 0.18f + 0.14f * t + streak});
        }
    return p;
}

Picture lightsTexture()
{
    // Left half: headlamp; right half: tail lamp.
    Picture p(64, 32, 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool tail = x >= 32;
            const float dx = float(x % 32 - 16) + 0.5f, dy = float(y - 16) + 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy) / 16.0f;
            Rgb c = tail ? Rgb{0.75f, 0.05f, 0.05f} : Rgb{0.95f, 0.95f, 0.88f};
            // Brightness falls linearly with distance from the lamp centre, to 0.65 at the
            // circle's edge and about 0.5 in the corners.
            c = scaled(c, 1.0f - 0.35f * r);
            put(p, x, y, c);
        }
    return p;
}

Picture shadowAlphaTexture()
{
    Picture p(64, 128, 1);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) {
            // dx and dy are 0 at the centre and 1 at the edges. The shadow is opaque in the middle
            // and fades over the outer 40 percent of its width and the outer 25 percent of its
            // length.
            const float dx = std::fabs((float(x) + 0.5f) / 32.0f - 1.0f);
            const float dy = std::fabs((float(y) + 0.5f) / 64.0f - 1.0f);
            const float edge = std::max(smoothstep(0.6f, 1.0f, dx), smoothstep(0.75f, 1.0f, dy));
            *p.at(x, y) = toByte(1.0f - edge);
        }
    return p;
}

Picture coneTexture()
{
    Picture p(64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // White band in rows 20..31, with a dark base from row 56.
            const bool band = y >= 20 && y < 32;
            Rgb c = band ? Rgb{0.95f, 0.95f, 0.95f} : Rgb{0.95f, 0.42f, 0.05f};
            if (y >= 56)
                c = {0.15f, 0.15f, 0.15f};  // base
            put(p, x, y, scaled(c, 0.9f + 0.1f * latticeValue(x, y, 91)));
        }
    return p;
}

Picture barrelTexture()
{
    Picture p(64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Grey hoops sit at rows 0-2, 21-23, 42-44 and 63, and the white band lies between the
            // two middle hoops.
            const bool ring = (y % 21) < 3;
            Rgb c = ring ? Rgb{0.55f, 0.55f, 0.58f} : Rgb{0.12f, 0.32f, 0.62f};
            if (y >= 26 && y < 38 && !ring)
                c = {0.92f, 0.92f, 0.9f};  // white band
            put(p, x, y, scaled(c, 0.85f + 0.15f * tiledNoise(float(x), float(y), 64, 8, 2, 92)));
        }
    return p;
}

Picture crateTexture()
{
    Picture p(64, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // A 6-pixel frame plus a diagonal brace 7 pixels wide.
            const bool frame = x < 6 || x >= 58 || y < 6 || y >= 58 || std::abs(x - y) < 4;
            // Noise sampled slowly in x and quickly in y, so the grain streaks run horizontally.
            const float grain = tiledNoise(float(x) * 0.3f, float(y) * 4.0f, 64, 8, 3, 93);
            Rgb c = scaled({0.62f, 0.45f, 0.26f}, 0.75f + 0.35f * grain);
            if (frame)
                c = scaled(c, 0.75f);
            // Plank gaps every 13 rows, left out on the frame.
            if (y % 13 == 0 && !frame)
                c = scaled(c, 0.7f);  // gaps between the planks
            put(p, x, y, c);
        }
    return p;
}

Picture bricksPicture(int size)
{
    Picture p(size, size, 3);
    // size must be at least 24 so brickH is not zero; a size of 256 gives bricks 32 by 10 pixels.
    const int brickW = size / 8, brickH = size / 24;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int row = y / brickH;
            // Odd rows shift by half a brick.
            const int shifted = x + ((row % 2) ? brickW / 2 : 0);
            const int col = shifted / brickW;
            const bool mortar = (y % brickH) < 2 || (shifted % brickW) < 2;
            const float n = tiledNoise(float(x), float(y), size, 16, 3, 101);
            Rgb c;
            if (mortar) {
                c = scaled({0.55f, 0.53f, 0.5f}, 0.8f + 0.2f * n);
            } else {
                const float tone = latticeValue(col, row, 102);
                c = mix({0.45f, 0.16f, 0.1f}, {0.62f, 0.28f, 0.17f}, tone);
                c = scaled(c, 0.8f + 0.3f * n);
            }
            // Darken towards the edges so text in the middle stands out.
            const float fx = (float(x) + 0.5f) / float(size) - 0.5f, fy = (float(y) + 0.5f) / float(size) - 0.5f;
            // The vignette is 1 at the centre and 0.55 at the corners, where fx² + fy² is 0.5.
            // With the extra 0.55 factor, the final scale runs from 0.55 down to about 0.30.
            const float vignette = 1.0f - 0.9f * (fx * fx + fy * fy);
            put(p, x, y, scaled(c, 0.55f * vignette));
        }
    return p;
}

Picture standTexture()
{
    // Rows of seats with a scattered crowd; one repeat is 8 m wide, 4 rows.
    Picture p(128, 64, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            // Four seat rows of 16 pixels each; the top 3 rows of each are grey steps.
            const int rowY = y % 16;
            Rgb c = rowY < 3 ? Rgb{0.5f, 0.5f, 0.52f} : Rgb{0.15f, 0.3f, 0.6f};
            const float person = latticeValue(x / 4, y / 16, 111);
            // One lattice value per 4-pixel seat in each row decides whether someone sits there.
            // Column x % 4 == 0 stays empty as a gap between people.
            if (rowY >= 3 && rowY < 13 && person > 0.45f && (x % 4) != 0) {
                const float hue = latticeValue(x / 4, y / 16, 112);
                // A second lattice value splits people into three clothing colours by thirds, and
                // rows 3..5 of each seat row become heads.
                c = hue < 0.33f ? Rgb{0.8f, 0.2f, 0.15f} : hue < 0.66f ? Rgb{0.9f, 0.85f, 0.7f} : Rgb{0.2f, 0.5f, 0.25f};
                if (rowY < 6)
                    c = {0.85f, 0.65f, 0.5f};  // heads
            }
            put(p, x, y, c);
        }
    return p;
}

Picture sunSprite()
{
    Picture p(64, 64, 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (float(x) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // A solid core fades between 0.22 and 0.3 of the half-size. A softer glow falls off as
            // (1 - r)^2.5 from 0.75, and the brighter of the two wins.
            const float core = 1.0f - smoothstep(0.22f, 0.3f, r);
            const float glow = std::pow(std::max(0.0f, 1.0f - r), 2.5f) * 0.75f;
            *p.at(x, y) = toByte(std::max(core, glow));
        }
    return p;
}

Picture smokeSprite()
{
    Picture p(64, 64, 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (float(x) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float n = tiledNoise(float(x), float(y), 64, 4, 3, 121);
            // Noise shifts the radius by (n - 0.5) * 0.4 before the fade from 0.3 to 1; peak alpha
            // 0.8 gives a byte of 204.
            const float a = (1.0f - smoothstep(0.3f, 1.0f, r + (n - 0.5f) * 0.4f)) * 0.8f;
            *p.at(x, y) = toByte(a);
        }
    return p;
}
