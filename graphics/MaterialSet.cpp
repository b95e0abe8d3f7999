/*
 * Loads one Material per mesh material name and can precompute lit per-vertex colours for front
 * and back faces. It then creates textures, sharing one texture among materials with the same
 * files and mipmap flag. release deletes each distinct texture once. load calls it first, and so
 * does the destructor, so a set never leaks the textures of the previous mesh. The mesh pointer is
 * kept for reference and is cleared by release.
 */
#include "graphics/MaterialSet.h"

#include "graphics/GlGlobals.h"
#include "core/StringUtil.h"
#include "graphics/Image.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"

#include <algorithm>

namespace {

// A file that cannot be read decodes to an empty image.
void decodeFile(const std::string& name, int mode, Image& image)
{
    image = readImageFile(name.c_str(), endsWith(name.c_str(), ".jpg"), mode);
}

// Sharpens the tree mask's edges, which alpha-to-coverage would blur.
void boostContrast(Image& image)
{
    for (uint8_t& v : image.pixels) {
        // Stretches values away from mid-grey by a factor of 1.4. For example, 255 gives 306,
        // clamped to 255; 128 stays 128; 64 becomes 38.
        const float boosted = float(((double(v) / 255.0 - 0.5) * 1.4 + 0.5) * 255.0);
        v = boosted > 255.0f ? 255 : boosted < 0.0f ? 0 : uint8_t(boosted);
    }
}

float clamp01(double v)
{
    return float(std::min(std::max(v, 0.0), 1.0));
}

} // namespace

MaterialSet::~MaterialSet()
{
    release();
}

void MaterialSet::load(Mesh* meshToLoad, const float* ambient, const float* diffuse, const Float3* lightDirection)
{
    release();
    mesh = meshToLoad;
    if (!mesh)
        return;
    count = mesh->materialCount;
    materials.assign(count, Material{});

    for (uint32_t j = 0; j < count; ++j) {
        // Materials with no name, or past the end of the names list, get the defaults from an
        // empty path.
        const std::string& name = j < mesh->materialNames.size() ? mesh->materialNames[j] : std::string();
        if (name.empty()) {
            materials[j].load("");
        } else {
            char path[256];
            joinStrings(path, name.c_str(), ".3mt", sizeof path);
            materials[j].load(path);
        }
    }

    if (ambient && diffuse && lightDirection) {
        hasVertexColours = 1;
        // Capped at the number of normals, so a mesh with fewer normals than vertices is never
        // read past its normals.
        const size_t vertices = std::min<size_t>(mesh->vertexCount, mesh->normals.size());
        frontColours.assign(vertices * 4, 1.0f);
        backColours.assign(vertices * 4, 1.0f);
        const Float3& l = *lightDirection;
        for (size_t v = 0; v < vertices; ++v) {
            const Float3& n = mesh->normals[v];
            // t is the dot product of the light direction and the normal. The back colour uses -t,
            // so a face lit from behind gets its diffuse term on the back side. For example, t =
            // 0.5, diffuse 0.8 and ambient 0.2 give 0.6 in front and 0.2 behind. Alpha stays at 1.
            const double t = double(l.x) * n.x + double(l.y) * n.y + double(l.z) * n.z;
            for (int i = 0; i < 3; ++i) {
                frontColours[v * 4 + size_t(i)] = clamp01(std::max(t * diffuse[i], 0.0) + ambient[i]);
                backColours[v * 4 + size_t(i)] = clamp01(std::max(-t * diffuse[i], 0.0) + ambient[i]);
            }
        }
    }

    for (uint32_t j = 0; j < count; ++j) {
        Material& m = materials[j];
        bool shared = false;
        // Only earlier materials are searched, so the first material with a given file pair and
        // mipmap flag creates the texture and later ones reuse its name.
        for (uint32_t k = 0; k < j && !shared; ++k) {
            const Material& earlier = materials[k];
            if (earlier.textureFile == m.textureFile && earlier.alphaFile == m.alphaFile && earlier.mipmap == m.mipmap) {
                m.texture = earlier.texture;
                shared = true;
            }
        }
        if (shared)
            continue;

        Image colourImage;
        Image alphaImage;
        if (!m.textureFile.empty() && !m.alphaFile.empty()) {
            decodeFile(m.textureFile, 4, colourImage);
            decodeFile(m.alphaFile, 1, alphaImage);
            bool mipmaps = m.mipmap != 0;
            // This one mask gets sharper edges and forced mipmaps when antialiasing is on.
            if (!endsWith(m.alphaFile.c_str(), ".jpg") && antialiasingSetting != 0 && m.alphaFile == "trees0a.png") {
                boostContrast(alphaImage);
                mipmaps = true;
            }
            // When the mask is missing or differs in size, this changes nothing, and the texture
            // stays opaque because the mode-4 decode filled alpha with 255.
            colourImage.setAlphaFrom(alphaImage);
            m.texture = makeTexture(colourImage, mipmaps);
        } else if (!m.textureFile.empty()) {
            decodeFile(m.textureFile, 3, colourImage);
            m.texture = makeTexture(colourImage, m.mipmap != 0);
        } else if (!m.alphaFile.empty()) {
            decodeFile(m.alphaFile, 1, alphaImage);
            m.texture = makeAlphaTexture(alphaImage, m.mipmap != 0);
        }
    }
}

void MaterialSet::release()
{
    // Shared textures appear in several materials, so collecting distinct names first lets each
    // texture be deleted once.
    std::vector<GLuint> names;
    for (const Material& m : materials)
        if (m.texture != 0 && std::find(names.begin(), names.end(), m.texture) == names.end())
            names.push_back(m.texture);
    if (!names.empty())
        glDeleteTextures(GLsizei(names.size()), names.data());
    materials.clear();
    frontColours.clear();
    backColours.clear();
    count = 0;
    hasVertexColours = 0;
    mesh = nullptr;
}
