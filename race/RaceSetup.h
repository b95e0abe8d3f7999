#pragma once

#include "graphics/Mesh.h"
#include "physics/RigidBody.h"
#include "race/Definitions.h"
#include "race/PlacedObject.h"

#include <cstddef>
#include <vector>

// Part names of the three kinds of model, null-ended.
extern const char* const trackPartNames[];
extern const char* const carPartNames[];
extern const char* const objectPartNames[];

// The movable objects a track model marks with the vertices of its first
// "mapobject" group: the type from the vertex's texture cell in an 8 x 8
// grid (cell 0 places nothing), one object per vertex index and per
// position, sorted by type. Only the marker fields are set.
std::vector<PlacedObject> placeMarkedObjects(const Mesh& track, size_t objectTypes);

// The paint row a paint index selects: itself while the car has it, else
// the car's last paint.
int paintRow(const CarDef& car, int paint);

// The paint a car is drawn and recorded with: the paint row, or 0 (the car
// as modelled) for a car without paints.
int drivenPaint(const CarDef& car, int paint);

// Renames the model's materials that carry row 0's texture names to those
// of the given paint row; paint 0 is the car as modelled.
void applyPaint(Mesh& carMesh, const CarDef& car, int paint);

// The model holds the pivots the race reads: an object named exactly after
// each of the parts first to end - 1 (an object that only begins with the
// name joins the part but gives it no pivot).
bool hasPivots(const Mesh& mesh, uint32_t first, uint32_t end);

// The collision world's bodies: the cars, then the placed objects, then null.
std::vector<RigidBody*> makeBodyList(std::vector<RigidBody>& cars, std::vector<PlacedObject>& objects);

// Players of a race: 1 to 4.
int clampPlayers(int players);
