#pragma once

#include <string>

// Contents of one .3mt material file.
struct MaterialFile {
    enum Mode { Opaque = 0, BlackBackFaces = 1, Blended = 2, ShadowDecal = 3 };

    std::string flags = "lighting mipmap";  // words of the first line
    std::string texture;                    // colour texture file, "" for none
    std::string alpha;                      // alpha texture file, "" for none
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Mode mode = Opaque;

    // Writes dir/name.3mt; false (after a line on stderr) when it cannot.
    bool write(const std::string& dir, const std::string& name) const;
};
