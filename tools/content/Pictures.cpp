/*
 * Draws the sun and smoke sprites, a brick picture, the menu logo and the credits screen, and
 * writes each one into dir. Pixels are computed per position from formulas and hash noise, so
 * every run gives the same files. Text is rendered through TextRaster into one-channel coverage
 * pictures, which then steer the colour of the finished picture. writePictures chains the writers
 * with &&, so the first failure stops the run.
 */
#include "tools/content/ContentParts.h"

#include "tools/content/ImageWriter.h"
#include "tools/content/Noise.h"
#include "tools/content/TextRaster.h"
#include "tools/content/Textures.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 128, and anything above 1 becomes
// 255.
uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

float coverageAt(const Picture& p, int x, int y)
{
    x = std::clamp(x, 0, p.width - 1);
    y = std::clamp(y, 0, p.height - 1);
    return float(*p.at(x, y)) / 255.0f;
}

// The menu logo: brushed silver lettering with a bevel; the mask cuts it out.
bool writeLogo(const std::string& dir)
{
    const int w = 512, h = 256;
    Picture mask(w, h, 1);
    TextRaster bold(dejaVuFont("DejaVuSans-Bold.ttf"));
    if (!bold.ok())
        return false;
    int size = 132;
    // Shrinks the type two pixels at a time until the word fits within 448 of the 512 columns, but
    // never goes below size 40.
    while (size > 40 && bold.width("KAVREL", size) > 448)
        size -= 2;
    const int textWidth = bold.width("KAVREL", size);
    bold.draw(mask, "KAVREL", size, (w - textWidth) / 2, 168);
    // A speed streak under the name.
    for (int y = 186; y < 204; ++y)
        for (int x = 40; x < 472; ++x) {
            const float t = float(x - 40) / 432.0f;
            // The half-thickness peaks at 9 pixels at t = 0.55 (near x = 278), about 1.1 at the
            // left end and 2.5 at the right; coverage subtracts the pixel centre's distance from
            // row 195, giving a soft one-pixel edge.
            const float half = 9.0f * (1.0f - std::fabs(t - 0.55f) * 1.6f);
            const float cover = std::clamp(half - std::fabs(float(y) + 0.5f - 195.0f), 0.0f, 1.0f);
            *mask.at(x, y) = std::max(*mask.at(x, y), toByte(cover));
        }
    Picture colour(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float gx = coverageAt(mask, x + 1, y) - coverageAt(mask, x - 1, y);
            const float gy = coverageAt(mask, x, y + 1) - coverageAt(mask, x, y - 1);
            // Flat areas, inside or outside the letters, get 0.5; edges where coverage rises
            // towards larger x or y come out darker, and those where it falls come out lighter.
            const float bevel = std::clamp(0.5f - 0.8f * (gx + gy), 0.0f, 1.0f);
            const float band = 0.72f + 0.25f * std::cos(float(y) / float(h) * 9.0f);
            const float brushed = 0.06f * latticeValue(x / 3, y, 301);
            const float v = std::clamp(band * (0.7f + 0.5f * bevel) + brushed, 0.0f, 1.0f);
            uint8_t* p = colour.at(x, y);
            p[0] = toByte(v * 0.95f);
            p[1] = toByte(v * 0.97f);
            p[2] = toByte(v);
        }
    return writePng(dir + "/logo-silver-d.png", colour) && writePng(dir + "/logo-silver-a.png", mask);
}

