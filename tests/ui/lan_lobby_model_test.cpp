/*
 * Feeds hand-built dictionaries and match configurations to the static functions of LanLobbyModel
 * and compares the texts, clamped settings and changed configurations that come back. No network
 * and no widget takes part: player tables, host settings and host records are plain Dict values.
 * The settings tests go round one loop: options() lists the choices for a configuration, option()
 * picks out one field, and apply() writes a chosen index back into the configuration. The lists
 * depend on the mode and map, so they are asked for again after a change. Expected strings are
 * English, which is why the fixture sets the locale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/translation.h"
#include "services/net.h"
#include "ui/pages/lan_lobby_model.h"

using plat::Dict;
using plat::Value;
using Model = LanLobbyModel;
using Mode = Defs::Mode;

namespace {

// Sets the locale before each test, so none depends on the one an earlier test left behind.
struct English : ::testing::Test {
    void SetUp() override { plat::set_locale("en"); }
};

// The team is a Value and not an int, so a case can also pass a 64-bit number that no int holds.
Dict player(const std::string& name, Value team, bool ready) {
    return Dict{{"name", name}, {"team", std::move(team)}, {"ready", ready}};
}

// Everything but these three fields keeps its MatchConfig default, so a test that looks at the
// time limit sets it afterwards.
MatchConfig cfg_of(Mode mode, const std::string& map, int team_size) {
    MatchConfig cfg;
    cfg.mode = mode;
    cfg.map_id = map;
    cfg.team_size = team_size;
    return cfg;
}

// Returns a reference into the vector it is given. Callers often pass the temporary from
// options(), so they must copy the result or use it within the same expression. A missing field
// throws, which fails the test at once.
const Model::Option& option(const std::vector<Model::Option>& options, Model::Field field) {
    for (const Model::Option& o : options)
        if (o.field == field) return o;
    throw std::runtime_error("no such option");
}

using LanLobbyModelTest = English;

TEST_F(LanLobbyModelTest, ColumnsListPlayersByPeerIdWithTheirMarksAndTheBotsThatFillUp) {
    Dict players;
    // The ids go in as 7, 1, 3, so the expected order, Hostia (1) before Gast (7), cannot come
    // from the order of insertion.
    players[Value(7)] = player("Gast", 0, false);
    players[Value(1)] = player("Hostia", 0, true);
    players[Value(3)] = player("Zweiter", 1, true);
    const MatchConfig cfg = cfg_of(Mode::RAID, "meadow", 4);

    // The last argument is the viewer's own peer id and decides who gets "(you)"; "(host)" stays
    // with peer 1 whoever looks. Bots fill each team up to its size: 4 - 2 humans = 2, and 4 - 1 =
    // 3.
    const auto as_host = Model::columns(players, cfg, 1);
    ASSERT_EQ(as_host.size(), 2u);
    EXPECT_EQ(as_host[0].lines, (std::vector<std::string>{"• ✔ Hostia (host) (you)", "• … Gast"}));
    EXPECT_EQ(as_host[0].bots, 2);
    EXPECT_EQ(as_host[1].lines, (std::vector<std::string>{"• ✔ Zweiter"}));
    EXPECT_EQ(as_host[1].bots, 3);

    const auto as_guest = Model::columns(players, cfg, 7);
    EXPECT_EQ(as_guest[0].lines, (std::vector<std::string>{"• ✔ Hostia (host)", "• … Gast (you)"}));

    // More humans than the team size: no bots, never a negative count.
    EXPECT_EQ(Model::columns(players, cfg_of(Mode::RAID, "meadow", 1), 1)[0].bots, 0);
}

TEST_F(LanLobbyModelTest, WhatAHostSendsIsClampedBeforeItPicksATeamOrAName) {
    Dict players;
    players[Value(1)] = player("Hostia", 2, true);                    // third team on a two-team map
    // The clamp has to work on the full 64 bits: cut down to 32 bits first, 1 << 40 would become 0
    // and put Weit in the first column instead of the last.
    players[Value(2)] = player("Weit", int64_t(1) << 40, false);       // far out of range
    players[Value(3)] = player("Unter", -5, false);                    // below the first team
    // The escape character is dropped before the name is cut, so it uses up none of the 16 places.
    // The cut counts characters, not bytes: "Ä[2J" gives 4 and the next 12 umlauts and ß fill the
    // rest.
    players[Value(4)] = player("Ä\x1b[2JÖÜäöüßÄÖÜäöüßXYZ", 0, false); // escape, and more than 16 characters
    players[Value("x")] = player("Schlüssel", 0, false);             // a key that is no peer id
    players[Value(5)] = Value("kein Eintrag");
    // On this two-team map team 2 and 1 << 40 both become 1, and -5 becomes 0. The entries under
    // "x" and 5 yield no line at all, since one has no numeric key and the other is no dictionary.
    const auto columns = Model::columns(players, cfg_of(Mode::RAID, "meadow", 2), 3);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].lines, (std::vector<std::string>{"• … Unter (you)", "• … Ä[2JÖÜäöüßÄÖÜäöü"}));
    EXPECT_EQ(columns[1].lines, (std::vector<std::string>{"• ✔ Hostia (host)", "• … Weit"}));
    // The same out-of-range entry is clamped to 2 here, because trinity has three teams. A peer
    // without an entry counts as team 0.
    EXPECT_EQ(Model::team_of(players, 2, cfg_of(Mode::RAID, "trinity", 2)), 2);
    EXPECT_EQ(Model::team_of(players, 99, cfg_of(Mode::RAID, "meadow", 2)), 0);
}

TEST_F(LanLobbyModelTest, SettingsFromTheHostAreClampedAndTheirMapAllowsTheirMode) {
    struct Case {
        Dict settings;
        Mode mode;
        std::string map;
        int team_size;
    };
    // A number past the last mode becomes the last one (99 gives SIEGE), while a mode of the wrong
    // type falls back to RAID. Team sizes are held within 1 to 10, and a missing one gives 7. The
    // map is settled after the mode: meadow does not allow REAPER, so it gives way to trinity.
    const Case cases[] = {
        {Dict{{"mode", 3}, {"map_id", "meadow"}}, Mode::REAPER, "trinity", 7},
        {Dict{{"mode", 99}, {"map_id", "nowhere"}, {"team_size", 500}}, Mode::SIEGE, "meadow", 10},
        {Dict{{"mode", "ball"}, {"map_id", "trinity"}, {"team_size", -3}}, Mode::RAID, "trinity", 1},
        {Dict{{"mode", 2}, {"map_id", "trinity"}}, Mode::BALL, "meadow", 7},
    };
    for (const Case& c : cases) {
        const MatchConfig cfg = Model::config(c.settings);
        EXPECT_EQ(cfg.mode, c.mode) << "case " << (&c - cases);
        EXPECT_EQ(cfg.map_id, c.map) << "case " << (&c - cases);
        EXPECT_EQ(cfg.team_size, c.team_size) << "case " << (&c - cases);
    }
}

TEST_F(LanLobbyModelTest, TheTimeLimitOffersUnlimitedAndAnUnlistedValueShowsTheFirstItemUntilStepped) {
    MatchConfig cfg = cfg_of(Mode::RAID, "meadow", 3);
    // Zero stands for no limit, so it must be shown as a word and never be formatted as a clock
    // time.
    cfg.time_limit = 0.0f;
    auto time = option(Model::options(cfg), Model::Field::TIME);
    EXPECT_EQ(time.items, (std::vector<std::string>{"5 min", "8 min", "10 min", "15 min", "Unlimited"}));
    EXPECT_EQ(time.items[size_t(time.selected)], "Unlimited");
    EXPECT_NE(Model::summary(cfg).find("Unlimited"), std::string::npos) << Model::summary(cfg);
    EXPECT_EQ(Model::summary(cfg).find("0:00"), std::string::npos);

    // 450 s is 7:30, which the list lacks. The selection falls back to index 0, "5 min", but the
    // configuration keeps its value and the summary shows the real time.
    cfg.time_limit = 450.0f;
    time = option(Model::options(cfg), Model::Field::TIME);
    EXPECT_EQ(time.selected, 0);
    EXPECT_EQ(cfg.time_limit, 450.0f) << "kept until stepped";
    EXPECT_NE(Model::summary(cfg).find("7:30"), std::string::npos);
    // Index 4 is "Unlimited", so stepping there writes 0.
    Model::apply(time, 4, cfg);
    EXPECT_EQ(cfg.time_limit, 0.0f);

    cfg.team_size = 9;
    const auto size = option(Model::options(cfg), Model::Field::TEAM_SIZE);
    EXPECT_EQ(size.selected, 0);
    EXPECT_EQ(size.items.front(), "1 vs 1");
    EXPECT_EQ(option(Model::options(cfg_of(Mode::RAID, "trinity", 2)), Model::Field::TEAM_SIZE).items[1],
              "2 vs 2 vs 2");
}

TEST_F(LanLobbyModelTest, SteppingTheModeOrTheMapAlwaysLeavesAMapThatAllowsTheMode) {
    MatchConfig cfg = cfg_of(Mode::RAID, "canyon", 3);
    const auto options = Model::options(cfg);
    const Model::Option mode = option(options, Model::Field::MODE);
    // The enum value doubles as the item index, so the mode items must stay in the order of
    // Defs::Mode.
    Model::apply(mode, int(Mode::REAPER), cfg);
    EXPECT_EQ(cfg.map_id, "trinity") << "the first map in catalogue order that allows soul harvest";
    // The list is built after the mode change and holds just the maps that allow the new mode, so
    // index 1 means arena here.
    const Model::Option map = option(Model::options(cfg), Model::Field::MAP);
    EXPECT_EQ(map.items, (std::vector<std::string>{"Triad", "Arena"}));
    Model::apply(map, 1, cfg);
    EXPECT_EQ(cfg.map_id, "arena");
    Model::apply(map, 7, cfg); // an index the list does not have changes nothing
    EXPECT_EQ(cfg.map_id, "arena");
    // The arena does not allow siege, so this step moves the map as well.
    Model::apply(option(Model::options(cfg), Model::Field::MODE), int(Mode::SIEGE), cfg);
    EXPECT_EQ(cfg.map_id, "meadow");
}

TEST_F(LanLobbyModelTest, QuickSetupGivesWhatItsButtonSaysInEveryMode) {
    struct Case {
        Model::Quick quick;
        Mode mode;
        std::string map;
        Mode want_mode;
        std::string want_map;
        int teams;
        int size;
    };
    // A duel needs two teams: trinity gives way to the mode's first two-team map, while canyon may
    // stay. A three-way match needs trinity, so BALL and SIEGE, which cannot be played there, turn
    // into RAID.
    const Case cases[] = {
        {Model::Quick::DUEL, Mode::RAID, "trinity", Mode::RAID, "meadow", 2, 1},
        {Model::Quick::DUEL, Mode::RAID, "canyon", Mode::RAID, "canyon", 2, 1},
        {Model::Quick::DUEL, Mode::REAPER, "trinity", Mode::REAPER, "arena", 2, 1},
        {Model::Quick::DUEL, Mode::BRAWL, "trinity", Mode::BRAWL, "meadow", 2, 1},
        {Model::Quick::THREE_WAY, Mode::BALL, "meadow", Mode::RAID, "trinity", 3, 1},
        {Model::Quick::THREE_WAY, Mode::SIEGE, "meadow", Mode::RAID, "trinity", 3, 1},
        {Model::Quick::THREE_WAY, Mode::REAPER, "arena", Mode::REAPER, "trinity", 3, 1},
        {Model::Quick::TEAMS, Mode::BALL, "twin", Mode::BALL, "twin", 2, 4},
    };
    for (const Case& c : cases) {
        // No button gives a team size of 6, so the size checked below must have been written by
        // apply_quick().
        MatchConfig cfg = cfg_of(c.mode, c.map, 6);
        Model::apply_quick(c.quick, cfg);
        // QUICK is indexed by the enum value, so its entries must stand in the order of
        // Model::Quick.
        const std::string what = std::string(Model::QUICK[size_t(c.quick)].text) + " from " + c.map;
        EXPECT_EQ(cfg.mode, c.want_mode) << what;
        EXPECT_EQ(cfg.map_id, c.want_map) << what;
        EXPECT_EQ(cfg.team_count(), c.teams) << what;
        EXPECT_EQ(cfg.team_size, c.size) << what;
        // After a button is applied it alone may count as current, so no two buttons can describe
        // the same configuration.
        for (const Model::QuickButton& q : Model::QUICK)
            EXPECT_EQ(Model::is_current(q.quick, cfg), q.quick == c.quick) << what << ": " << q.text;
    }
}

TEST_F(LanLobbyModelTest, AHostButtonShowsACutNameAndItsCountAndSaysWhenItsMatchRuns) {
    struct Case {
        Dict record;
        std::string text;
        bool busy;
    };
    // The long name has 17 characters and loses its last. A count of 4000 is shown as 8, a count
    // that is no number as 0, a name that is no string as empty, and a record without "busy"
    // counts as free.
    const Case cases[] = {
        {Dict{{"name", "Hostia"}, {"players", 3}, {"busy", false}}, "Hostia – players: 3", false},
        {Dict{{"name", "Hostia"}, {"players", 2}, {"busy", true}}, "Hostia – players: 2 (playing)", true},
        {Dict{{"name", "ÄÖÜäöüßÄÖÜäöüßÄÖÜ"}, {"players", 1}}, "ÄÖÜäöüßÄÖÜäöüßÄÖ – players: 1", false},
        {Dict{{"name", "Lüge"}, {"players", 4000}}, "Lüge – players: 8", false},
        {Dict{{"name", 5}, {"players", "viele"}}, " – players: 0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Model::host_text(Value(c.record)), c.text);
        EXPECT_EQ(Model::host_busy(Value(c.record)), c.busy) << c.text;
    }
}

} // namespace
