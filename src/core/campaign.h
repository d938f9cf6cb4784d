#pragma once

#include "core/defs.h"
#include "core/match_config.h"

#include <array>
#include <optional>
#include <vector>

// The six chapters of the single-player campaign: AZURE against EMBER on a two-team map, each chapter
// turned into a match configuration and a won chapter rated with 0 to 3 stars. Class-wide only.
struct Campaign {
    struct Chapter {
        const char* title; // source text
        const char* story; // source text: two paragraphs split by an empty line
        const char* map;
        Defs::Mode mode;
        int size;   // fighters per team
        int target; // knockouts in BRAWL, captured eggs otherwise
        float time; // seconds
        Defs::Difficulty difficulty;
        std::optional<std::array<float, 2>> energy; // start energy of AZURE and EMBER
        std::vector<Defs::Cls> enemy_upgrades;      // EMBER's racks that start upgraded
        Defs::Rune enemy_rune = Defs::Rune::NONE;   // carved on EMBER's egg at the start
    };

    static constexpr int COUNT = 6;
    // A won chapter earns the time star with more than this share of its time left.
    static constexpr float TIME_STAR_RATIO = 0.33f;

    static const std::array<Chapter, COUNT> CHAPTERS;

    // A fresh configuration of chapter `index`, which is limited to 0..COUNT - 1.
    static MatchConfig make_config(int index);
    // 0 stars for a loss; a win earns 1, plus 1 for time_left_ratio above 0.33, plus 1 for player_star.
    static int rate(bool won, float time_left_ratio, bool player_star);
};
