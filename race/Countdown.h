#pragma once

// The six seconds before racing: the countdown camera closes in from in front
// of the car and swings round behind it, and "3", "2", "1" grow and fade.

// Countdown camera distance at countdown time t.
float countdownDistance(float t);
// How far the countdown camera still is from behind the car, pi down to 0.
float countdownSwing(float t);
// Countdown camera yaw: the start heading (0, or pi reversed) less the swing.
float countdownYaw(float t, bool reversed);

// The number shown at countdown time t; text is null while none is.
struct CountdownNumber {
    const char* text = nullptr;
    float alpha = 0.0f;
    float scale = 0.0f;
};
CountdownNumber countdownNumber(float t);

// "GO!" in the first second of racing.
constexpr float goScale = 3.5f;
inline float goAlpha(float goClock) { return 1.0f - goClock; }
