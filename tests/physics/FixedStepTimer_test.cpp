/*
 * Tests that the fixed-step timer hands out whole intervals from the time added and keeps the
 * rest, which stays at least 0 and under one interval. Also checks that init clears earlier time
 * and that a NaN time or a NaN interval never yields a step.
 */
#include "physics/FixedStepTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct TimerCase {
    float interval;
    std::vector<float> adds;
    int steps;
    float left;
};

TEST(FixedStepTimer, HandsOutWholeIntervals)
{
    const TimerCase cases[] = {
        {0.01f, {0.025f}, 2, 0.005f},
        {0.01f, {0.0f}, 0, 0.0f},
        {0.01f, {0.004f, 0.004f}, 0, 0.008f},
        {0.01f, {0.004f, 0.004f, 0.004f}, 1, 0.002f},
        {0.25f, {0.5f}, 2, 0.0f},
        {0.25f, {0.125f, 0.5f}, 2, 0.125f},
    };
    for (const TimerCase& c : cases) {
        FixedStepTimer t;
        t.init(c.interval);
        int steps = 0;
        for (float s : c.adds) {
            t.add(s);
            while (t.step())
                ++steps;
        }
        EXPECT_EQ(steps, c.steps) << "interval " << c.interval;
        EXPECT_NEAR(t.accumulated, c.left, 1e-6f) << "interval " << c.interval;
        EXPECT_GE(t.accumulated, 0.0f);
        EXPECT_LT(t.accumulated, c.interval);
    }
}

TEST(FixedStepTimer, InitClearsAndNaNTakesNoStep)
{
    FixedStepTimer t;
    t.add(5.0f);
    t.init(0.01f);
    EXPECT_EQ(t.accumulated, 0.0f);
    EXPECT_EQ(t.interval, 0.01f);
    EXPECT_FALSE(t.step());

    t.add(std::nanf(""));
    EXPECT_FALSE(t.step());
    // Once the total is NaN it stays NaN and no step is given.
    EXPECT_TRUE(std::isnan(t.accumulated));

    FixedStepTimer broken;
    broken.init(std::nanf(""));
    broken.add(1.0f);
    // With a NaN interval the added second is kept but never stepped.
    EXPECT_FALSE(broken.step());
    EXPECT_EQ(broken.accumulated, 1.0f);
}

}  // namespace
