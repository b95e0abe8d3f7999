#pragma once

#include "graphics/ModelRenderer.h"
#include "physics/RigidBody.h"

#include <cstdint>
#include <memory>

// One movable track object of the current race.
struct PlacedObject {
    uint32_t markerVertex = 0;   // track-model vertex that placed it
    float heading = 0.0f;        // start heading, radians
    float position[2] = {};      // start ground position (a, b)
    int32_t type = 0;            // entry of the object catalogue
    float radius = 0.0f;
    float friction = 0.0f;
    std::unique_ptr<RigidBody> body;
    std::unique_ptr<ModelRenderer> renderer;
};

inline bool comparePlacedObjects(const PlacedObject& a, const PlacedObject& b)
{
    return a.type < b.type;
}