// The credits photo: a road running into an evening landscape.
Picture creditsPhoto()
{
    const int w = 1024, h = 768;
    Picture p(w, h, 3);
    const float horizon = 430.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float r, g, b;
            const float fy = float(y);
            // The noise lies in 0..1, so the hill line runs between rows 360 and 420, above the
            // horizon at 430.
            const float hill = horizon - 60.0f * tiledNoise(float(x), 0.0f, w, 6, 4, 311) - 10.0f;
            if (fy < hill) {
                const float t = fy / hill;
                r = 0.25f + 0.7f * t;
                g = 0.28f + 0.35f * t;
                b = 0.55f - 0.15f * t;
                const float dx = float(x) - 700.0f, dy = fy - 380.0f;
                // A Gaussian glow centred at (700, 380), partly below the hill line, so the hills
                // cut off its lower part.
                const float sun = std::exp(-(dx * dx + dy * dy) / 9000.0f);
                r += sun;
                g += sun * 0.8f;
                b += sun * 0.4f;
            } else if (fy < horizon) {
                r = 0.12f;
                g = 0.14f;
                b = 0.2f;
            } else {
                // depth is 0 at the horizon and nears 1 at the bottom row; the road centre drifts
                // from 552 to 512 and its half-width grows from 20 to 480, which gives the
                // perspective.
                const float depth = (fy - horizon) / (float(h) - horizon);
                const float centre = 512.0f + 40.0f * (1.0f - depth);
                const float halfRoad = 20.0f + 460.0f * depth;
                const float dx = std::fabs(float(x) - centre);
                const float grain = 0.05f * latticeValue(x, y, 312);
                if (dx < halfRoad) {
                    const float shade = 0.22f + 0.12f * depth + grain;
                    r = g = b = shade;
                    // 1 / depth grows fast towards the horizon, so the 1.2-long dash cycle repeats
                    // ever more often there and the centre dashes shrink with distance.
                    const float stripe = std::fmod(1.0f / (depth + 0.02f), 1.2f);
                    if (dx < 4.0f + 8.0f * depth && stripe < 0.6f)
                        r = g = b = 0.85f;
                    if (std::fabs(dx - halfRoad * 0.92f) < 2.0f + 6.0f * depth)
                        r = g = b = 0.8f;
                    r += 0.15f * (1.0f - depth) * 0.5f;  // warm light on the road
                } else {
                    r = 0.18f + grain;
                    g = 0.28f + 0.1f * depth + grain;
                    b = 0.12f;
                }
            }
            uint8_t* px = p.at(x, y);
            px[0] = toByte(r);
            px[1] = toByte(g);
            px[2] = toByte(b);
        }
    return p;
}

// The overlay: a panel with the credits; pure red lets the photo through.
bool writeCredits(const std::string& dir)
{
    const int w = 1024, h = 768;
    TextRaster bold(dejaVuFont("DejaVuSans-Bold.ttf"));
    TextRaster book(dejaVuFont("DejaVuSans.ttf"));
    if (!bold.ok() || !book.ok())
        return false;
    Picture titleInk(w, h, 1), textInk(w, h, 1);
    bold.draw(titleInk, "KAVREL", 84, 60, 150);
    book.draw(textInk, "Version 1.0.4", 26, 64, 196);
    struct Line {
        const char* text;
        bool heading;
    };
    const Line lines[] = {{"Game design and programming", true}, {"The Kavrel team", false},
                          {"Tracks, cars and pictures", true},   {"The Kavrel team", false},
                          {"Sound", true},                       {"The Kavrel team", false},
                          {"Testing", true},                     {"The Kavrel team", false}};
    int y = 280;
    for (const Line& line : lines) {
        if (line.heading)
            book.draw(textInk, line.text, 24, 64, y);
        else
            bold.draw(titleInk, line.text, 32, 64, y);
        // Headings use the regular face in the text ink, and names use the bold face in the title
        // ink; with 40 rows after a heading and 62 after a name, the lines start at 280, 320, 382,
        // 422 and so on, with the last name at 626.
        y += line.heading ? 40 : 62;
    }
    book.draw(textInk, "Thanks for playing!", 24, 64, 720);

    Picture overlay(w, h, 3);
    const float panelRight = 470.0f;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            uint8_t* out = overlay.at(px, py);
            // With panelRight at 470, the panel covers columns 0 to 469, the edge covers 470 to
            // 475, and the window starts at column 476.
            if (float(px) >= panelRight + 6.0f) {
                out[0] = 255;  // window onto the photo
                out[1] = 0;
                out[2] = 0;
                continue;
            }
            float r = 0.08f, g = 0.1f, b = 0.16f + 0.06f * float(py) / float(h);
            if (float(px) >= panelRight) {
                r = 0.85f;  // a silver edge between the panel and the photo
                g = 0.86f;
                b = 0.9f;
            }
            const float title = float(*titleInk.at(px, py)) / 255.0f;
            const float text = float(*textInk.at(px, py)) / 255.0f;
            r += (1.0f - r) * title;
            g += (1.0f - g) * title;
            b += (1.0f - b) * title;
            // Text ink is blended after the title ink, so where both cover a pixel the grey-blue
            // text colour wins.
            r += (0.7f - r) * text;
            g += (0.75f - g) * text;
            b += (0.85f - b) * text;
            out[0] = toByte(r);
            out[1] = toByte(g);
            out[2] = toByte(b);
        }
    return writeJpeg(dir + "/credits1.jpg", creditsPhoto(), 90) && writePng(dir + "/credits1_mask.png", overlay);
}

} // namespace

bool writePictures(const std::string& dir)
{
    return writePng(dir + "/skysun.png", sunSprite()) && writePng(dir + "/smokea.png", smokeSprite())
        && writeJpeg(dir + "/bricks_m.jpg", bricksPicture(512), 90) && writeLogo(dir) && writeCredits(dir);
}
