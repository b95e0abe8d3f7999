/*
 * Checks Image's PNG and JPEG decoders and its alpha merge against files built in memory by the
 * fixture encoders encodePng and encodeJpeg. Each decode asks for a channel count, the mode. The
 * tests expect rows stored bottom row first, so topFirst flips them back before comparing with
 * file order. A refused file, a bad mode or a damaged stream must return 0 and leave width,
 * height, channels and pixels empty, even when the Image already held a picture. The setAlphaFrom
 * cases check which mask shapes are accepted and that a refusal leaves the pixels unchanged.
 */
#include "graphics/Image.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

namespace {

// The image's rows flipped back to the file's top-first order.
std::vector<uint8_t> topFirst(const Image& image)
{
    std::vector<uint8_t> out;
    // One memory row is width * channels bytes; row y of memory spans [y * stride, (y + 1) *
    // stride).
    const size_t stride = size_t(image.width) * size_t(image.channels);
    // y-- > 0 tests before decrementing, so a height of 0 runs no pass and y goes from height - 1
    // down to 0; for a 2 x 2 grey image with stride 2, memory row 1 is copied first and row 0
    // last.
    for (int32_t y = image.height; y-- > 0;)
        out.insert(out.end(), image.pixels.begin() + long(y * stride), image.pixels.begin() + long((y + 1) * stride));
    return out;
}

// Fills a PngSpec field by field; colourType uses the PNG header numbers (0 grey, 2 RGB, 3
// palette, 4 grey with alpha, 6 RGBA), and samples holds one value per channel per pixel, or one
// palette index per pixel for type 3.
PngSpec png(int w, int h, int type, int depth, std::vector<uint16_t> samples)
{
    PngSpec s;
    s.width = w;
    s.height = h;
    s.colourType = type;
    s.bitDepth = depth;
    s.samples = std::move(samples);
    return s;
}

// One parameterised decode: mode is the channel count asked of loadPngMemory, ok says whether it
// must succeed, and expectTopFirst lists the bytes in file row order so each case reads like the
// picture.
struct PngCase {
    std::string name;
    PngSpec spec;
    int mode;
    bool ok;
    std::vector<uint8_t> expectTopFirst;  // when ok
};

// A 2 x 2 picture of palette indices 0, 1, 2, 1 over three RGB entries; with withTrns the entries
// get alpha 0, 128 and 255, so index 1 shows alpha 128 twice in palette_trns_mode4.
PngSpec paletteSpec(bool withTrns)
{
    PngSpec s = png(2, 2, 3, 8, {0, 1, 2, 1});
    s.palette = {250, 10, 20, 30, 240, 40, 50, 60, 230};
    if (withTrns)
        s.trnsAlpha = {0, 128, 255};
    return s;
}

// A tRNS grey value of 20 matches grey8's second pixel; the cases expect modes 1 and 4 to be
// refused and mode 3 to ignore the key.
PngSpec withGreyTrns(PngSpec s)
{
    s.trnsColour = {20};
    return s;
}

// Colour key 1, 2, 3 matches rgb8's first pixel, so rgb_trns_mode4 expects alpha 0 there and 255
// elsewhere, while modes 1 and 3 drop the key.
PngSpec withRgbTrns(PngSpec s)
{
    s.trnsColour = {1, 2, 3};
    return s;
}

PngSpec interlaced(PngSpec s)
{
    s.interlaced = true;
    return s;
}

const PngSpec grey8 = png(2, 2, 0, 8, {10, 20, 30, 40});
const PngSpec rgb8 = png(2, 2, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
const PngSpec rgba8 = png(2, 1, 6, 8, {1, 2, 3, 4, 5, 6, 7, 8});
const PngSpec greyAlpha8 = png(2, 1, 4, 8, {9, 100, 19, 200});

PngSpec interlacedRgb()
{
    // 5 x 5 touches every Adam7 pass.
    std::vector<uint16_t> v;
    for (int i = 0; i < 75; ++i)
        v.push_back(uint16_t(i * 3 % 256));
    PngSpec s = png(5, 5, 2, 8, v);
    s.interlaced = true;
    return s;
}

// Same sequence as interlacedRgb's samples: a mode 3 decode must put every Adam7 pixel back at its
// file position, so the expected top-first bytes equal the samples.
std::vector<uint8_t> interlacedExpect()
{
    std::vector<uint8_t> v;
    for (int i = 0; i < 75; ++i)
        v.push_back(uint8_t(i * 3 % 256));
    return v;
}

// Mode 1 keeps one channel: the grey value, or the red sample for RGB, RGBA and palette files, as
// rgb_mode1 giving 1, 4, 7, 10 shows. Mode 3 repeats grey into three channels, and mode 4 adds
// alpha 255 unless alpha or tRNS data supplies one. Every 16-bit file and modes 0 and 2 are
// expected to fail.
std::vector<PngCase> pngCases()
{
    // Low bit depths are scaled to 0..255: 1-bit samples become 0 or 255 and 2-bit samples value *
    // 85, so 1 and 3 become 85 and 255.
    return {
        {"grey_mode1", grey8, 1, true, {10, 20, 30, 40}},
        {"grey_mode3", grey8, 3, true, {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}},
        {"grey_mode4", grey8, 4, true, {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}},
        {"grey1bit_mode1", png(3, 2, 0, 1, {1, 0, 1, 0, 1, 0}), 1, true, {255, 0, 255, 0, 255, 0}},
        {"grey2bit_mode3", png(2, 1, 0, 2, {1, 3}), 3, true, {85, 85, 85, 255, 255, 255}},
        {"grey_trns_mode1", withGreyTrns(grey8), 1, false, {}},
        {"grey_trns_mode3", withGreyTrns(grey8), 3, true, {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}},
        {"grey_trns_mode4", withGreyTrns(grey8), 4, false, {}},
        {"grey_alpha_mode1", greyAlpha8, 1, false, {}},
        {"grey_alpha_mode3", greyAlpha8, 3, true, {9, 9, 9, 19, 19, 19}},
        {"grey_alpha_mode4", greyAlpha8, 4, false, {}},
        {"rgb_mode1", rgb8, 1, true, {1, 4, 7, 10}},
        {"rgb_mode3", rgb8, 3, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"rgb_mode4", rgb8, 4, true, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {"rgb_trns_mode1", withRgbTrns(rgb8), 1, true, {1, 4, 7, 10}},
        {"rgb_trns_mode3", withRgbTrns(rgb8), 3, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"rgb_trns_mode4", withRgbTrns(rgb8), 4, true, {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {"rgba_mode1", rgba8, 1, true, {1, 5}},
        {"rgba_mode3", rgba8, 3, true, {1, 2, 3, 5, 6, 7}},
        {"rgba_mode4", rgba8, 4, true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"palette_mode1", paletteSpec(false), 1, true, {250, 30, 50, 30}},
        {"palette_mode3", paletteSpec(false), 3, true, {250, 10, 20, 30, 240, 40, 50, 60, 230, 30, 240, 40}},
        {"palette_mode4", paletteSpec(false), 4, true,
         {250, 10, 20, 255, 30, 240, 40, 255, 50, 60, 230, 255, 30, 240, 40, 255}},
        {"palette_trns_mode3", paletteSpec(true), 3, true, {250, 10, 20, 30, 240, 40, 50, 60, 230, 30, 240, 40}},
        {"palette_trns_mode4", paletteSpec(true), 4, true,
         {250, 10, 20, 0, 30, 240, 40, 128, 50, 60, 230, 255, 30, 240, 40, 128}},
        {"rgb16_mode1", png(1, 1, 2, 16, {1000, 2000, 3000}), 1, false, {}},
        {"rgb16_mode3", png(1, 1, 2, 16, {1000, 2000, 3000}), 3, false, {}},
        {"rgb16_mode4", png(1, 1, 2, 16, {1000, 2000, 3000}), 4, false, {}},
        {"grey16_mode1", png(1, 1, 0, 16, {1000}), 1, false, {}},
        {"interlaced_mode3", interlacedRgb(), 3, true, interlacedExpect()},
        {"interlaced_grey_mode1", interlaced(grey8), 1, true, {10, 20, 30, 40}},
        {"mode0", rgb8, 0, false, {}},
        {"mode2", rgb8, 2, false, {}},
    };
}

class PngDecode : public testing::TestWithParam<PngCase> {};

// Encodes the case and decodes it in the case's mode; a failure must leave every field empty. On
// success the size must be width * height * mode before the rows are compared, so a wrong size
// stops the test before topFirst indexes the pixels.
TEST_P(PngDecode, SamplesBottomRowFirst)
{
    const PngCase& c = GetParam();
    const std::vector<uint8_t> file = encodePng(c.spec);
    Image image;
    const int result = image.loadPngMemory(file.data(), uint32_t(file.size()), c.mode);
    if (!c.ok) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.channels, 0);
        EXPECT_TRUE(image.pixels.empty());
        return;
    }
    ASSERT_NE(result, 0);
    EXPECT_EQ(image.width, c.spec.width);
    EXPECT_EQ(image.height, c.spec.height);
    EXPECT_EQ(image.channels, c.mode);
    ASSERT_EQ(image.pixels.size(), size_t(c.spec.width * c.spec.height * c.mode));
    EXPECT_EQ(topFirst(image), c.expectTopFirst);
}

// The name generator uses each case's name, so names must stay unique and valid as gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Files, PngDecode, testing::ValuesIn(pngCases()),
                         [](const testing::TestParamInfo<PngCase>& i) { return i.param.name; });

// Top row red, bottom row blue: the expected memory starts with the two blue pixels, so memory row
// 0 is the file's last row.
TEST(PngDecodeOrder, RedTopRowBecomesLastMemoryRow)
{
    const std::vector<uint8_t> file = encodePng(png(2, 2, 2, 8, {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}));
    Image image;
    ASSERT_NE(image.loadPngMemory(file.data(), uint32_t(file.size()), 3), 0);
    const std::vector<uint8_t> expect{0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0};
    EXPECT_EQ(image.pixels, expect);
}

// Damaged files: every cut and a flipped byte in the image data fail cleanly,
// also when the Image already held a picture.
TEST(PngDecodeDamage, TruncatedAndCorruptFilesGiveEmptyImage)
{
    const std::vector<uint8_t> file = encodePng(interlacedRgb());
    // Each cut first reloads the full file into the same Image, so the following failure must also
    // clear a previous picture; cut runs from 0 to size - 1 bytes.
    for (size_t cut = 0; cut < file.size(); ++cut) {
        Image image;
        ASSERT_NE(image.loadPngMemory(file.data(), uint32_t(file.size()), 3), 0);
        EXPECT_EQ(image.loadPngMemory(file.data(), uint32_t(cut), 3), 0) << "cut at " << cut;
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
    std::vector<uint8_t> corrupt = file;
    // XOR with 0x5a flips four bits of the middle byte; the damaged file must also be refused.
    corrupt[corrupt.size() / 2] ^= 0x5a;
    Image image;
    EXPECT_EQ(image.loadPngMemory(corrupt.data(), uint32_t(corrupt.size()), 3), 0);
    EXPECT_TRUE(image.pixels.empty());
    // A null buffer of length 0 is refused as well.
    EXPECT_EQ(image.loadPngMemory(nullptr, 0, 3), 0);
}

// Headers declaring 60000 x 60000 pixels followed by too little data: refused
// before anything that size is allocated (ASan would report the allocation).
TEST(ImageDecodeDamage, HugeDeclaredSizesAreRefused)
{
    // PNG layout: 8-byte signature, then the IHDR length, its type at offset 12, width at 16 and
    // height at 20, each big-endian; bytes 00 00 ea 60 make 60000.
    std::vector<uint8_t> file = encodePng(png(1, 1, 6, 8, {1, 2, 3, 4}));
    for (size_t i : {16u, 20u}) {
        file[i] = 0;
        file[i + 1] = 0;
        file[i + 2] = 0xea;
        file[i + 3] = 0x60;
    }
    // The CRC covers the 4 type bytes plus 13 header data bytes, 17 in all, and is stored
    // big-endian at offset 29, so the edited header still passes its checksum and only the size
    // check can refuse it.
    const uLong crc = crc32(0, file.data() + 12, 17);   // IHDR type and data
    for (int i = 0; i < 4; ++i)
        file[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    Image image;
    EXPECT_EQ(image.loadPngMemory(file.data(), uint32_t(file.size()), 4), 0);
    EXPECT_TRUE(image.pixels.empty());

    std::vector<uint8_t> jpeg = encodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 50));
    // Finds the baseline SOF0 marker ff c0; after two length bytes and one precision byte come the
    // height at i + 5 and the width at i + 7, big-endian. The bound i + 8 < size keeps every
    // written byte inside the buffer.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = jpeg[i + 7] = 0xea;   // height and width 60000
            jpeg[i + 6] = jpeg[i + 8] = 0x60;
            break;
        }
    // The same Image is reused, and its pixels must stay empty after the JPEG refusal too.
    EXPECT_EQ(image.loadJpegMemory(jpeg.data(), uint32_t(jpeg.size()), 4), 0);
    EXPECT_TRUE(image.pixels.empty());
}

std::vector<uint8_t> greyHalves()
{
    // 8 x 16: the top 8 rows 200, the bottom 8 rows 40 (flat blocks decode exactly).
    std::vector<uint8_t> v(8 * 16);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = i < 64 ? 200 : 40;
    return v;
}

TEST(JpegDecode, GreyInEveryMode)
{
    const std::vector<uint8_t> file = encodeJpeg(8, 16, 1, greyHalves());
    for (int mode : {1, 3, 4}) {
        SCOPED_TRACE(mode);
        Image image;
        const int result = image.loadJpegMemory(file.data(), uint32_t(file.size()), mode);
        // The test accepts a result of 1 or 5 and then checks the layout itself.
        ASSERT_TRUE(result == 1 || result == 5) << result;
        ASSERT_EQ(image.width, 8);
        ASSERT_EQ(image.height, 16);
        ASSERT_EQ(image.channels, mode);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                // Pixel (x, y) of memory row y starts at (y * 8 + x) * mode; mode 1 checks one
                // grey byte, modes 3 and 4 three equal bytes.
                const uint8_t* p = &image.pixels[size_t((y * 8 + x) * mode)];
                const uint8_t grey = y < 8 ? 40 : 200;  // memory row 0 is the bottom
                for (int c = 0; c < (mode == 1 ? 1 : 3); ++c)
                    ASSERT_EQ(p[c], grey) << x << "," << y;
                if (mode == 4) {
                    ASSERT_EQ(p[3], 255);
                }
            }
    }
}

