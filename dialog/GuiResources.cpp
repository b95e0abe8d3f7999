/*
 * Builds the dialog's drawing resources as SDL surfaces that wrap pixel memory rather than own it.
 * The font strips wrap the two vectors that build fills, and the three icons wrap arrays computed
 * from character grids when the program starts. build must run before any surface is used, and
 * release frees the surfaces before the memory under them.
 */
#include "dialog/GuiResources.h"

#include <array>
#include <cstddef>

namespace {

// These channel masks are used by surfaceOver. They put red in the lowest byte and alpha in the
// highest, matching every pixel word built here.
const Uint32 redMask = 0x000000FF;
const Uint32 greenMask = 0x0000FF00;
const Uint32 blueMask = 0x00FF0000;
const Uint32 alphaMask = 0xFF000000;

// Alpha levels over white: '.' 0x00, '-' 0x4D, '+' 0xA6, '#' 0xFF.
template <std::size_t N>
constexpr std::array<Uint32, N> whiteIcon(const char* grid)
{
    std::array<Uint32, N> pixels{};
    for (std::size_t i = 0; i < N; ++i) {
        const char c = grid[i];
        const Uint32 alpha = c == '#' ? 0xFF : c == '+' ? 0xA6 : c == '-' ? 0x4D : 0x00;
        // The colour is always white, so the grid only sets opacity; for example, '+' gives
        // 0xA6FFFFFF.
        pixels[i] = (alpha << 24) | 0xFFFFFF;
    }
    return pixels;
}

constexpr Uint32 hexDigit(char c) { return c <= '9' ? Uint32(c - '0') : Uint32(c - 'A' + 10); }

// Two characters per pixel: an opaque grey level in hex, ".." transparent.
template <std::size_t N>
constexpr std::array<Uint32, N> greyIcon(const char* grid)
{
    std::array<Uint32, N> pixels{};
    for (std::size_t i = 0; i < N; ++i) {
        const char hi = grid[2 * i];
        const char lo = grid[2 * i + 1];
        // The grey level is copied into all three colour bytes, so the pair "80" gives 0xFF808080.
        // A '.' as the first character of a pair makes the pixel fully transparent.
        pixels[i] = hi == '.' ? 0u : 0xFF000000u + (hexDigit(hi) * 16 + hexDigit(lo)) * 0x010101u;
    }
    return pixels;
}

// SDL keeps pointers into these, so they are not const.
std::array<Uint32, 10 * 8> tickPixels = whiteIcon<10 * 8>(
    ".......-+-"
    "......-+#+"
    ".....-+#+-"
    "-+-.-+#+-."
    "+#+-+#+-.."
    "-+#+#+-..."
    ".-+#+-...."
    "..-+-.....");

std::array<Uint32, 8 * 8> arrowPixels = whiteIcon<8 * 8>(
    "..-++-.."
    ".-+##+-."
    "-+####+-"
    "+######+"
    "+######+"
    "-+####+-"
    ".-+##+-."
    "..-++-..");

std::array<Uint32, 6 * 6> cornerPixels = greyIcon<6 * 6>(
    "2C495454492C"
    "4941....4149"
    "54........54"
    "54........54"
    "4941....4149"
    "2C495454492C");

SDL_Surface* surfaceOver(void* pixels, int w, int h)
{
    // The pitch is w * 4 because each pixel is one 32-bit word. SDL uses the given memory without
    // copying it, so that memory must stay alive and unmoved for as long as the surface exists.
    return SDL_CreateRGBSurfaceFrom(pixels, w, h, 32, w * 4, redMask, greenMask, blueMask, alphaMask);
}

void freeSurface(SDL_Surface*& s)
{
    if (s)
        SDL_FreeSurface(s);
    // Setting the pointer to null lets release run a second time without freeing a surface twice.
    s = nullptr;
}

}  // namespace

void GuiResources::build()
{
    const std::size_t count = static_cast<std::size_t>(guiFontWidth) * guiFontHeight;
    whitePixels.resize(count);
    blackPixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t coverage = guiFontBitmap[i];
        // Each coverage byte becomes the alpha of a white pixel here and of a black pixel below,
        // so the same glyph shapes can be drawn in either colour.
        whitePixels[i] = (coverage << 24) | 0xFFFFFF;
        blackPixels[i] = coverage << 24;
    }
    whiteStrip = surfaceOver(whitePixels.data(), guiFontWidth, guiFontHeight);
    blackStrip = surfaceOver(blackPixels.data(), guiFontWidth, guiFontHeight);
    arrowIcon = surfaceOver(arrowPixels.data(), 8, 8);
    cornerIcon = surfaceOver(cornerPixels.data(), 6, 6);
    tickIcon = surfaceOver(tickPixels.data(), 10, 8);
}

void GuiResources::release()
{
    freeSurface(whiteStrip);
    freeSurface(blackStrip);
    freeSurface(arrowIcon);
    freeSurface(cornerIcon);
    freeSurface(tickIcon);
    // The strips pointed into these, so they go last.
    std::vector<std::uint32_t>().swap(whitePixels);
    std::vector<std::uint32_t>().swap(blackPixels);
}
