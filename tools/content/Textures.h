#pragma once

#include "tools/content/ImageWriter.h"

#include <cstdint>

// Procedural pictures for the materials of tracks, cars and objects. All
// are power-of-two sized and tile where a surface repeats them.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

Picture asphaltTexture();                  // road with edge lines and a dashed centre line
Picture yardTexture();                     // concrete slabs of industrial yards
Picture grassTexture(const Rgb& tint, uint32_t seed);
Picture concreteTexture(bool stripes);     // barrier walls; stripes: red and white band on top
Picture startLineTexture();
Picture kerbTexture();
Picture roadPaintTexture();                // white road markings
Picture metalTexture();                    // painted steel of poles and rails
Picture pitsTexture();                     // pit garages with roller doors
Picture tankTexture();                     // welded steel plates of storage tanks
Picture treeColourTexture();               // two kinds of tree side by side
Picture treeAlphaTexture();
Picture facadeTexture(const Rgb& wall, int style);
Picture roofTexture();
Picture roofTilesTexture();                // clay tiles of pitched roofs, 4 m a repeat
Picture fenceColourTexture();
Picture fenceAlphaTexture();
Picture hedgeTexture();
Picture paintTexture(const Rgb& paint, const Rgb& stripe);
Picture tyreTexture();
Picture trimTexture();                     // black plastic of bumpers
Picture glassTexture();
Picture lightsTexture();
Picture shadowAlphaTexture();
Picture coneTexture();
Picture barrelTexture();
Picture crateTexture();
Picture bricksPicture(int size);
Picture standTexture();                    // grandstand seats and crowd
Picture sunSprite();                       // one channel
Picture smokeSprite();                     // one channel
