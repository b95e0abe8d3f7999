#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CarDef;

// One ghost sample: ground position, body heading and drawn steering angle.
struct GhostSample {
    float a = 0.0f;
    float b = 0.0f;
    float heading = 0.0f;
    float steering = 0.0f;
};

constexpr uint32_t lapRecordMagic = 104;
constexpr int32_t ghostCapacity = 1800;  // 180 s at ten samples a second
constexpr float shortestLap = 10.0f;
constexpr float longestLap = 31536000.0f;  // a year

// The best lap of one track and direction with its ghost samples, as stored
// in the per-user folder.
struct LapRecord {
    uint32_t magic = 0;      // 104
    int32_t track = 0;
    uint32_t reversed = 0;
    uint32_t car = 0;
    uint32_t paint = 0;
    float seconds = 0.0f;
    int32_t capacity = 0;    // 1800 with a sample buffer
    int32_t count = 0;
    GhostSample* samples = nullptr;  // owned, ghostCapacity entries, or null

    LapRecord() = default;
    ~LapRecord() { freeSamples(); }
    // The samples are owned: copy a record's contents with copyFrom.
    LapRecord(const LapRecord&) = delete;
    LapRecord& operator=(const LapRecord&) = delete;
    LapRecord(LapRecord&& other) noexcept;
    LapRecord& operator=(LapRecord&& other) noexcept;

    // An empty record, with a sample buffer when asked (the best-laps table
    // reads headers only).
    void init(bool withSamples);
    void freeSamples();
    // Reads the file of this track and direction. With a car catalogue the
    // car and paint must also exist in it. A failed load leaves no lap: count,
    // car, paint and time are 0.
    bool load(int32_t track, bool reversed, const std::vector<CarDef>* cars = nullptr);
    // Replaces the file through a temporary one, so a failed save keeps the
    // old record; false when the new one could not be written whole.
    bool save() const;
    void copyFrom(const LapRecord& source);
    // "<stem><-rev>.kvr"; false, with an empty name, for a track without a stem.
    bool fileName(char* out, size_t size) const;
};
