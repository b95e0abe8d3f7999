#pragma once

struct CollisionWorld;
struct FixedStepTimer;

// A camera behind one car that follows its heading with a lag and pulls in
// before walls.
struct ChaseCamera {
    const float* followedHeading = nullptr;  // the body's heading
    const float* renderHeading = nullptr;    // the body's extrapolated heading
    const float* renderPosition = nullptr;   // the body's extrapolated (a, b)
    const FixedStepTimer* timer = nullptr;   // the race's physics timer
    float desiredDistance = 0.0f;
    float distance = 0.0f;
    float wallGap = 0.0f;
    float height = 0.0f;
    float pitch = 0.0f;                      // degrees
    float smoothedHeading = 0.0f;
    float yaw = 0.0f;
    const CollisionWorld* world = nullptr;

    // distance is left for the first frame update (or the countdown) to set.
    void init(float wantedDistance, float eyeHeight, float startHeading, float pitchDegrees,
              const float* committedHeading, const float* drawnHeading, const float* drawnPosition,
              const FixedStepTimer* stepTimer, const CollisionWorld* collisionWorld);
    // step: once per simulation step, smooths the heading toward the body's.
    // Otherwise once per frame: the yaw for drawing and the pull-in before walls.
    void update(bool step);
    // Replaces the modelview matrix with this camera's view.
    void apply() const;
};
