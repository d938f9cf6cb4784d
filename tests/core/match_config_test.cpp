/*
 * Pins down how MatchConfig turns into a dictionary and back, and how its rule helpers answer.
 * apply_dict is the way in for outside data, so most checks feed it odd input and read the fields
 * afterwards; to_dict then serves as a compact way to compare two configurations. The rest sets
 * fields directly and calls one helper at a time, where the map decides the number of teams and
 * the mode decides which maps are allowed. Map and mode therefore have to be settled before the
 * player's team can be judged.
 */
#include "core/match_config.h"

#include "world/map_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using plat::Array;
using plat::Dict;
using plat::Value;
using Mode = Defs::Mode;

// A key added to the dictionary has to be added here and to SAVE_KEYS at the same position, since
// the loop below compares the two in iteration order.
TEST(MatchConfig, DefaultDictionaryIsExactlyTheSaveKeys) {
    Dict want{{"mode", 0},         {"map_id", "meadow"},  {"team_size", 7},  {"captures_to_win", 3},
              {"kill_target", 30}, {"time_limit", 480.0}, {"difficulty", 1}, {"player_team", 0}};
    Dict got = MatchConfig().to_dict();
    EXPECT_EQ(got, want);
    // This has to stop the test on failure, because i would otherwise run past the end of
    // SAVE_KEYS in the loop.
    ASSERT_EQ(got.size(), MatchConfig::SAVE_KEYS.size());
    size_t i = 0;
    for (const auto& [key, value] : got) EXPECT_EQ(key, Value(MatchConfig::SAVE_KEYS[i++]));
    // The kinds are checked on their own, so a whole 480.0 written as an integer is noticed
    // whatever the comparison above makes of 480 against 480.0.
    EXPECT_EQ(got.find("time_limit")->type(), Value::Type::FLOAT);
    EXPECT_EQ(got.find("team_size")->type(), Value::Type::INT);
}

TEST(MatchConfig, ApplyDictConvertsToTheFieldsKinds) {
    MatchConfig c;
    c.apply_dict(Dict{{"team_size", 5.0}, {"time_limit", 300}});
    EXPECT_EQ(c.team_size, 5);
    EXPECT_EQ(c.time_limit, 300.0f);

    c.apply_dict(Dict{{"captures_to_win", 2.9}, {"kill_target", -0.0}});
    EXPECT_EQ(c.captures_to_win, 2); // toward zero
    EXPECT_EQ(c.kill_target, 1);     // clamped to at least 1

    // The siege keys are not among the eight a default configuration writes, yet apply_dict reads
    // them and converts them alike: 1.0 becomes 1 and 95 becomes 95.0f.
    c.apply_dict(Dict{{"siege_round", 2}, {"siege_attacker", 1.0}, {"siege_first_time", 95}});
    EXPECT_EQ(c.siege_round, 2);
    EXPECT_EQ(c.siege_attacker, 1);
    EXPECT_EQ(c.siege_first_time, 95.0f);
}

