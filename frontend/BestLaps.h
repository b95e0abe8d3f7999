#pragma once

#include "graphics/TextBlock.h"
#include "race/Definitions.h"

#include <vector>

// Rereads the lap-record headers of the first four tracks, both directions:
// line 2i + j (j = 1 reversed) gets the car's name in its paint colour and the
// lap time, or two empty lines when there is no record the catalogues can show.
void fillBestLaps(const std::vector<MapDef>& mapDefs, const std::vector<CarDef>& carDefs,
                  TextBlock& carsText, TextBlock& timesText);
