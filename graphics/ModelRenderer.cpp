/*
 * Draws a bound Mesh with its MaterialSet in separate passes: opaque, blended, shadow decals and
 * reflections. Drawing goes through either an Octree's per-node index lists or the mesh groups.
 * bind stores three pointers, computeBounds builds a bounding sphere and sets the frustum, and
 * updateVisibility culls the octree or sets visible. The passes check visible only when hasBounds
 * is set. Each pass walks materials in index order and moves a cursor through runs of consecutive
 * groups of that material, so group-based drawing expects groups sorted by material. Every pass
 * disables again the client arrays it enabled.
 */
#include "graphics/ModelRenderer.h"

#include "graphics/GlGlobals.h"
#include "graphics/MaterialSet.h"
#include "graphics/Mesh.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace {

// Groups of the collision outline ("bound") are never drawn.
constexpr uint32_t outlinePart = 1;

GLenum alphaCoverageChoice()
{
    // With antialiasing on, alpha cutouts use multisample coverage instead of the alpha test.
    // Enable and disable both call this, so they pick the same state.
    return antialiasingSetting != 0 ? GL_SAMPLE_ALPHA_TO_COVERAGE : GL_ALPHA_TEST;
}

void drawIndices(const uint16_t* indices, size_t count)
{
    // Empty groups or lists issue no draw call.
    if (count > 0)
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_SHORT, indices);
}

void drawGroup(const MeshGroup& g)
{
    drawIndices(g.indices.data(), std::min<size_t>(g.indexCount, g.indices.size()));
}

// The run of groups at the cursor whose material is j: [cursor, end).
size_t runEnd(const Mesh& mesh, size_t cursor, uint32_t j)
{
    // For groups with materials 0,0,2, j=0 gives [0,2). j=1 gives an empty run at 2, and j=2 gives
    // [2,3). A group out of material order stops every later run at its position.
    const size_t groups = std::min<size_t>(mesh.groupCount, mesh.groups.size());
    while (cursor < groups && mesh.groups[cursor].material == j)
        ++cursor;
    return cursor;
}

// Lit passes shade either by the pre-lit vertex colours (lighting off) or by
// OpenGL lighting with the normals; a flat-coloured material switches that off.
struct Shading {
    // Taken from the material set: true means pre-lit colours replace OpenGL lighting.
    bool vertexColours;

    void enableArrays(const Mesh& mesh, const MaterialSet& set) const
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        if (vertexColours) {
            glDisable(GL_LIGHTING);
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, set.frontColours.data());
        } else {
            glEnable(GL_LIGHTING);
            glEnableClientState(GL_NORMAL_ARRAY);
        }
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
        // The normal pointer is set even when the normal array stays disabled.
        glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
        glTexCoordPointer(2, GL_FLOAT, 0, mesh.texCoords.data());
    }
    void disableArrays() const
    {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(vertexColours ? GL_COLOR_ARRAY : GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    void off() const
    {
        if (vertexColours)
            glDisableClientState(GL_COLOR_ARRAY);
        else
            glDisable(GL_LIGHTING);
    }
    void on() const
    {
        if (vertexColours)
            glEnableClientState(GL_COLOR_ARRAY);
        else
            glEnable(GL_LIGHTING);
    }
};

// Material j's list of every node of the last cull, nearest first.
void drawOctreeLists(const Octree* octree, uint32_t j)
{
    if (!octree)
        return;
    // Only the first drawCount entries come from the last cull, nearest node first.
    for (uint32_t n = 0; n < octree->drawCount && n < octree->drawList.size(); ++n) {
        const OctreeNode* node = octree->drawList[n];
        if (node && j < node->lists.size()) {
            const IndexList& list = node->lists[j];
            drawIndices(list.indices.data(), std::min<size_t>(list.count, list.indices.size()));
        }
    }
}

} // namespace

void ModelRenderer::bind(Mesh* meshToDraw, MaterialSet* materials, Octree* tree)
{
    mesh = meshToDraw;
    materialSet = materials;
    octree = tree;
}