TEST(MatchConfig, ApplyDictIgnoresKeysThatNeverTravel) {
    MatchConfig c;
    // The values for chapter, demo and start_energy suit their fields, so it is the key that gets
    // them ignored and not a wrong kind.
    c.apply_dict(Dict{{"chapter", 2}, {"demo", true}, {"start_energy", Array{9.0}}, {"bogus", "x"}});
    EXPECT_EQ(c.chapter, -1);
    EXPECT_FALSE(c.demo);
    EXPECT_EQ(c.start_energy, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(c.to_dict(), MatchConfig().to_dict());
}

TEST(MatchConfig, RoundTripThroughTheDictionary) {
    MatchConfig a;
    a.mode = Mode::REAPER;
    a.map_id = "trinity";
    a.team_size = 4;
    a.captures_to_win = 5;
    a.kill_target = 50;
    a.time_limit = 900.0f;
    a.difficulty = Defs::Difficulty::HARD;
    // Team 2 exists only on a three-team map. It survives the trip only if apply_dict judges it
    // against trinity from the same dictionary, not against the two-team meadow that b starts
    // with.
    a.player_team = 2;
    MatchConfig b;
    b.apply_dict(a.to_dict());
    EXPECT_EQ(b.to_dict(), a.to_dict());
    EXPECT_EQ(b.player_team, 2);
}

// Dictionaries from the options file or a LAN peer may hold anything.
TEST(MatchConfig, HostileDictionariesCannotBuildAnImpossibleMatch) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The rows mix wrong kinds, NaN and infinities, numbers below and above the range, one too big
    // for an int (2^62), and map ids that are unknown, overlong or not text. Each is applied to a
    // fresh configuration, so no row leans on an earlier one.
    const Dict cases[] = {
        Dict{{"mode", "RAID"}, {"map_id", 7}, {"team_size", true}, {"time_limit", Array{}}},
        Dict{{"mode", nan}, {"team_size", nan}, {"time_limit", nan}, {"siege_first_time", nan}},
        Dict{{"mode", inf}, {"team_size", -inf}, {"time_limit", inf}, {"difficulty", 1e300}},
        Dict{
            {"mode", 99}, {"team_size", 1000000}, {"captures_to_win", -5}, {"kill_target", int64_t(1) << 62}},
        Dict{{"difficulty", -3}, {"player_team", 7}, {"siege_attacker", 9}, {"siege_round", 0}},
        Dict{{"map_id", "../../etc/passwd"}, {"player_team", 2}, {"time_limit", -60.0}},
        Dict{{"map_id", std::string(100000, 'x')}, {"siege_first_time", -1e308}, {"siege_round", 3.7}},
        Dict{{"map_id", Dict{{"id", "meadow"}}}, {"mode", plat::Vec2(1, 1)}, {"player_team", -1}},
    };
    for (const Dict& d : cases) {
        MatchConfig c;
        c.apply_dict(d);
        EXPECT_GE(int(c.mode), 0);
        EXPECT_LT(int(c.mode), Defs::MODE_COUNT);
        EXPECT_TRUE(MapCatalog::has(c.map_id)) << c.map_id;
        EXPECT_GE(c.team_size, 1);
        EXPECT_LE(c.team_size, MatchConfig::MAX_TEAM_SIZE);
        EXPECT_GE(c.captures_to_win, 1);
        EXPECT_GE(c.kill_target, 1);
        EXPECT_TRUE(std::isfinite(c.time_limit));
        EXPECT_GE(c.time_limit, 0.0f);
        EXPECT_LE(c.time_limit, MatchConfig::MAX_TIME_LIMIT);
        EXPECT_GE(int(c.difficulty), 0);
        EXPECT_LT(int(c.difficulty), Defs::DIFFICULTY_COUNT);
        EXPECT_GE(c.player_team, 0);
        // The limit follows the map that was finally kept. The row with player_team 2 and an
        // unknown map stays on meadow with its two teams, so the team has to end at 1 or lower.
        EXPECT_LT(c.player_team, c.team_count());
        // Unlike player_team, siege_attacker may be -1.
        EXPECT_GE(c.siege_attacker, -1);
        EXPECT_LT(c.siege_attacker, c.team_count());
        EXPECT_TRUE(c.siege_round == 1 || c.siege_round == 2);
        EXPECT_TRUE(std::isfinite(c.siege_first_time));
        // apply_dict promises just a known map, not one that suits the mode; fix_map settles that,
        // so it runs after the checks on the raw result.
        c.fix_map();
        EXPECT_TRUE(MapCatalog::allows(c.map_id, c.mode));
    }
    // An unknown map keeps the configuration's map; a known one is taken.
    MatchConfig c;
    c.map_id = "canyon";
    c.apply_dict(Dict{{"map_id", "atlantis"}});
    EXPECT_EQ(c.map_id, "canyon");
    c.apply_dict(Dict{{"map_id", "twin"}});
    EXPECT_EQ(c.map_id, "twin");
    // Huge numbers clamp to the top of the range.
    c.apply_dict(Dict{{"team_size", 1e12}, {"time_limit", 1e12}, {"mode", 4.9}});
    EXPECT_EQ(c.team_size, MatchConfig::MAX_TEAM_SIZE);
    EXPECT_EQ(c.time_limit, float(MatchConfig::MAX_TIME_LIMIT));
    EXPECT_EQ(c.mode, Mode::SIEGE);
}

