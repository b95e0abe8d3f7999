#pragma once

#include <cstdint>

// Shown direction of an axis binding: "--", "-", "...", "+", "++".
const char* axisDirectionText(int32_t direction);
// Shown direction of a hat binding: "up", "right", "down", "left".
const char* hatDirectionText(uint32_t direction);
