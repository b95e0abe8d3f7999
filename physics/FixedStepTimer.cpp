/*
 * Frame times are summed by add, and each step call takes one interval while a whole one remains.
 */
#include "physics/FixedStepTimer.h"

void FixedStepTimer::init(float stepLength)
{
    interval = stepLength;
    accumulated = 0.0f;
}

void FixedStepTimer::add(float seconds)
{
    accumulated += seconds;
}

bool FixedStepTimer::step()
{
    if (!(accumulated >= interval))
        return false;
    accumulated -= interval;
    return true;
}
