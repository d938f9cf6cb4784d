/*
 * Checks how SkirmishSetup turns a MatchConfig into rows of choices and writes a chosen item back.
 * The cycle is settle(), which makes map and team fit the mode, then rows(), which describes the
 * configuration, then apply() with a row and an item index, then settle() again. The MatchConfig
 * carries all state between these calls, and a list of rows describes it only as it was when
 * rows() ran. The last test covers the shared wording in MatchTexts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/translation.h"
#include "ui/pages/match_texts.h"
#include "ui/pages/skirmish_setup.h"

namespace {

using Field = SkirmishSetup::Field;
using Mode = Defs::Mode;

struct SkirmishSetupTest : testing::Test {
    void SetUp() override { plat::set_locale("en"); }

    // Returns a pointer into the vector, so the caller must keep the rows alive while using it.
    // Null means that the mode has no such row, as with the goal in a siege.
    static const SkirmishSetup::Row* row(const std::vector<SkirmishSetup::Row>& rows, Field field) {
        for (const SkirmishSetup::Row& r : rows)
            if (r.field == field) return &r;
        return nullptr;
    }
    // A missing row yields a text that no real item has, so the comparison fails with a readable
    // message and no null pointer is followed.
    static std::string shown(const std::vector<SkirmishSetup::Row>& rows, Field field) {
        const SkirmishSetup::Row* r = row(rows, field);
        return r ? r->items[size_t(r->selected)] : "<no row>";
    }
    static std::vector<std::string> captions(const std::vector<SkirmishSetup::Row>& rows) {
        std::vector<std::string> out;
        for (const SkirmishSetup::Row& r : rows) out.push_back(r.caption);
        return out;
    }
    // Applies item `index` of the row of `field`, as a stepper would.
    static void step_to(MatchConfig& cfg, Field field, int index) {
        // The rows are kept in a local because row() points into them. The index counts within the
        // list as it stands for the current mode, and the field must have a row.
        const auto rows = SkirmishSetup::rows(cfg);
        SkirmishSetup::apply(*row(rows, field), index, cfg);
        // Needed after each step: a new mode may rule out the current map, and a new map may have
        // fewer teams than the chosen one.
        SkirmishSetup::settle(cfg);
    }
};

TEST_F(SkirmishSetupTest, ANewConfigurationShowsEggRaidOnTheFirstMapWithItsDefaults) {
    // The expected texts come from the defaults: 7 per team, 3 captures, 480 s shown as "8 min",
    // and team 0.
    MatchConfig cfg;
    SkirmishSetup::settle(cfg);
    const auto rows = SkirmishSetup::rows(cfg);
    EXPECT_EQ(captions(rows), (std::vector<std::string>{"Mode", "Map", "Team size", "Raids to win",
                                                        "Time limit", "Difficulty", "Your team"}));
    EXPECT_EQ(shown(rows, Field::MODE), "Egg Raid");
    EXPECT_EQ(shown(rows, Field::MAP), "Glimmer Meadows");
    EXPECT_EQ(shown(rows, Field::TEAM_SIZE), "7 vs 7");
    EXPECT_EQ(shown(rows, Field::CAPTURES), "3");
    EXPECT_EQ(shown(rows, Field::TIME), "8 min");
    EXPECT_EQ(shown(rows, Field::DIFFICULTY), "Normal");
    EXPECT_EQ(shown(rows, Field::TEAM), "Azurehold");
}

TEST_F(SkirmishSetupTest, EveryRowListsItsItemsInOrder) {
    MatchConfig cfg;
    // 25 is one of the regular choices. The default of 30 is not and would add a fifth item to the
    // row.
    cfg.kill_target = 25;
    cfg.mode = Mode::BRAWL;
    const auto rows = SkirmishSetup::rows(cfg);
    struct Case {
        Field field;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {Field::MODE, {"Egg Raid", "Brawl", "Ball Battle", "Soul Harvest", "Siege"}},
        {Field::MAP, {"Glimmer Meadows", "Crater Lake", "Spark Canyon", "Triad", "Arena"}},
        {Field::TEAM_SIZE,
         {"1 vs 1", "2 vs 2", "3 vs 3", "4 vs 4", "5 vs 5", "6 vs 6", "7 vs 7", "8 vs 8", "10 vs 10"}},
        {Field::KILLS, {"15", "25", "35", "50"}},
        {Field::TIME, {"5 min", "8 min", "10 min", "15 min", "Unlimited"}},
        {Field::DIFFICULTY, {"Easy", "Normal", "Hard"}},
        {Field::TEAM, {"Azurehold", "Emberkeep"}},
    };
    for (const Case& c : cases) {
        const SkirmishSetup::Row* r = row(rows, c.field);
        ASSERT_NE(r, nullptr) << int(c.field);
        EXPECT_EQ(r->items, c.items) << r->caption;
        // Items and values run in parallel: the index of a text is also that of the value it
        // stands for.
        EXPECT_EQ(r->items.size(), r->values.size()) << r->caption;
    }
}

TEST_F(SkirmishSetupTest, AValueOutsideARowIsShownInItsPlaceAndKeptUntilStepped) {
    struct Case {
        Mode mode;
        int kills;
        int team_size;
        float time;
        Field field;
        std::vector<std::string> items;
        std::string shown;
    };
    // An odd value is sorted in by size: 9 goes between 8 and 10, 70 after 50. "Unlimited" stays
    // last although it is stored as 0, so 1200 s lands just before it. Whole minutes read as "7
    // min" (420 s), others as a clock time, "7:30" (450 s).
    const Case cases[] = {
        // The default kill target 30 is what a match started at once plays to.
        {Mode::BRAWL, 30, 7, 480.0f, Field::KILLS, {"15", "25", "30", "35", "50"}, "30"},
        {Mode::REAPER, 70, 7, 480.0f, Field::KILLS, {"15", "25", "35", "50", "70"}, "70"},
        {Mode::RAID,
         30,
         9,
         480.0f,
         Field::TEAM_SIZE,
         {"1 vs 1", "2 vs 2", "3 vs 3", "4 vs 4", "5 vs 5", "6 vs 6", "7 vs 7", "8 vs 8", "9 vs 9",
          "10 vs 10"},
         "9 vs 9"},
        {Mode::RAID,
         30,
         7,
         420.0f,
         Field::TIME,
         {"5 min", "7 min", "8 min", "10 min", "15 min", "Unlimited"},
         "7 min"},
        {Mode::RAID,
         30,
         7,
         1200.0f,
         Field::TIME,
         {"5 min", "8 min", "10 min", "15 min", "20 min", "Unlimited"},
         "20 min"},
        {Mode::RAID,
         30,
         7,
         450.0f,
         Field::TIME,
         {"5 min", "7:30", "8 min", "10 min", "15 min", "Unlimited"},
         "7:30"},
    };
    for (const Case& c : cases) {
        MatchConfig cfg;
        cfg.mode = c.mode;
        cfg.kill_target = c.kills;
        cfg.team_size = c.team_size;
        cfg.time_limit = c.time;
        SkirmishSetup::settle(cfg);
        // Copied after settle(), which may itself change the configuration, so that a difference
        // below can come from rows() alone.
        const MatchConfig before = cfg;
        const auto rows = SkirmishSetup::rows(cfg);
        const SkirmishSetup::Row* r = row(rows, c.field);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->items, c.items) << r->caption;
        EXPECT_EQ(shown(rows, c.field), c.shown) << r->caption;
        EXPECT_EQ(cfg.to_dict(), before.to_dict()) << "showing changes nothing";
        // Stepping to the first item writes it.
        SkirmishSetup::apply(*r, 0, cfg);
        EXPECT_EQ(SkirmishSetup::rows(cfg).size(), rows.size());
        // The rows are built anew to show that the step reached the configuration: with 30 kills,
        // stepping to index 0 must now show "15".
        EXPECT_EQ(shown(SkirmishSetup::rows(cfg), c.field), c.items.front()) << r->caption;
    }
}

TEST_F(SkirmishSetupTest, TheModeDecidesTheGoalRowAndTheMaps) {
    struct Case {
        Mode mode;
        const char* goal; // "" for none
        std::vector<std::string> maps;
    };
    const Case cases[] = {
        {Mode::RAID, "Raids to win", {"meadow", "twin", "canyon", "trinity"}},
        {Mode::BRAWL, "Knockouts to win", {"meadow", "twin", "canyon", "trinity", "arena"}},
        {Mode::BALL, "Goals to win", {"meadow", "twin", "canyon"}},
        {Mode::REAPER, "Souls to win", {"trinity", "arena"}},
        {Mode::SIEGE, "", {"meadow", "twin", "canyon"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SkirmishSetup::maps_for(c.mode), c.maps) << int(c.mode);
        MatchConfig cfg;
        cfg.mode = c.mode;
        SkirmishSetup::settle(cfg);
        const auto rows = SkirmishSetup::rows(cfg);
        // The goal sits in one of two fields, depending on the mode. Siege has neither, so the
        // pointer is null and the caption below compares as an empty string.
        const SkirmishSetup::Row* goal =
            row(rows, Field::CAPTURES) ? row(rows, Field::CAPTURES) : row(rows, Field::KILLS);
        EXPECT_EQ(goal ? goal->caption : std::string(), c.goal) << int(c.mode);
        // The configuration starts without a chosen map, and settle() has to end on the first one
        // that allows the mode, which for REAPER is trinity.
        EXPECT_EQ(cfg.map_id, c.maps.front()) << int(c.mode);
    }
}

TEST_F(SkirmishSetupTest, SwitchingModeOrMapKeepsAPlayableMapAndTeam) {
    MatchConfig cfg;
    // Soul harvest does not play on the meadow: the first map that allows it takes its place.
    step_to(cfg, Field::MODE, int(Mode::REAPER));
    EXPECT_EQ(cfg.map_id, "trinity");
    EXPECT_EQ(shown(SkirmishSetup::rows(cfg), Field::MAP), "Triad");
    EXPECT_EQ(shown(SkirmishSetup::rows(cfg), Field::TEAM_SIZE), "7 vs 7 vs 7");
    // The player's team is the last row, and it offers three items because trinity has three
    // teams.
    EXPECT_EQ(SkirmishSetup::rows(cfg).back().items.size(), 3u);

    // The third team is chosen; the two-team arena makes it the second.
    step_to(cfg, Field::TEAM, 2);
    EXPECT_EQ(cfg.player_team, 2);
    // Under REAPER the map list is trinity, arena, so index 1 is the arena. The third team, 2,
    // does not exist there and is lowered to the last valid one, 1.
    step_to(cfg, Field::MAP, 1);
    EXPECT_EQ(cfg.map_id, "arena");
    EXPECT_EQ(cfg.player_team, 1);
    EXPECT_EQ(shown(SkirmishSetup::rows(cfg), Field::TEAM_SIZE), "7 vs 7");

    // Siege has no goal row and leaves both goals as they were.
    cfg.kill_target = 35;
    cfg.captures_to_win = 4;
    // The step starts from the arena, which siege does not allow, so the map moves to meadow while
    // both goals keep their values for a later mode.
    step_to(cfg, Field::MODE, int(Mode::SIEGE));
    EXPECT_EQ(cfg.map_id, "meadow");
    EXPECT_EQ(cfg.kill_target, 35);
    EXPECT_EQ(cfg.captures_to_win, 4);
}

TEST_F(SkirmishSetupTest, MatchTextsReadAsThePlayerExpects) {
    // The second argument is the number of teams, so the size is repeated that many times.
    EXPECT_EQ(MatchTexts::team_size_text(4, 2), "4 vs 4");
    EXPECT_EQ(MatchTexts::team_size_text(4, 3), "4 vs 4 vs 4");
    EXPECT_EQ(MatchTexts::time_text(0), "Unlimited");
    EXPECT_EQ(MatchTexts::time_text(900), "15 min");
    MatchConfig cfg;
    // RAID and BALL read captures_to_win, 3 by default, while REAPER and BRAWL read kill_target,
    // 30 by default.
    const std::pair<Mode, std::string> goals[] = {{Mode::RAID, "3 raids"},
                                                  {Mode::BALL, "3 goals"},
                                                  {Mode::REAPER, "30 souls"},
                                                  {Mode::BRAWL, "30 kills"}};
    for (const auto& [mode, text] : goals) {
        cfg.mode = mode;
        EXPECT_EQ(MatchTexts::goal_text(cfg), text);
    }
    // A goal of one needs the singular, which each mode has as a word of its own.
    cfg.captures_to_win = 1;
    cfg.mode = Mode::RAID;
    EXPECT_EQ(MatchTexts::goal_text(cfg), "1 raid");
    cfg.mode = Mode::BALL;
    EXPECT_EQ(MatchTexts::goal_text(cfg), "1 goal");
}

} // namespace
