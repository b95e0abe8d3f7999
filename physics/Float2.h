#pragma once

// A point, force or velocity in the ground plane: a runs along model z, b along model x.
struct Float2 {
    float a = 0.0f;
    float b = 0.0f;
};