TEST(MatchConfig, FixMapTable) {
    struct Case {
        Mode mode;
        const char* kept; // one letter per map of ORDER: 'y' kept
        const char* otherwise;
    };
    // Each string is read by position in ORDER: RAID's "yyyyn" keeps the first four maps and swaps
    // the fifth for meadow. BRAWL keeps every map, so its otherwise is not used. A map added to
    // ORDER needs a letter in every row; with six maps, index 5 would hit the string's closing
    // zero and count as not kept.
    for (Case c : {Case{Mode::RAID, "yyyyn", "meadow"}, Case{Mode::BRAWL, "yyyyy", ""},
                   Case{Mode::BALL, "yyynn", "meadow"}, Case{Mode::REAPER, "nnnyy", "arena"},
                   Case{Mode::SIEGE, "yyynn", "meadow"}}) {
        for (size_t i = 0; i < MapCatalog::ORDER.size(); ++i) {
            MatchConfig cfg;
            cfg.mode = c.mode;
            cfg.map_id = MapCatalog::ORDER[i];
            cfg.fix_map();
            std::string want = c.kept[i] == 'y' ? MapCatalog::ORDER[i] : c.otherwise;
            EXPECT_EQ(cfg.map_id, want) << "mode " << int(c.mode) << " on " << MapCatalog::ORDER[i];
        }
    }
}

TEST(MatchConfig, FixMapKeepsThePlayerOnATeamOfTheNewMap) {
    MatchConfig c;
    c.map_id = "trinity";
    c.player_team = 2;
    // BALL is not played on trinity, so fix_map moves to meadow. That leaves two teams, and
    // player_team 2 has to drop to 1, the last valid index.
    c.mode = Mode::BALL;
    c.fix_map();
    EXPECT_EQ(c.map_id, "meadow");
    EXPECT_EQ(c.player_team, 1);
}

TEST(MatchConfig, TeamCountAndTargetScore) {
    MatchConfig c;
    for (const char* id : MapCatalog::ORDER) {
        c.map_id = id;
        EXPECT_EQ(c.team_count(), std::string(id) == "trinity" ? 3 : 2) << id;
    }
    // An id the catalog does not know still gives a usable count of two.
    c.map_id = "nowhere";
    EXPECT_EQ(c.team_count(), 2);

    // The two targets differ so that the result shows which field was read: RAID and BALL take
    // captures, BRAWL and REAPER take kills, and SIEGE gives 1 whatever both say.
    c.captures_to_win = 4;
    c.kill_target = 25;
    struct Case {
        Mode mode;
        int want;
    };
    for (Case k : {Case{Mode::RAID, 4}, Case{Mode::BALL, 4}, Case{Mode::BRAWL, 25}, Case{Mode::REAPER, 25},
                   Case{Mode::SIEGE, 1}}) {
        c.mode = k.mode;
        EXPECT_EQ(c.target_score(), k.want) << int(k.mode);
    }
}

TEST(MatchConfig, PadTeamsRepeatsTheLastEntry) {
    MatchConfig c;
    // The lists have two, two, one and three entries, to show padding from different lengths up to
    // three. Energy 60, 50 becomes 60, 50, 50, and the list that already has three is left alone.
    c.start_energy = {60.0f, 50.0f};
    // The first team's list is empty and the second's is not, so the third entry shows that the
    // last one is repeated and not the first.
    c.start_upgrades = {{}, {Defs::Cls::KNIGHT}};
    c.start_runes = {Defs::Rune::FIRE};
    c.start_resources = {2, 3, 4};
    c.pad_teams();
    EXPECT_EQ(c.start_energy, (std::vector<float>{60.0f, 50.0f, 50.0f}));
    EXPECT_EQ(c.start_upgrades[2], std::vector<Defs::Cls>{Defs::Cls::KNIGHT});
    EXPECT_EQ(c.start_runes, (std::vector<Defs::Rune>(3, Defs::Rune::FIRE)));
    EXPECT_EQ(c.start_resources, (std::vector<int>{2, 3, 4}));
}

