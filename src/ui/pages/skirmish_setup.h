#pragma once

#include <string>
#include <vector>

#include "core/defs.h"
#include "core/match_config.h"

// What the skirmish setup offers for one configuration, without any widget: the rows of steppers with
// their shown texts and the index each row shows, and how a chosen item changes the configuration.
// A configured value that is none of a row's items (the default kill target 30, or a value from an older
// options file) is put into that row in its place, so the row always shows what will be played.
class SkirmishSetup {
public:
    // What a change of a row asks of the page.
    enum class Effect { SET, REBUILD, PREVIEW };
    enum class Field { MODE, MAP, TEAM_SIZE, CAPTURES, KILLS, TIME, DIFFICULTY, TEAM };

    struct Row {
        Field field;
        std::string caption;            // translated
        std::vector<std::string> items; // translated
        std::vector<int> values;        // one per item; map rows index MatchConfig map ids by position
        int selected = 0;
        Effect effect = Effect::SET;
    };

    static constexpr int TEAM_SIZES[] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    static constexpr int CAPTURES[] = {1, 2, 3, 4, 5};
    static constexpr int KILLS[] = {15, 25, 35, 50};
    static constexpr int TIMES[] = {300, 480, 600, 900, 0};

    // The maps that allow the mode, in catalogue order.
    static std::vector<std::string> maps_for(Defs::Mode mode);

    // Makes the configuration playable on the page: a map that does not allow the mode becomes the first
    // that does, and the player's team is at most the map's last team.
    static void settle(MatchConfig& cfg);
    // The rows for a settled configuration, top to bottom.
    static std::vector<Row> rows(const MatchConfig& cfg);
    // Writes item `index` of the row into the configuration.
    static void apply(const Row& row, int index, MatchConfig& cfg);
};
