#pragma once

#include "race/RaceStanding.h"

// Indices of a player's ten heads-up labels in Game::hudLabels.
enum HudLabel : int {
    HudSpeed = 0,
    HudSpeedUnit = 1,
    HudCaptions = 2,
    HudLapCaption = 3,
    HudRaceTime = 4,
    HudPreviousBest = 5,
    HudLapTime = 6,
    HudLapCounter = 7,
    HudRecordNotice = 8,
    HudPosition = 9,
};

// The labels a player's heads-up display shows, in drawing order; returns
// their count. Nothing is shown in the results phase.
int hudDrawOrder(RaceState phase, const RaceStanding& standing, float recordNotice,
                 int order[10]);
