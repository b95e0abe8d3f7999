#pragma once

// Window-shape rules of the race views, free of any GL state.

// The field of view of a window: aspect clamped to 1.25 .. 1.6 and the
// frustum's half extents at distance 1.
struct ViewSlopes {
    float aspect = 0.0f;
    float slopeX = 0.0f;
    float slopeY = 0.0f;
};

ViewSlopes viewSlopes(int width, int height);

// Where one player's view sits: its scissor rectangle (x, y, width, height,
// y from the window's bottom edge) and the glFrustum extents at the near
// plane, which span the whole window but are centred on the view.
struct ViewLayout {
    int scissor[4] = {};
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

// players 0 or 1 give the whole window. sx and sy are the near plane times
// the slopes.
ViewLayout viewLayout(int players, int view, int width, int height, float sx, float sy);

// The far plane of a view distance, clamped to 0 .. 10 first.
int clampViewDistance(int distance);
float farPlaneForDistance(int distance);
