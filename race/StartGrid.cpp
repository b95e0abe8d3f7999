/*
 * Places cars on a two-row start grid. Slots 0 and 1 sit 0.1 behind the line and slots 2 and 3 sit
 * 10.1 behind it, with odd slots on the -2.5 side.
 */
#include "race/StartGrid.h"

#include "core/Random.h"

#include <algorithm>

Float2 startSlotOffset(int slot, bool reversed)
{
    const float behind = slot >= 2 ? 10.1f : 0.1f;
    const float side = (slot & 1) != 0 ? -2.5f : 2.5f;
    return {reversed ? behind : -behind, side};
}

Float2 startPosition(int slot, bool reversed, Float2 startLine, float frontExtent)
{
    const Float2 offset = startSlotOffset(slot, reversed);
    Float2 position{offset.a + startLine.a, offset.b + startLine.b};
    // Moves the car back by its front extent, so the outline's frontmost point sits at the slot.
    // For example, slot 0 not reversed with line a 50 and extent 2 gives 47.9.
    position.a = reversed ? position.a + frontExtent : position.a - frontExtent;
    return position;
}

void chooseStartSlots(int players, int slots[4])
{
    if (players <= 1) {
        slots[0] = randomInt(2);
        return;
    }
    const int count = std::min(players, 4);
    for (int i = 0; i < count; ++i)
        slots[i] = i;
    // Three players: both front slots and one back slot, drawn before the shuffle.
    if (count == 3)
        slots[2] = 2 + randomInt(2);
    shuffle(slots, sizeof slots[0], count);
}

float frontExtent(const std::vector<OutlineEdge>& outline)
{
    // Starting at 0 means an empty outline gives 0.
    float extent = 0.0f;
    for (const OutlineEdge& edge : outline)
        extent = std::max(extent, edge.point.a);
    return extent;
}
