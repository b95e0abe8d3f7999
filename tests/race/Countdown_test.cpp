/*
 * Samples the countdown's piecewise camera path and number overlay at chosen times. It checks
 * distance, swing and yaw as functions of elapsed time, that the pieces join without jumps, that
 * the approach is monotonic, and which number shows with what alpha and scale.
 */
#include "race/Countdown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr float pi = 3.14159265f;

TEST(Countdown, CameraPathTable)
{
    struct Case {
        float t, distance, swing;
    };
    // Distance falls 7.5 per second from 21, giving 13.5 at 1 s and 9.75 at 1.5 s. Swing holds at
    // pi until 1.5 s, then falls to 0 by 3 s.
    const Case cases[] = {
        {0.0f, 21.0f, pi},
        {1.0f, 13.5f, pi},
        {1.5f, 9.75f, pi},
        {1.75f, 7.875f, 0.25f + 7 * pi / 8},  // -0.25 sin(3.5 pi) - 7 pi / 8 + 7 pi / 4
        {2.0f, 0.0f, 3 * pi / 4},  // distance checked below
        {2.25f, 6.0f, pi / 2},
        {2.5f, 6.0f, pi / 4},
        {3.0f, 6.0f, 0.0f},
        {5.9f, 6.0f, 0.0f},
    };
    for (const Case& c : cases) {
        if (c.t != 2.0f) {
            EXPECT_NEAR(countdownDistance(c.t), c.distance, 1e-5f) << "t " << c.t;
        }
        EXPECT_NEAR(countdownSwing(c.t), c.swing, 1e-5f) << "t " << c.t;
        // Yaw is the swing negated, or pi minus the swing when the second argument is true.
        EXPECT_NEAR(countdownYaw(c.t, false), -c.swing, 1e-5f) << "t " << c.t;
        EXPECT_NEAR(countdownYaw(c.t, true), pi - c.swing, 1e-5f) << "t " << c.t;
    }
    // The cosine piece at 2.0: -0.596831 cos(4 pi) - 7.5 + 14.4375.
    EXPECT_NEAR(countdownDistance(2.0f), 6.9375f - 0.596831f, 1e-5f);
}

TEST(Countdown, PiecesJoinWithoutJumps)
{
    const float distanceJoins[] = {1.75f, 2.25f};
    const float swingJoins[] = {1.5f, 2.0f, 2.5f, 3.0f};
    // Compares the value just below each join with the value at the join.
    for (float t : distanceJoins)
        EXPECT_NEAR(countdownDistance(std::nextafter(t, 0.0f)), countdownDistance(t), 1e-4f) << t;
    for (float t : swingJoins)
        EXPECT_NEAR(countdownSwing(std::nextafter(t, 0.0f)), countdownSwing(t), 1e-4f) << t;
    // Monotonic approach: the camera only closes in and only swings one way.
    for (float t = 0.0f; t < 3.5f; t += 0.01f) {
        EXPECT_LE(countdownDistance(t + 0.01f), countdownDistance(t) + 1e-5f) << t;
        EXPECT_LE(countdownSwing(t + 0.01f), countdownSwing(t) + 1e-5f) << t;
    }
}

TEST(Countdown, EndsBehindTheCarInEitherDirection)
{
    EXPECT_EQ(countdownYaw(6.0f, false), 0.0f);
    EXPECT_EQ(countdownYaw(6.0f, true), 3.1415927f);
    EXPECT_EQ(countdownYaw(0.0f, true), 0.0f);  // in front, looking back
}

TEST(Countdown, NumbersGrowAndFade)
{
    struct Case {
        float t;
        const char* text;
        float alpha, scale;
    };
    // Each number shows for one second from t = 3. Alpha is 1 minus the fraction of that second
    // and scale is 0.7 plus 7 times it, so 3.5 gives 0.5 and 4.2, and 4.99 gives 0.01 and 7.63.
    const Case cases[] = {
        {0.0f, nullptr, 0, 0},  {2.99f, nullptr, 0, 0}, {3.0f, "3", 1.0f, 0.7f},  {3.5f, "3", 0.5f, 4.2f},
        {4.0f, "2", 1.0f, 0.7f}, {4.99f, "2", 0.01f, 7.63f}, {5.0f, "1", 1.0f, 0.7f}, {6.0f, nullptr, 0, 0},
        {6.5f, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        const CountdownNumber n = countdownNumber(c.t);
        if (!c.text) {
            EXPECT_EQ(n.text, nullptr) << c.t;
            continue;
        }
        ASSERT_NE(n.text, nullptr) << c.t;
        EXPECT_STREQ(n.text, c.text);
        EXPECT_NEAR(n.alpha, c.alpha, 1e-4f) << c.t;
        EXPECT_NEAR(n.scale, c.scale, 1e-4f) << c.t;
    }
    EXPECT_FLOAT_EQ(goAlpha(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(goAlpha(0.75f), 0.25f);
}

}  // namespace
