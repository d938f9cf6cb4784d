/*
 * Pins the catalogue's fixed data: the texts, seeds, sizes and team counts of five maps, the modes
 * each one admits, the fallback for unknown ids and the menu order. Only the fallback test also
 * builds maps, to show that an unknown id gives the meadow's tiles as well as its definition.
 */
#include "world/map_catalog.h"

#include <gtest/gtest.h>

using plat::Dict;
using plat::Value;
using Mode = Defs::Mode;

namespace {} // namespace

TEST(MapCatalog, DefinitionsCarryTheirMenuTexts) {
    struct Row {
        const char* id;
        const char* title;
        int seed, w, h, teams;
    };
    for (Row r : {Row{"meadow", "Glimmerwiesen", 1337, 67, 36, 2}, Row{"twin", "Kratersee", 271, 67, 36, 2},
                  Row{"canyon", "Funkenschlucht", 99, 67, 36, 2}, Row{"arena", "Arena", 777, 59, 36, 2},
                  Row{"trinity", "Dreiklang", 4242, 66, 60, 3}}) {
        const Dict& d = MapCatalog::get_def(r.id);
        EXPECT_EQ(d.get("id", "").as_string(), r.id);
        EXPECT_EQ(d.get("title", "").as_string(), r.title);
        EXPECT_FALSE(d.get("desc", "").as_string().empty());
        EXPECT_EQ(d.get("seed", 0).as_int(), r.seed);
        EXPECT_EQ(d.get("w", 0).as_int(), r.w);
        EXPECT_EQ(d.get("h", 0).as_int(), r.h);
        // A definition may leave out teams, which then reads as 2; the other numbers fall back to
        // 0 and would fail here.
        EXPECT_EQ(d.get("teams", 2).as_int(), r.teams);
        EXPECT_TRUE(MapCatalog::has(r.id));
    }
    EXPECT_EQ(
        MapCatalog::get_def("arena").get("desc", "").as_string(),
        "A walled arena with open mini castles, stone pillars for cover and a raised dais in the middle.");
}

TEST(MapCatalog, UnknownIdsReadAsMeadow) {
    EXPECT_FALSE(MapCatalog::has("volcano"));
    // Addresses are compared: the fallback hands out the meadow's own definition, not an equal
    // copy.
    EXPECT_EQ(&MapCatalog::get_def("volcano"), &MapCatalog::get_def("meadow"));
    EXPECT_EQ(&MapCatalog::get_def(""), &MapCatalog::get_def("meadow"));
    auto m = MapCatalog::build("volcano");
    EXPECT_EQ(m->id, "meadow");
    EXPECT_EQ(m->tiles, MapCatalog::build("meadow")->tiles);
    for (Mode mode : {Mode::RAID, Mode::BRAWL, Mode::BALL, Mode::REAPER, Mode::SIEGE}) {
        EXPECT_EQ(MapCatalog::allows("volcano", mode), MapCatalog::allows("meadow", mode));
    }
}

TEST(MapCatalog, AllowsTable) {
    struct Row {
        const char* id;
        const char* modes; // RAID, BRAWL, BALL, REAPER, SIEGE
    };
    for (Row r : {Row{"meadow", "yyyny"}, Row{"twin", "yyyny"}, Row{"canyon", "yyyny"},
                  Row{"trinity", "yynyn"}, Row{"arena", "nynyn"}}) {
        // Letter m of a row answers for Mode(m), so trinity's yynyn refuses mode 2, BALL, and mode
        // 4, SIEGE. A new mode needs its letter in each row.
        for (int m = 0; m < Defs::MODE_COUNT; ++m) {
            EXPECT_EQ(MapCatalog::allows(r.id, Mode(m)), r.modes[m] == 'y') << r.id << " mode " << m;
        }
    }
}

TEST(MapCatalog, OrderIsTheMenuOrder) {
    const char* want[] = {"meadow", "twin", "canyon", "trinity", "arena"};
    for (size_t i = 0; i < 5; ++i) EXPECT_STREQ(MapCatalog::ORDER[i], want[i]);
}
