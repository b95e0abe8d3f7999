/*
 * Fills two text blocks with the best lap of each of the first four tracks in each direction.
 * Every record is read from storage and checked against the car and paint catalogues before it is
 * shown.
 */
#include "frontend/BestLaps.h"

#include "race/Game.h"
#include "race/LapRecord.h"

#include <algorithm>

namespace {

const size_t shownTracks = 4;

} // namespace

void fillBestLaps(const std::vector<MapDef>& mapDefs, const std::vector<CarDef>& carDefs,
                  TextBlock& carsText, TextBlock& timesText)
{
    const size_t tracks = std::min(mapDefs.size(), shownTracks);
    for (size_t i = 0; i < tracks; ++i) {
        for (uint32_t j = 0; j < 2; ++j) {
            const uint32_t line = uint32_t(2 * i + j);
            LapRecord record;
            record.init(false);
            // A record written before the catalogues changed may name a car
            // or paint they no longer hold: it shows as no record.
            const bool loaded = record.load(int32_t(i), j == 1, &carDefs) && record.car < carDefs.size()
                && record.paint < carDefs[record.car].paints.size();
            if (loaded) {
                const CarDef& car = carDefs[record.car];
                carsText.setText(line, car.displayName);
                carsText.setLineColour(line, car.paints[record.paint].colour);
                timesText.setText(line, formatRaceTime(record.seconds));
            } else {
                carsText.setText(line, "");
                timesText.setText(line, "");
            }
            // Frees whatever load read, including when the record was rejected.
            record.freeSamples();
        }
    }
}
