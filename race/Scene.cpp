#include "race/Game.h"

#include "graphics/GlGlobals.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double degreesPerRadian = 57.29577951308232;

// Sprite corners in texture space, turned by a puff's sprite number.
const float spriteCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// Reused by every smoke pass, so after the first frames it allocates nothing.
std::vector<float> smokePositions;
std::vector<float> smokeColours;
std::vector<float> smokeTexCoords;

Matrix4 currentModelview()
{
    Matrix4 m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
    return m;
}

void place(float a, float b, float heading)
{
    glTranslatef(b, 0.0f, a);
    glRotatef(float(heading * degreesPerRadian), 0.0f, 1.0f, 0.0f);
}

void place(const RigidBody& body)
{
    place(body.renderPosition.a, body.renderPosition.b, body.renderHeading);
}

// Shadow decals then the opaque pass, culled by the renderer's sphere.
void drawPlaced(ModelRenderer& renderer, float a, float b, float heading)
{
    glPushMatrix();
    place(a, b, heading);
    renderer.updateVisibility(currentModelview());
    renderer.drawShadowDecals();
    renderer.drawOpaque();
    glPopMatrix();
}

// The reflections' texture matrix: the environment turned back by the
// view's rotation, so the cube map stays fixed in the world.
void loadReflectionMatrix(const Matrix4& environment, const Matrix4& inverseSkyView)
{
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(environment.m);
    glMultMatrixf(inverseSkyView.m);
    glMatrixMode(GL_MODELVIEW);
}

void resetTextureMatrix()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// Writes depth 0 on every pixel whose column plus row is odd, so what is
// drawn next with GL_LESS shows on the other half only.
void drawCheckerDepthMask()
{
    glDepthRange(0.0, 0.0);
    glEnable(GL_ALPHA_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, checkerTexture);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The checker's alpha alone must decide the alpha test, whatever colour
    // the smoke pass left behind.
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // One texel per pixel at any window width.
    const float w = float(viewportWidth) / 16.0f;
    const float h = float(viewportHeight) / 16.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(w, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(w, h);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, h);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glEnable(GL_LIGHTING);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_ALPHA_TEST);
    glDepthRange(0.0, 1.0);
}

// The ghost of the best lap, screen-doored over half of each pixel's samples
// or half of the pixels.
void drawGhost(Game& game, const Matrix4& inverseSkyView)
{
    const int32_t lapsReached = game.standings[0].lapsReached;
    if (!game.ghostEnabled || !(game.ghostCar != 0 || game.recordAvailable != 0) || lapsReached < 1 ||
        lapsReached > game.laps)
        return;

    const bool coverage = antialiasingSetting != 0 && sampleCoverageARB;
    if (coverage) {
        sampleCoverageARB(0.5f, GL_FALSE);
        glEnable(GL_SAMPLE_COVERAGE_ARB);
    } else {
        drawCheckerDepthMask();
    }

    const LapRecord* record = game.lapRecord.get();
    const int32_t samples = record && record->samples ? std::min(record->count, record->capacity) : 0;
    const float clock = game.ghostClock * 10.0f;
    const int32_t k = clock >= 0.0f && clock < 1.0e9f ? int32_t(clock) : -1;
    const size_t ghost = size_t(game.ghostCar);
    if (k >= 0 && k + 1 < samples && ghost < game.ghostRenderers.size()) {
        const float f = clock - float(k);
        const GhostSample& s0 = record->samples[k];
        const GhostSample& s1 = record->samples[k + 1];
        const float a = (1.0f - f) * s0.a + f * s1.a;
        const float b = (1.0f - f) * s0.b + f * s1.b;
        const float heading = (1.0f - f) * s0.heading + f * s1.heading;

        // The set-up leaves the last position at (0, 0): the first frame
        // only takes the start, so the wheels do not spin up from the origin.
        const float* last = game.ghostLastPosition;
        if (last[0] != 0.0f || last[1] != 0.0f)
            game.ghostWheelRoll += (a - last[0]) * std::cos(heading) + (b - last[1]) * std::sin(heading);
        game.ghostLastPosition[0] = a;
        game.ghostLastPosition[1] = b;

        ModelRenderer& renderer = game.ghostRenderers[ghost];
        drawPlaced(renderer, a, b, heading);
        loadReflectionMatrix(game.environmentMatrix, inverseSkyView);
        glPushMatrix();
        place(a, b, heading);
        renderer.drawReflections();
        glPopMatrix();
        resetTextureMatrix();
    }

    if (coverage)
        glDisable(GL_SAMPLE_COVERAGE_ARB);
}

}  // namespace