TEST(JpegDecode, RgbInEveryMode)
{
    std::vector<uint8_t> rgb;
    // The first 64 pixels, the top 8 rows, get one colour and the rest another; colour JPEG is
    // lossy, so values are checked within 3.
    for (int i = 0; i < 8 * 16; ++i) {
        const bool top = i < 64;
        rgb.insert(rgb.end(), {uint8_t(top ? 220 : 30), uint8_t(top ? 40 : 160), uint8_t(top ? 90 : 200)});
    }
    const std::vector<uint8_t> file = encodeJpeg(8, 16, 3, rgb);
    for (int mode : {1, 3, 4}) {
        SCOPED_TRACE(mode);
        Image image;
        ASSERT_NE(image.loadJpegMemory(file.data(), uint32_t(file.size()), mode), 0);
        ASSERT_EQ(image.channels, mode);
        const uint8_t* bottom = &image.pixels[0];
        // Memory row 15 holds the file's top row and memory row 0 its bottom row; in mode 1 the
        // single channel is compared with the red value.
        const uint8_t* top = &image.pixels[size_t(15 * 8 * mode)];
        EXPECT_NEAR(bottom[0], 30, 3);
        EXPECT_NEAR(top[0], 220, 3);
        if (mode >= 3) {
            EXPECT_NEAR(bottom[1], 160, 3);
            EXPECT_NEAR(bottom[2], 200, 3);
            EXPECT_NEAR(top[2], 90, 3);
        }
        if (mode == 4) {
            EXPECT_EQ(top[3], 255);
        }
    }
}

