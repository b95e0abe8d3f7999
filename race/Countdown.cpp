/*
 * Gives the countdown camera's distance and swing as piecewise functions of countdown time, and
 * the number shown between seconds three and six.
 */
#include "race/Countdown.h"

#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

// 2 pi t is formed in double and narrowed before the cosine or sine.
float turnAngle(float t)
{
    return static_cast<float>(2.0 * pi * t);
}

}  // namespace

float countdownDistance(float t)
{
    // The pieces meet: both give 7.875 at t = 1.75 and 6 at t = 2.25, where the cosine term is
    // zero.
    if (t < 1.75f)
        return -t * 15.0f * 0.5f + 21.0f;
    if (t < 2.25f)
        return -0.596831f * std::cos(turnAngle(t)) - 3.75f * t + 14.4375f;
    return 6.0f;
}

float countdownSwing(float t)
{
    // Each sine term is zero at its piece's ends, so the swing runs pi, 0.75 pi at t = 2, 0.25 pi
    // at 2.5 and 0 at 3 without jumps.
    if (t < 1.5f)
        return static_cast<float>(pi);
    if (t < 2.0f)
        return static_cast<float>(-0.25f * std::sin(turnAngle(t)) - (pi / 2.0) * t + 7.0 * pi / 4.0);
    if (t < 2.5f)
        return static_cast<float>(3.0 * pi - pi * (t + 0.25));
    if (t < 3.0f)
        return static_cast<float>(0.25f * std::sin(turnAngle(t)) - (pi / 2.0) * t + 3.0 * pi / 2.0);
    return 0.0f;
}

float countdownYaw(float t, bool reversed)
{
    const float base = reversed ? static_cast<float>(pi) : 0.0f;
    return base - countdownSwing(t);
}

CountdownNumber countdownNumber(float t)
{
    static const char* const texts[] = {"3", "2", "1"};
    CountdownNumber number;
    // Written negated so that NaN shows no number; t = 4.5 gives "2" with alpha 0.5 and scale 4.2.
    if (!(t >= 3.0f && t < 6.0f))
        return number;
    const int n = t < 4.0f ? 3 : t < 5.0f ? 4 : 5;
    const float d = t - static_cast<float>(n);
    number.text = texts[n - 3];
    number.alpha = 1.0f - d;
    number.scale = (d + 0.1f) * 7.0f;
    return number;
}