TEST(MatchConfig, CopySharesNoList) {
    MatchConfig a;
    // apply_dict ignores chapter and demo, so a copy made by way of the dictionary would lose
    // both.
    a.chapter = 2;
    a.demo = true;
    a.siege_round = 2;
    MatchConfig b = a.copy();
    // Both changes go to the copy, one of them in a nested list; a shared list would show up in a.
    b.start_upgrades[1].push_back(Defs::Cls::MAGE);
    b.start_energy[0] = 9.0f;
    EXPECT_TRUE(a.start_upgrades[1].empty());
    EXPECT_EQ(a.start_energy[0], 0.0f);
    EXPECT_EQ(b.chapter, 2);
    EXPECT_TRUE(b.demo);
    EXPECT_EQ(b.siege_round, 2);
}

TEST(MatchConfig, NextSiegeRoundSwitchesSides) {
    MatchConfig a;
    a.mode = Mode::SIEGE;
    a.siege_attacker = 1;
    a.start_resources = {2, 2, 2};
    // The time passed in is stored as it is, even when negative. The call returns a new
    // configuration and leaves a in round 1 with its own attacker.
    MatchConfig b = a.next_siege_round(-1.0f);
    EXPECT_EQ(b.siege_round, 2);
    EXPECT_EQ(b.siege_attacker, 0);
    EXPECT_EQ(b.siege_first_time, -1.0f);
    EXPECT_EQ(b.start_resources, a.start_resources);
    EXPECT_EQ(a.siege_round, 1);
    EXPECT_EQ(a.siege_attacker, 1);
    a.siege_attacker = 0;
    MatchConfig c = a.next_siege_round(75.5f);
    EXPECT_EQ(c.siege_attacker, 1);
    EXPECT_EQ(c.siege_first_time, 75.5f);
}

TEST(MatchConfig, DemoConfig) {
    std::set<std::string> maps;
    // The map differs from call to call, so one call proves little. If the three were equally
    // likely, the chance of missing one in 200 calls would be about 3 * (2/3)^200, which is
    // practically nil.
    for (int i = 0; i < 200; ++i) {
        MatchConfig c = MatchConfig::demo_config();
        EXPECT_TRUE(c.demo);
        EXPECT_EQ(c.team_size, 6);
        EXPECT_EQ(c.time_limit, 0.0f);
        EXPECT_EQ(c.captures_to_win, 99);
        // Resources and energy have two entries, enough for the two-team demo maps, while
        // start_runes has three.
        EXPECT_EQ(c.start_resources, (std::vector<int>{6, 6}));
        EXPECT_EQ(c.start_energy, (std::vector<float>{60.0f, 60.0f}));
        EXPECT_EQ(c.mode, Mode::RAID);
        EXPECT_EQ(c.difficulty, Defs::Difficulty::NORMAL);
        EXPECT_EQ(c.player_team, 0);
        EXPECT_EQ(c.chapter, -1);
        EXPECT_EQ(c.start_runes, (std::vector<Defs::Rune>(3, Defs::Rune::NONE)));
        maps.insert(c.map_id);
    }
    EXPECT_EQ(maps, (std::set<std::string>{"meadow", "twin", "canyon"}));
}

TEST(MatchConfig, EmptyDictionaryChangesNothing) {
    MatchConfig c;
    c.mode = Mode::BRAWL;
    // Team 2 does not fit the default two-team meadow. It staying put shows that an empty
    // dictionary does not even trigger the clamping, and that to_dict writes the field as it
    // stands.
    c.player_team = 2; // set by code, not by the dictionary
    c.apply_dict(Dict{});
    EXPECT_EQ(c.mode, Mode::BRAWL);
    EXPECT_EQ(c.player_team, 2);
    EXPECT_EQ(c.to_dict().find("player_team")->as_int(), 2);
}