void ModelRenderer::computeBounds(const FrustumParams& params, const Mesh& model)
{
    bounds.radius = 0.0f;
    hasBounds = 0;
    // With no groups hasBounds stays 0, and the passes then ignore visible and always draw.
    if (model.groupCount == 0)
        return;
    bool found = false;
    Float3 lo{}, hi{};
    for (const MeshGroup& g : model.groups) {
        if (g.part == outlinePart)
            continue;
        // A part with no pivot uses a zero pivot, so positions are taken as already in model
        // space.
        const Float3 pivot = g.part < model.pivots.size() ? model.pivots[g.part] : Float3{};
        const size_t count = std::min<size_t>(g.indexCount, g.indices.size());
        for (size_t i = 0; i < count; ++i) {
            if (g.indices[i] >= model.positions.size())
                continue;
            const Float3& v = model.positions[g.indices[i]];
            const Float3 p{v.x + pivot.x, v.y + pivot.y, v.z + pivot.z};
            if (!found) {
                // The first point seeds the box so it does not start at the origin.
                lo = hi = p;
                found = true;
            }
            lo = Float3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = Float3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    if (!found)
        return;
    hasBounds = 1;
    bounds.centre = Float3{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    const float dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    // A sphere around the box: lo (0,0,0) and hi (2,2,1) give centre (1,1,0.5) and radius 0.5·3 =
    // 1.5.
    bounds.radius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
    bounds.owner = &frustum;
    frustum.set(params);
}

void ModelRenderer::updateVisibility(const Matrix4& modelview)
{
    if (octree) {
        // With an octree, visible is not updated; culling decides which nodes' lists are drawn.
        octree->cull(modelview);
    } else if (hasBounds) {
        bounds.owner = &frustum;   // the renderer may have moved since computeBounds
        visible = bounds.testFrustum(modelview) != 0 ? 1 : 0;
    }
}

void ModelRenderer::drawOpaque()
{
    // visible only gates drawing after computeBounds found bounds.
    if ((hasBounds && !visible) || !mesh || !materialSet)
        return;
    const bool vertexColours = materialSet->hasVertexColours != 0;
    const Shading shading{vertexColours};
    shading.enableArrays(*mesh, *materialSet);

    size_t cursor = 0;
    for (uint32_t j = 0; j < materialSet->materials.size(); ++j) {
        const Material& m = materialSet->materials[j];
        glBindTexture(GL_TEXTURE_2D, m.texture);
        if (m.alphaTest)
            glEnable(alphaCoverageChoice());
        if (!m.lighting) {
            shading.off();
            glColor4fv(m.colour);
        }
        // Only lit materials use two-sided lighting. With vertex colours, back faces get their own
        // draw with the back colours further down.
        if (m.bothSides && !vertexColours) {
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
            glDisable(GL_CULL_FACE);
        }

        const size_t end = runEnd(*mesh, cursor, j);
        // This path draws the octree's prepared lists for material j. Part transforms are not
        // applied here.
        if (octree) {
            if (m.mode == MaterialMode::Opaque)
                drawOctreeLists(octree, j);
        } else if (m.mode == MaterialMode::Opaque) {
            for (size_t g = cursor; g < end; ++g) {
                const MeshGroup& group = mesh->groups[g];
                if (group.part == outlinePart)
                    continue;
                if (!partTransforms) {
                    drawGroup(group);
                    continue;
                }
                glPushMatrix();
                const PartTransforms& t = *partTransforms;
                // Only parts in [firstPart, endPart) that have a matrix get one. Push and pop keep
                // each group's transform from reaching the next.
                if (group.part >= t.firstPart && group.part < t.endPart && group.part - t.firstPart < t.matrices.size())
                    glMultMatrixf(t.matrices[group.part - t.firstPart].m);
                drawGroup(group);
                glPopMatrix();
            }
        } else if (m.mode == MaterialMode::BlackBackFaces) {
            // Draws the run normally, then again in black with the front face flipped to
            // clockwise. With face culling on, the second draw shows the other side of each
            // triangle in black.
            for (size_t g = cursor; g < end; ++g)
                drawGroup(mesh->groups[g]);
            shading.off();
            glFrontFace(GL_CW);
            glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
            for (size_t g = cursor; g < end; ++g)
                drawGroup(mesh->groups[g]);
            glFrontFace(GL_CCW);
            shading.on();
        }
        // The cursor moves past this material's run in every mode, so the next material starts
        // after it.
        cursor = end;

        if (m.bothSides) {
            if (!vertexColours) {
                glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
                glEnable(GL_CULL_FACE);
            } else {
                // With vertex colours, the flipped front face and the back-colour array colour the
                // reverse sides. This draw uses only the octree lists and does nothing without an
                // octree.
                glFrontFace(GL_CW);
                glColorPointer(4, GL_FLOAT, 0, materialSet->backColours.data());
                drawOctreeLists(octree, j);
                glColorPointer(4, GL_FLOAT, 0, materialSet->frontColours.data());
                glFrontFace(GL_CCW);
            }
        }
        if (m.alphaTest)
            glDisable(alphaCoverageChoice());
        // Lighting or the colour array is restored only after the both-sides draw, which needs the
        // array.
        if (!m.lighting)
            shading.on();
    }

    shading.disableArrays();
}

void ModelRenderer::drawBlended()
{
    if ((hasBounds && !visible) || !mesh || !materialSet)
        return;
    const Shading shading{materialSet->hasVertexColours != 0};
    shading.enableArrays(*mesh, *materialSet);
    glEnable(GL_BLEND);
    // Standard alpha blending for every material of this pass.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    for (uint32_t j = 0; j < materialSet->materials.size(); ++j) {
        const Material& m = materialSet->materials[j];
        glBindTexture(GL_TEXTURE_2D, m.texture);
        if (!m.lighting) {
            shading.off();
            glColor4fv(m.colour);
        }
        // Blended materials are drawn only from the octree's lists. Without an octree this pass
        // draws nothing.
        if (m.mode == MaterialMode::Blended)
            drawOctreeLists(octree, j);
        if (!m.lighting)
            shading.on();
    }

    glDisable(GL_BLEND);
    shading.disableArrays();
}

void ModelRenderer::drawShadowDecals()
{
    if ((hasBounds && !visible) || !mesh || !materialSet)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh->positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, mesh->texCoords.data());

    size_t cursor = 0;
    for (uint32_t j = 0; j < materialSet->materials.size(); ++j) {
        const Material& m = materialSet->materials[j];
        glBindTexture(GL_TEXTURE_2D, m.texture);
        const size_t end = runEnd(*mesh, cursor, j);
        if (m.mode == MaterialMode::ShadowDecal) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            // The depth offset and the disabled depth writes below let the decal draw over the
            // surface it lies on without hiding what is drawn later.
            glPolygonOffset(-6.0f, 8.0f);
            glDisable(GL_LIGHTING);
            glDisable(alphaCoverageChoice());
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            // A 70% opaque black tint darkens what lies beneath.
            glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
            for (size_t g = cursor; g < end; ++g)
                if (mesh->groups[g].part != outlinePart)
                    drawGroup(mesh->groups[g]);
            glDisable(GL_BLEND);
            glDisable(GL_POLYGON_OFFSET_FILL);
            // Lighting is switched back on afterwards whatever its state was before this pass.
            glEnable(GL_LIGHTING);
            glDepthMask(GL_TRUE);
        }
        cursor = end;
    }

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void ModelRenderer::drawReflections()
{
    if ((hasBounds && !visible) || !mesh || !materialSet)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh->positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh->normals.data());

    size_t cursor = 0;
    for (uint32_t j = 0; j < materialSet->materials.size(); ++j) {
        const Material& m = materialSet->materials[j];
        const size_t end = runEnd(*mesh, cursor, j);
        if (m.mode == MaterialMode::BlackBackFaces) {
            // Darkens the surface drawn by the opaque pass at the same depth,
            // so the depth test must accept equal depths.
            glDisable(GL_LIGHTING);
            glDisable(GL_TEXTURE_2D);
            glDisable(alphaCoverageChoice());
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthFunc(GL_LEQUAL);
            // A 60% opaque black overlay on the same run of groups.
            glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
            for (size_t g = cursor; g < end; ++g)
                if (mesh->groups[g].part != outlinePart)
                    drawGroup(mesh->groups[g]);
            glDepthFunc(GL_LESS);
            glDisable(GL_BLEND);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_LIGHTING);
        }
        if (m.envMap) {
            // Additive blending adds 0.3 of the cube-map colour. GL_EQUAL limits it to pixels
            // where this surface is the one already drawn at that depth.
            glColor4f(0.3f, 0.3f, 0.3f, 1.0f);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glDisable(GL_LIGHTING);
            glDisable(GL_TEXTURE_2D);
            glEnable(GL_TEXTURE_CUBE_MAP);
            glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMapTexture);
            glDepthFunc(GL_EQUAL);
            // Reflection-map coordinates come from the normals, which is why this pass enables the
            // normal array.
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
            glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glEnable(GL_TEXTURE_GEN_R);
            for (size_t g = cursor; g < end; ++g)
                if (mesh->groups[g].part != outlinePart)
                    drawGroup(mesh->groups[g]);
            glDepthFunc(GL_LESS);
            glEnable(GL_TEXTURE_2D);
            // The cube map is unbound and disabled so that later 2D texturing is unaffected.
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            glDisable(GL_TEXTURE_CUBE_MAP);
            glEnable(GL_LIGHTING);
            glDisable(GL_BLEND);
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
        }
        cursor = end;
    }

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}
