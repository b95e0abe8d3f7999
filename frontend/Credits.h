#pragma once

#include "graphics/Image.h"

#include <cstdint>

const int creditsSize = 1024;

// The 1024 x 1024 RGB credits picture: overlay pixels of exactly (255, 0, 0)
// show the photo, all others show themselves; smaller sources repeat their
// last column and row; an empty source gives black.
Image composeCredits(const Image& photo, const Image& overlay);

// Reads "credits1.jpg" and "credits1_mask.png" from the data files, composes
// them and uploads the picture without mipmaps, clamped to its edges. Returns
// the GL texture name, 0 when no texture could be made.
uint32_t makeCreditsTexture();