TEST(JpegDecode, RejectsBadModesAndFourComponents)
{
    const std::vector<uint8_t> file = encodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 100));
    // Only modes 1, 3 and 4 are accepted; 0, 2 and 5 fail, and a four-component JPEG fails even in
    // mode 3.
    for (int mode : {0, 2, 5}) {
        Image image;
        EXPECT_EQ(image.loadJpegMemory(file.data(), uint32_t(file.size()), mode), 0) << mode;
        EXPECT_TRUE(image.pixels.empty());
    }
    const std::vector<uint8_t> cmyk = encodeJpeg(8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 100));
    Image image;
    EXPECT_EQ(image.loadJpegMemory(cmyk.data(), uint32_t(cmyk.size()), 3), 0);
    EXPECT_EQ(image.width, 0);
}

TEST(JpegDecode, TruncatedAndCorruptFilesGiveEmptyImage)
{
    std::vector<uint8_t> noisy(32 * 32);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = uint8_t(i * 37 % 251);
    const std::vector<uint8_t> file = encodeJpeg(32, 32, 1, noisy, 90);
    // Every cut short of the end marker is an error, never a padded picture.
    for (size_t cut = 0; cut + 2 < file.size(); ++cut) {
        Image image;
        ASSERT_NE(image.loadJpegMemory(file.data(), uint32_t(file.size()), 1), 0);
        EXPECT_EQ(image.loadJpegMemory(file.data(), uint32_t(cut), 1), 0) << "cut at " << cut;
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
    // 200 bytes of 0x41 hold no JPEG start marker and must be refused.
    const std::vector<uint8_t> garbage(200, 0x41);
    Image image;
    EXPECT_EQ(image.loadJpegMemory(garbage.data(), uint32_t(garbage.size()), 3), 0);
    EXPECT_EQ(image.loadJpegMemory(nullptr, 0, 3), 0);
}

// expect is the image's pixels after setAlphaFrom: changed on success, the original bytes on
// refusal.
struct AlphaCase {
    const char* name;
    Image image;
    Image mask;
    bool ok;
    std::vector<uint8_t> expect;   // image pixels afterwards
};

// Builds an Image straight from its fields without decoding, so cases can pair any shape and
// channel count.
Image make(int w, int h, int c, std::vector<uint8_t> px)
{
    Image i;
    i.width = w;
    i.height = h;
    i.channels = c;
    i.pixels = std::move(px);
    return i;
}

TEST(ImageSetAlphaFrom, ShapesAndMaskChannels)
{
    const std::vector<uint8_t> rgba{1, 2, 3, 4, 5, 6, 7, 8};
    // The cases show the rules. The target needs 4 channels, and the mask needs the same width and
    // height: 1 x 2 against 2 x 1 fails although the pixel counts match. A 3-channel mask gives
    // its first channel, and a 0-width pair succeeds with nothing to copy.
    const AlphaCase cases[] = {
        {"grey mask", make(2, 1, 4, rgba), make(2, 1, 1, {90, 91}), true, {1, 2, 3, 90, 5, 6, 7, 91}},
        {"rgb mask takes red", make(2, 1, 4, rgba), make(2, 1, 3, {70, 0, 0, 71, 9, 9}), true,
         {1, 2, 3, 70, 5, 6, 7, 71}},
        {"other size", make(2, 1, 4, rgba), make(1, 2, 1, {90, 91}), false, rgba},
        {"three channels", make(2, 1, 3, {1, 2, 3, 4, 5, 6}), make(2, 1, 1, {90, 91}), false, {1, 2, 3, 4, 5, 6}},
        {"empty mask", make(2, 1, 4, rgba), Image{}, false, rgba},
        {"zero width", make(0, 1, 4, {}), make(0, 1, 1, {}), true, {}},
    };
    for (const AlphaCase& c : cases) {
        // Copied, because setAlphaFrom changes the image and the cases are const.
        Image image = c.image;
        EXPECT_EQ(image.setAlphaFrom(c.mask), c.ok) << c.name;
        EXPECT_EQ(image.pixels, c.expect) << c.name;
    }
}

} // namespace
