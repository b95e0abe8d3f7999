// Under a real OpenGL context every generated material gets its texture,
// every paint of every car included, and the sky pictures and sprites make
// their textures.

#include "tests/content/ContentArchive.h"

#include "app/GlState.h"
#include "graphics/MaterialSet.h"
#include "graphics/SkyDome.h"
#include "graphics/Texture.h"
#include "tests/support/GlWindow.h"

using namespace content;

namespace {

// Materials that name a texture file but ended up without a texture.
std::vector<std::string> untextured(Mesh& mesh, bool prelit)
{
    const float ambient[3] = {0.4f, 0.4f, 0.4f}, diffuse[3] = {0.7f, 0.7f, 0.7f};
    const Float3 light{0.0f, 0.8f, 0.6f};
    MaterialSet set;
    if (prelit)
        set.load(&mesh, ambient, diffuse, &light);
    else
        set.load(&mesh);
    std::vector<std::string> missing;
    for (uint32_t k = 0; k < set.count; ++k) {
        const Material& m = set.materials[k];
        if ((!m.textureFile.empty() || !m.alphaFile.empty()) && m.texture == 0)
            missing.push_back(mesh.materialNames[k]);
    }
    return missing;
}

TEST(ContentTextures, EveryMaterialOfEveryModelAndPaintGetsItsTexture)
{
    GlWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    ASSERT_TRUE(useGameArchive());
    haveGl14 = true;  // mipmapped materials take the automatic mipmap path
    for (const MapLine& m : mapLines()) {
        Mesh track = loadMesh(m.model, kTrackParts);
        EXPECT_EQ(untextured(track, true), std::vector<std::string>{}) << m.model;
    }
    for (const std::string& model : objectModels()) {
        Mesh object = loadMesh(model, kObjectParts);
        EXPECT_EQ(untextured(object, false), std::vector<std::string>{}) << model;
    }
    for (const CarLine& c : carLines()) {
        int perRow = 0;
        const std::vector<PaintRow> rows = paintRows(c.paints, &perRow);
        ASSERT_FALSE(rows.empty());
        for (const PaintRow& row : rows) {
            // Each paint loads its own materials in place of row 0's.
            Mesh car = loadMesh(c.model, kCarParts);
            for (std::string& name : car.materialNames)
                for (size_t k = 1; k < row.names.size(); ++k)
                    if (name == rows[0].names[k])
                        name = row.names[k];
            EXPECT_EQ(untextured(car, false), std::vector<std::string>{}) << c.model << " " << row.names[0];
        }
    }
    for (const SkyLine& s : skyLines()) {
        const Image sky = loadImage(s.sky, 3);
        const GLuint skyTexture = makeTexture(sky, false);
        const GLuint cube = makeCubeMap(loadImage(s.environment, 3));
        EXPECT_NE(skyTexture, 0u) << s.sky;
        EXPECT_NE(cube, 0u) << s.environment;
        glDeleteTextures(1, &skyTexture);
        glDeleteTextures(1, &cube);
    }
    for (const char* sprite : {"skysun.png", "smokea.png"}) {
        const GLuint texture = makeAlphaTexture(loadImage(sprite, 1), false);
        EXPECT_NE(texture, 0u) << sprite;
        glDeleteTextures(1, &texture);
    }
}

} // namespace
