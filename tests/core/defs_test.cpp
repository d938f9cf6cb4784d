/*
 * Pins down the shared game definitions: small helpers for time, teams and directions, and the
 * constant tables for teams, classes, runes, modes and emotes. Helpers are run over lists of
 * inputs and wanted results. Tables are compared entry by entry with values repeated here, so a
 * balance or colour change has to be made in both places. The tables hold source strings, mostly
 * German, while accessors such as team_name() return the translation, and several tests check both
 * sides.
 */
#include "core/defs.h"
#include "vec_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using plat::Vec3;

namespace {} // namespace

TEST(Defs, FormatTimeRoundsUpAndNeverWrapsMinutes) {
    struct Case {
        float seconds;
        const char* want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Seconds are rounded up before they are split: 59.2 becomes 60 and shows as 1:00, and 0.4
    // still shows 0:01. Minutes have no upper limit, so an hour is 60:00. Negative values and NaN
    // give 0:00.
    for (Case c : {Case{0.0f, "0:00"}, Case{-3.5f, "0:00"}, Case{0.4f, "0:01"}, Case{59.2f, "1:00"},
                   Case{61.0f, "1:01"}, Case{480.0f, "8:00"}, Case{3600.0f, "60:00"}, Case{9.0f, "0:09"},
                   Case{nan, "0:00"}, Case{-inf, "0:00"}}) {
        EXPECT_EQ(Defs::format_time(c.seconds), c.want) << c.seconds;
    }
    // Absurd values stay finite text instead of overflowing.
    EXPECT_FALSE(Defs::format_time(inf).empty());
    EXPECT_FALSE(Defs::format_time(1.0e30f).empty());
}

TEST(Defs, OtherIsTheRaidCircle) {
    struct Case {
        int teams, team, want;
    };
    // The result is the next team, wrapping at the number in play: with three teams, 2 leads to 0.
    // With two teams it is simply the opponent.
    for (Case c : {Case{2, 0, 1}, Case{2, 1, 0}, Case{3, 0, 1}, Case{3, 1, 2}, Case{3, 2, 0}}) {
        EXPECT_EQ(Defs::other(c.team, c.teams), c.want) << c.teams << " teams, team " << c.team;
    }
}

TEST(Defs, GateMaskHoldsEveryOtherTeamInPlay) {
    struct Case {
        int teams, team;
        uint32_t want;
    };
    for (Case c :
         {Case{2, 0, 8}, Case{2, 1, 4}, Case{2, 2, 12}, Case{3, 0, 24}, Case{3, 1, 20}, Case{3, 2, 12}}) {
        EXPECT_EQ(Defs::gate_mask(c.team, c.teams), c.want) << c.teams << " teams, team " << c.team;
    }
}

TEST(Defs, TurnTakesTheShorterWayAndADefiniteSide) {
    struct Case {
        Vec3 a, b;
        float t;
        Vec3 want;
    };
    // Expected vectors are rounded, which the 1e-3 tolerance absorbs. The opposite case ends a
    // little past the quarter turn, hence the small negative z.
    for (Case c : {
             // Nearly equal directions snap to the target whatever t is.
             Case{Vec3(0, 0, 1), Vec3(0.01f, 0, 1), 0.0f, glm::normalize(Vec3(0.01f, 0, 1))},
             Case{Vec3(0, 0, 1), Vec3(0.01f, 0, 1), 0.3f, glm::normalize(Vec3(0.01f, 0, 1))},
             // Opposite directions turn by way of +x.
             Case{Vec3(0, 0, 1), Vec3(0, 0, -1), 0.5f, Vec3(0.992f, 0, -0.125f)},
             // Lengths do not matter.
             Case{Vec3(3, 0, 0), Vec3(0, 0, 2), 0.5f, Vec3(0.7071f, 0, 0.7071f)},
             Case{Vec3(1, 0, 0), Vec3(0, 0, 1), 1.0f, Vec3(0, 0, 1)},
             Case{Vec3(1, 0, 0), Vec3(0, 0, 1), 0.0f, Vec3(1, 0, 0)},
             // A zero input interpolates linearly.
             Case{Vec3(0), Vec3(0, 0, 5), 0.5f, Vec3(0, 0, 1)},
             Case{Vec3(0, 0, 5), Vec3(0), 0.5f, Vec3(0, 0, 1)},
         }) {
        Vec3 got = Defs::turn(c.a, c.b, c.t);
        expect_vec_near(got, c.want, 1e-3f);
        // The result is a unit vector even for a zero input: halfway from 0 to (0, 0, 5) is 2.5
        // long before it is normalised.
        EXPECT_NEAR(glm::length(got), 1.0f, 1e-4f);
    }
}

TEST(Defs, GroundPlaneHelpersIgnoreHeight) {
    struct Case {
        Vec3 a, b;
        float want;
    };
    // In the first case x and z differ by 3 and 4, giving 5; the 7 m of height between the points
    // must not count.
    for (Case c : {Case{Vec3(0, 5, 0), Vec3(3, -2, 4), 5.0f}, Case{Vec3(1, 0, 1), Vec3(1, 9, 1), 0.0f},
                   Case{Vec3(-2, 0, 0), Vec3(2, 3, 0), 4.0f}}) {
        EXPECT_FLOAT_EQ(plat::flat_dist(c.a, c.b), c.want);
    }
    EXPECT_EQ(plat::flat(Vec3(1, 2, 3)), Vec3(1, 0, 3));
}

TEST(Defs, TranslatesThroughTheCatalogue) {
    plat::set_locale("en");
    struct Case {
        const char* source;
        const char* shown;
    };
    // A source string with no entry comes back as it is, with its %d untouched, so a missing
    // translation still shows readable text.
    for (Case c : {Case{"Azurhorst", "Azurehold"}, Case{"Sprengtüftler", "Demolition Tinker"},
                   Case{"Belagerung", "Siege"}, Case{"Hooray!", "Hooray!"},
                   Case{"Kein Eintrag %d im Katalog", "Kein Eintrag %d im Katalog"}}) {
        EXPECT_EQ(Defs::t(c.source), c.shown);
    }
    EXPECT_EQ(Defs::team_name(1), "Emberkeep");
    EXPECT_EQ(Defs::egg_name(2), "Moss Egg");
    EXPECT_EQ(Defs::class_title(Defs::Cls::KNIGHT, true), "Bulwark");
    EXPECT_EQ(Defs::rune_name(Defs::Rune::NONE), "No Rune");
    // Compares just the first 16 characters, so the rest of the description can be reworded
    // freely.
    EXPECT_EQ(Defs::rune_desc(Defs::Rune::WIND).substr(0, 16), "When dropped, th");
}

TEST(Defs, EnumerationValuesAreFixed) {
    // Inserting a member ahead of one of these would shift its value. Values also serve as table
    // indices, as in CLASS_HP[size_t(cls)], so a shift would pair classes with the wrong rows.
    EXPECT_EQ(int(Defs::Team::VERDANT), 2);
    EXPECT_EQ(int(Defs::Cls::ROGUE), 6);
    EXPECT_EQ(int(Defs::Tile::GATE), 9);
    EXPECT_EQ(int(Defs::Tile::FORD), 13);
    EXPECT_EQ(int(Defs::Carry::EGG), 4);
    EXPECT_EQ(int(Defs::Rune::ILLUSION), 5);
    EXPECT_EQ(int(Defs::Mode::SIEGE), 4);
    EXPECT_EQ(int(Defs::Difficulty::HARD), 2);
}

TEST(Defs, TeamTables) {
    struct Row {
        const char* name;
        const char* egg;
        Defs::Rune element;
        const char* color;
        const char* dark;
        const char* light;
    };
    const Row rows[] = {
        {"Azurhorst", "Frostei", Defs::Rune::FROST, "3c8ce8", "1c3f80", "a9d4ff"},
        {"Glutfeste", "Glutei", Defs::Rune::FIRE, "ec6a2c", "82301a", "ffc59a"},
        {"Waldwacht", "Moosei", Defs::Rune::WIND, "4fb85a", "23622b", "b9f0ad"},
    };
    // rows needs one entry per team, in team order, because t indexes it as well as the tables.
    for (int t = 0; t < Defs::MAX_TEAMS; ++t) {
        const Row& r = rows[t];
        // The tables hold C strings, so STREQ is needed to compare text; EXPECT_EQ would compare
        // addresses.
        EXPECT_STREQ(Defs::TEAM_NAME[t], r.name);
        EXPECT_STREQ(Defs::EGG_NAME[t], r.egg);
        EXPECT_EQ(Defs::TEAM_ELEMENT[t], r.element);
        EXPECT_STREQ(Defs::TEAM_COLOR[t], r.color);
        EXPECT_STREQ(Defs::TEAM_DARK[t], r.dark);
        EXPECT_STREQ(Defs::TEAM_LIGHT[t], r.light);
        EXPECT_EQ(Defs::team_name(t), Defs::t(r.name));
        EXPECT_EQ(Defs::egg_name(t), Defs::t(r.egg));
        EXPECT_EQ(Defs::team_color(t).to_hex(), r.color);
        EXPECT_EQ(Defs::team_dark(t).to_hex(), r.dark);
        EXPECT_EQ(Defs::team_light(t).to_hex(), r.light);
        // Every colour is a valid opaque hex colour.
        for (const char* hex : {Defs::TEAM_COLOR[t], Defs::TEAM_DARK[t], Defs::TEAM_LIGHT[t],
                                Defs::EGG_BODY[t], Defs::EGG_VEIN[t]}) {
            auto c = plat::Color::parse_hex(hex);
            // Stops before the empty optional would be dereferenced in the next line.
            ASSERT_TRUE(c.has_value()) << hex;
            // The round trip also fixes the spelling: lower-case digits and no leading sign, as
            // to_hex() writes them.
            EXPECT_EQ(c->to_hex(), hex);
        }
    }
    EXPECT_EQ(plat::Color::hex(Defs::TEAM_COLOR[0]).to_hex(), "3c8ce8");
    // Names outside the teams are empty, unlike colours, which fall back to the nearest team.
    EXPECT_EQ(Defs::team_name(3), "");
    EXPECT_EQ(Defs::team_name(-1), "");
    // A colour asked for outside the teams is the nearest team's, never a read past the table.
    EXPECT_EQ(Defs::team_color(-1).to_hex(), "3c8ce8");
    EXPECT_EQ(Defs::team_light(Defs::MAX_TEAMS).to_hex(), "b9f0ad");
}

TEST(Defs, ClassTable) {
    struct Row {
        Defs::Cls cls;
        const char* title;
        const char* upgraded;
        float hp, hp_up, speed;
        int wood, ore;
    };
    const Row rows[] = {
        {Defs::Cls::TINKER, "Tüftler", "Sprengtüftler", 95, 115, 5.3f, 4, 4},
        {Defs::Cls::KNIGHT, "Recke", "Bollwerk", 150, 205, 4.9f, 6, 5},
        {Defs::Cls::SCOUT, "Späher", "Falkenauge", 80, 95, 5.4f, 5, 5},
        {Defs::Cls::MAGE, "Glutwirker", "Frostweber", 75, 85, 5.1f, 5, 6},
        {Defs::Cls::PRIEST, "Mondpriester", "Schattenmond", 85, 100, 5.2f, 5, 5},
        {Defs::Cls::ROGUE, "Schleicher", "Phantomklinge", 70, 88, 5.9f, 5, 5},
    };
    for (const Row& r : rows) {
        // The enumerator is the row index. Column 0 of CLASS_HP is the base class and column 1 the
        // upgraded one; UPGRADE_COST has wood first, then ore.
        size_t c = size_t(r.cls);
        EXPECT_EQ(Defs::class_title(r.cls, false), Defs::t(r.title));
        EXPECT_EQ(Defs::class_title(r.cls, true), Defs::t(r.upgraded));
        EXPECT_EQ(Defs::CLASS_HP[c][0], r.hp);
        EXPECT_EQ(Defs::CLASS_HP[c][1], r.hp_up);
        EXPECT_EQ(Defs::CLASS_SPEED[c], r.speed);
        EXPECT_EQ(Defs::UPGRADE_COST[c][0], r.wood);
        EXPECT_EQ(Defs::UPGRADE_COST[c][1], r.ore);
    }
    // The squire is left out of the rows: its title stays the same even when the upgraded one is
    // asked for.
    EXPECT_EQ(Defs::class_title(Defs::Cls::SQUIRE, true), Defs::t("Knappe"));
    EXPECT_EQ(Defs::CLASS_HP[0][1], 60.0f);
    EXPECT_EQ(Defs::CLASS_SPEED[0], 5.7f);
}

TEST(Defs, RackOrderAndRuneMenuOrder) {
    // The snapshot and the player panel walk the racks in this order, which is not the castle's.
    const Defs::Cls want[] = {Defs::Cls::TINKER, Defs::Cls::KNIGHT, Defs::Cls::SCOUT,
                              Defs::Cls::MAGE,   Defs::Cls::PRIEST, Defs::Cls::ROGUE};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Defs::PLAYABLE_CLASSES[i], want[i]) << i;
    // RUNES starts at value 1 and so leaves out NONE: entry 0 is STONE and entry 4 is ILLUSION.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(int(Defs::RUNES[i]), int(i) + 1);
}

