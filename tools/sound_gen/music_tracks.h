#pragma once

#include <vector>

#include "score.h"

namespace snd {

// The three looping tracks the game plays: "menu" (calm), "battle" (driving) and "tension" (urgent).
std::vector<Score> music_tracks();

} // namespace snd
