/*
 * Turns the window size and player count into the projection matrices and scissor rectangles of
 * the split-screen race views, and keeps frustum culling in step with the far plane.
 * readWindowGeometry fills the size, aspect and slopes first. buildProjections then bakes one
 * full-window matrix and one matrix per player view with glFrustum, and setPlayerView and
 * setFullScreenView only load those stored matrices. setViewDistance changes the far plane,
 * rebuilds the matrices and hands one shared culling record to the track octree, placed objects,
 * cars and ghosts.
 */
#include "race/Views.h"

#include "race/Game.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

ViewSlopes viewSlopes(int width, int height)
{
    ViewSlopes s;
    // A height of 0 gives an infinite or NaN aspect, and both are caught by the clamps below.
    s.aspect = float(width) / float(height);
    float g;
    // Written so that a NaN aspect also takes the narrow clamp.
    if (!(s.aspect >= 1.25f)) {
        s.aspect = 1.25f;
        // The two clamp constants equal 1.25 and 1.6 times the factor used in between, so g has no
        // jump at either edge. At aspect 1.6, slopeX is sqrt(0.588), about 0.767, and slopeY is
        // about 0.479.
        g = 0.45964742f;
    } else if (s.aspect > 1.6f) {
        s.aspect = 1.6f;
        g = 0.5883487f;
    } else {
        g = s.aspect * 0.36771792f;
    }
    s.slopeX = std::sqrt(g);
    s.slopeY = s.slopeX / s.aspect;
    return s;
}

ViewLayout viewLayout(int players, int view, int width, int height, float sx, float sy)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    ViewLayout l;
    // A single view fills the window with a frustum centred on the window.
    if (players <= 1) {
        l.scissor[2] = width;
        l.scissor[3] = height;
        l.left = -sx;
        l.right = sx;
        l.bottom = -sy;
        l.top = sy;
        return l;
    }
    const bool top = (view & 1) != 0;
    l.scissor[1] = top ? halfHeight : 0;
    l.scissor[3] = halfHeight;
    // A top view spans -3sy to sy over the full window height, which puts its axis three quarters
    // up, the centre of the upper half. A bottom view mirrors this.
    l.bottom = top ? -3.0f * sy : -sy;
    l.top = top ? sy : 3.0f * sy;
    if (players == 2) {
        l.scissor[2] = width;
        l.left = -2.0f * sx;
        l.right = 2.0f * sx;
        return l;
    }
    // Views map as 0 bottom-left, 1 top-left, 2 bottom-right and 3 top-right. A right view spans
    // -3sx to sx, centred on the right half.
    const bool right = view >= 2;
    l.scissor[0] = right ? halfWidth : 0;
    l.scissor[2] = halfWidth;
    l.left = right ? -3.0f * sx : -sx;
    l.right = right ? sx : 3.0f * sx;
    return l;
}

int clampViewDistance(int distance)
{
    return std::clamp(distance, 0, 10);
}

float farPlaneForDistance(int distance)
{
    // The integer division runs before the conversion: distance 5 gives 5 * 140 / 10 + 60 = 130, 0
    // gives 60 and 10 gives 200.
    return float(clampViewDistance(distance) * 140 / 10 + 60);
}

void Game::readWindowGeometry()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    windowWidth = viewport[2];
    windowHeight = viewport[3];
    halfWidth = windowWidth / 2;
    halfHeight = windowHeight / 2;
    const ViewSlopes s = viewSlopes(windowWidth, windowHeight);
    aspect = s.aspect;
    viewSlopeX = s.slopeX;
    viewSlopeY = s.slopeY;
    // The far plane is reset to 80 here whatever viewDistance holds. The stored projections only
    // change when buildProjections runs.
    nearPlane = 0.1f;
    farPlane = 80.0f;
}

FrustumParams Game::cullingParams() const
{
    // Every view's frustum is symmetric about its own axis, so one record
    // serves them all; two-player halves are twice as wide.
    const float widen = players == 2 ? 2.0f : 1.0f;
    FrustumParams p;
    // These are slopes at distance 1 with the near and far distances beside them, not the
    // near-plane extents that glFrustum takes.
    p.left = -widen * viewSlopeX;
    p.right = widen * viewSlopeX;
    p.bottom = -viewSlopeY;
    p.top = viewSlopeY;
    p.nearDistance = nearPlane;
    p.farDistance = farPlane;
    return p;
}

void Game::buildProjections()
{
    const float sx = nearPlane * viewSlopeX;
    const float sy = nearPlane * viewSlopeY;
    // The push and pop keep the caller's projection matrix, which the glLoadIdentity in build
    // would otherwise wipe out.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    const auto build = [&](Matrix4& out, const ViewLayout& l) {
        glLoadIdentity();
        glFrustum(l.left, l.right, l.bottom, l.top, nearPlane, farPlane);
        glGetFloatv(GL_PROJECTION_MATRIX, out.m);
    };
    build(fullProjection, viewLayout(1, 0, windowWidth, windowHeight, sx, sy));
    // Entries a layout does not use keep what they held.
    const int count = players == 1 ? 1 : players == 2 ? 2 : 4;
    for (int view = 0; view < count; ++view)
        build(playerProjections[view], viewLayout(players, view, windowWidth, windowHeight, sx, sy));
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void Game::setPlayerView(int view)
{
    // The clamp keeps the index inside playerProjections.
    view = std::clamp(view, 0, 3);
    if (players > 1) {
        // Only the scissor is read here, so the slopes are passed as zero.
        const ViewLayout l = viewLayout(players, view, windowWidth, windowHeight, 0.0f, 0.0f);
        glEnable(GL_SCISSOR_TEST);
        glScissor(l.scissor[0], l.scissor[1], l.scissor[2], l.scissor[3]);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(playerProjections[view].m);
    glMatrixMode(GL_MODELVIEW);
}

void Game::setFullScreenView()
{
    // Turns off the scissor test that setPlayerView leaves on in split screen.
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(fullProjection.m);
    glMatrixMode(GL_MODELVIEW);
}

void Game::setViewDistance(int distance)
{
    // farPlane must be set before buildProjections and cullingParams, since both read it.
    viewDistance = clampViewDistance(distance);
    farPlane = farPlaneForDistance(viewDistance);
    buildProjections();
    const FrustumParams params = cullingParams();
    if (trackOctree)
        trackOctree->set(params);
    for (PlacedObject& object : placedObjects)
        if (object.renderer)
            object.renderer->frustum.set(params);
    for (int p = 0; p < players && p < int(carRenderers.size()); ++p)
        carRenderers[p].frustum.set(params);
    if (ghostEnabled)
        for (ModelRenderer& ghost : ghostRenderers)
            ghost.frustum.set(params);
}