TEST(Defs, RuneTable) {
    struct Row {
        Defs::Rune rune;
        const char* name;
        int wood, ore;
        const char* color;
    };
    const Row rows[] = {
        {Defs::Rune::NONE, "Keine Rune", 0, 0, "d8d0c0"},
        {Defs::Rune::STONE, "Steinrune", 4, 4, "9a8f80"},
        {Defs::Rune::FIRE, "Feuerrune", 3, 5, "ff6a1f"},
        {Defs::Rune::FROST, "Frostrune", 5, 3, "7fd8ff"},
        {Defs::Rune::WIND, "Windrune", 3, 3, "9ff0b8"},
        {Defs::Rune::ILLUSION, "Illusionsrune", 4, 4, "c48cff"},
    };
    // RUNE_COST, RUNE_COLOR and the names share the rune's value as index, with NONE as a free
    // entry 0.
    for (const Row& r : rows) {
        size_t i = size_t(r.rune);
        EXPECT_EQ(Defs::rune_name(r.rune), Defs::t(r.name));
        EXPECT_EQ(Defs::RUNE_COST[i][0], r.wood);
        EXPECT_EQ(Defs::RUNE_COST[i][1], r.ore);
        EXPECT_STREQ(Defs::RUNE_COLOR[i], r.color);
    }
    EXPECT_EQ(Defs::rune_desc(Defs::Rune::NONE), "");
    // A set drops duplicates, so a size of 5 means that no two runes share a description.
    std::set<std::string> descs;
    for (Defs::Rune r : Defs::RUNES) descs.insert(Defs::rune_desc(r));
    EXPECT_EQ(descs.size(), 5u);
    EXPECT_EQ(Defs::rune_desc(Defs::Rune::STONE), Defs::t(Defs::RUNE_DESC[1]));
    // Checks the German source itself, which does not depend on the locale, where the line above
    // goes through the translation.
    EXPECT_EQ(std::string(Defs::RUNE_DESC[1]).substr(0, 25), "Schwere Schutzschale: Das");
}

TEST(Defs, ModeNamesAndEmotes) {
    const char* modes[] = {"Eierraub", "Gemetzel", "Ballschlacht", "Seelenernte", "Belagerung"};
    // The index is the Mode value; the last name, for instance, belongs to SIEGE, which is 4.
    for (size_t i = 0; i < 5; ++i) EXPECT_STREQ(Defs::MODE_NAME[i], modes[i]);
    struct Row {
        const char* caption;
        const char* sound;
        const char* color;
    };
    // Captions are compared untranslated and, unlike the other tables, their source strings are
    // not German. The position in EMOTES is checked along with the content, so reordering the
    // emotes fails too.
    const Row emotes[] = {{"Hooray!", "vo_cheer", "ffe27a"},
                          {"Haha!", "vo_laugh", "fff3d6"},
                          {"Help!", "vo_help", "ff9a8a"},
                          {"Na-na-na!", "vo_taunt", "c9a8ff"}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_STREQ(Defs::EMOTES[k].caption, emotes[k].caption);
        EXPECT_STREQ(Defs::EMOTES[k].sound, emotes[k].sound);
        EXPECT_STREQ(Defs::EMOTES[k].color, emotes[k].color);
    }
}
