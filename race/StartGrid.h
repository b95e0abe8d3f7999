#pragma once

#include "physics/Float2.h"
#include "physics/OutlineEdge.h"

#include <vector>

// Start heading of a reversed race, pi in single precision.
constexpr float reversedStartHeading = 3.1415927f;

// Offset of a grid slot from the start line, (along a, along b): slots 0 and
// 1 are the front row 0.1 behind the line, 2 and 3 the row 10 further back.
Float2 startSlotOffset(int slot, bool reversed);

// Where a car whose front reaches frontExtent ahead of its position stands
// so that its front ends at the slot of the start line (a, b).
Float2 startPosition(int slot, bool reversed, Float2 startLine, float frontExtent);

// One slot per player (1 to 4), drawn with the game's random generator: one
// player gets a front slot, three players both front slots and one back slot.
void chooseStartSlots(int players, int slots[4]);

// The largest a among the outline's start points, at least 0: how far the
// car reaches ahead of its position.
float frontExtent(const std::vector<OutlineEdge>& outline);