void Game::drawScene()
{
    const Matrix4 view = currentModelview();
    glLightfv(GL_LIGHT0, GL_POSITION, lightDirection);

    if (trackRenderer) {
        trackRenderer->updateVisibility(view);
        trackRenderer->drawOpaque();
    }

    // The dome turns with the view but stays centred on the eye, at the far
    // depth, so it fills only what the track left uncovered.
    Matrix4 skyView = view;
    skyView.m[12] = skyView.m[13] = skyView.m[14] = 0.0f;
    glPushMatrix();
    glLoadMatrixf(skyView.m);
    glRotatef(skyYaw, 0.0f, 1.0f, 0.0f);
    glDisable(GL_LIGHTING);
    glDepthRange(1.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    glColor3f(1.0f, 1.0f, 1.0f);
    skyDome.draw();
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);
    glEnable(GL_LIGHTING);
    glPopMatrix();

    if (trackRenderer)
        trackRenderer->drawBlended();

    for (PlacedObject& object : placedObjects)
        if (object.body && object.renderer)
            drawPlaced(*object.renderer, object.body->renderPosition.a, object.body->renderPosition.b,
                       object.body->renderHeading);

    const int cars = std::min({players, int(carBodies.size()), int(carRenderers.size())});
    for (int i = 0; i < cars; ++i) {
        const RigidBody& body = carBodies[i];
        drawPlaced(carRenderers[i], body.renderPosition.a, body.renderPosition.b, body.renderHeading);
    }

    // S is a rotation, so its inverse exists.
    Matrix4 inverseSkyView;
    invertMatrix4(inverseSkyView, skyView);
    loadReflectionMatrix(environmentMatrix, inverseSkyView);
    for (int i = 0; i < cars; ++i) {
        glPushMatrix();
        place(carBodies[i]);
        carRenderers[i].drawReflections();
        glPopMatrix();
    }
    resetTextureMatrix();

    if (players > 0) {
        float colour[3];
        for (int c = 0; c < 3; ++c) {
            const float sum = ambient[c] + diffuse[c];
            colour[c] = sum > 1.0f ? 0.6f : sum * 0.6f;
        }
        smokePositions.clear();
        smokeColours.clear();
        smokeTexCoords.clear();
        const int smokers = std::min(cars, int(smoke.size()));
        for (int i = 0; i < smokers; ++i) {
            const ModelRenderer& renderer = carRenderers[i];
            if (renderer.hasBounds && !renderer.visible)
                continue;
            // Puffs are offsets from the car's position in world orientation.
            glPushMatrix();
            glTranslatef(carBodies[i].renderPosition.b, 0.0f, carBodies[i].renderPosition.a);
            const Matrix4 m = currentModelview();
            glPopMatrix();
            for (const Particle& puff : smoke[i].particles) {
                const float* x = puff.position;
                const float e[3] = {m.m[0] * x[0] + m.m[4] * x[1] + m.m[8] * x[2] + m.m[12],
                                    m.m[1] * x[0] + m.m[5] * x[1] + m.m[9] * x[2] + m.m[13],
                                    m.m[2] * x[0] + m.m[6] * x[1] + m.m[10] * x[2] + m.m[14]};
                const float s = puff.size;
                const float corners[4][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
                for (int k = 0; k < 4; ++k) {
                    smokePositions.insert(smokePositions.end(), {e[0] + corners[k][0], e[1] + corners[k][1], e[2]});
                    smokeColours.insert(smokeColours.end(), {colour[0], colour[1], colour[2], puff.life});
                    const float* t = spriteCorners[(k + (puff.sprite & 3)) & 3];
                    smokeTexCoords.insert(smokeTexCoords.end(), {t[0], t[1]});
                }
            }
        }
        if (!smokePositions.empty() && !smokeColours.empty() && !smokeTexCoords.empty()) {
            glDisable(GL_LIGHTING);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, smokeTexture);
            glDepthMask(GL_FALSE);
            glPushMatrix();
            glLoadIdentity();
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, smokePositions.data());
            glColorPointer(4, GL_FLOAT, 0, smokeColours.data());
            glTexCoordPointer(2, GL_FLOAT, 0, smokeTexCoords.data());
            glDrawArrays(GL_QUADS, 0, GLsizei(smokePositions.size() / 3));
            glDisableClientState(GL_VERTEX_ARRAY);
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glPopMatrix();
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glEnable(GL_LIGHTING);
        }
    }

    drawGhost(*this, inverseSkyView);
}
