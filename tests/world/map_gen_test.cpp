/*
 * Checks map generation from two sides: the catalogue's maps against golden values and general
 * rules, and small definitions written here that isolate one step each, such as border, clusters,
 * hills, shrines, roads or repair. Two tests replay the generator's random draws with their own
 * Rng of the same seed, so the order and number of draws is part of what they pin. Reachability is
 * judged by flooding from a spawn, and repairs are counted through the warnings that generation
 * writes to stderr. The helpers below turn a map into a checksum, build definition entries and
 * collect those warnings.
 */
#include "world/map_gen.h"

#include "platform/core/rng.h"
#include "platform/core/string_hash.h"
#include "world/map_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using plat::Array;
using plat::Dict;
using plat::Value;
using plat::Vec2;
using plat::Vec2i;
using Tile = Defs::Tile;

namespace {

// Appends the raw bytes of an object, so it suits only plain data without pointers; a string or
// vector passed whole would add its addresses, which differ from run to run.
void put(std::string& out, const void* data, size_t size) {
    out.append(static_cast<const char*>(data), size);
}

// The closing bar marks where a list ends. Without it, a cell that moved from the end of the
// shrines to the start of the outposts would leave the bytes, and so the checksum, unchanged.
void put_cells(std::string& out, const std::vector<Vec2i>& cells) {
    for (Vec2i c : cells) put(out, &c, sizeof(c));
    out += '|';
}

// One number over every layer and record of a map, so that a change that shifts a single draw shows.
uint32_t checksum(const MapData& m) {
    std::string s = m.id;
    put(s, m.tiles.data(), m.tiles.size());
    put(s, m.deco.data(), m.deco.size());
    put(s, m.elev.data(), m.elev.size());
    // Heights go in bit for bit, so even a rounding difference in the last place of one corner
    // changes the checksum.
    put(s, m.corner_h.data(), m.corner_h.size() * sizeof(float));
    // Runs over the teams a map does not use too, so a stray record written for team 2 of a
    // two-team map also shows.
    for (int t = 0; t < Defs::MAX_TEAMS; ++t) {
        put_cells(s, {m.spawn[t], m.nest[t], m.altar[t], m.forge[t], m.stockpile[t]});
        for (const MapData::Rack& r : m.racks[t]) put(s, &r, sizeof(r));
        put_cells(s, m.gate_cells[t]);
        put(s, &m.castle_rect[t], sizeof(CellRect));
    }
    put_cells(s, m.shrines);
    put_cells(s, m.outposts);
    return plat::string_hash(s);
}

// Each cell is followed by a space, the last one included, which is why the expected strings in
// the tests end in a space. An empty list gives an empty string.
std::string cell_list(const std::vector<Vec2i>& cells) {
    std::string s;
    for (Vec2i c : cells) s += "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") ";
    return s;
}

Value disc(float x, float y, double r) {
    return Dict{{"c", Vec2(x, y)}, {"r", r}};
}

// The chance of a tree is d at the centre and falls with the square of the distance to 0.45 d at
// radius r; the replay in ClustersDrawOnlyForGrass spells the formula out.
Value cluster(float x, float y, double r, double d) {
    return Dict{{"c", Vec2(x, y)}, {"r", r}, {"d", d}};
}

// Warnings written while fn runs, one per line.
template <class Fn> std::vector<std::string> warnings_during(Fn fn) {
    // Capturing must start before fn runs and end right after it, and captures cannot be nested,
    // so fn must not call this helper itself.
    testing::internal::CaptureStderr();
    fn();
    std::string out = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        // A last line without a newline ends at the end of the text; start then moves one past it
        // and the loop stops.
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        // Other output on stderr is dropped, so unrelated messages cannot upset the counts.
        if (line.find("unreachable, carving path") != std::string::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Counts lines that contain the text, not matches: a line adds at most 1, as the comparison
// converts to 0 or 1.
int occurrences(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

} // namespace

// What generation makes of each catalogue definition.
TEST(MapGen, CatalogueMapsGoldenTable) {
    struct Row {
        const char* id;
        int width, height, teams;
        const char* shrines;
        const char* outposts;
        std::vector<Vec2i> castles;
        bool arena, open_gates;
        uint32_t checksum;
    };
    // In the two-team rows the eastern records mirror the western ones: a cell x becomes width - 1
    // - x, so meadow's shrine at 30 has its twin at 66 - 30 = 36, and a castle of 12 columns at 3
    // has its twin at 67 - 3 - 12 = 52. A shrine on the middle column, such as twin's (33, 18), is
    // listed once. A deliberate change to generation means new checksums here.
    const Row rows[] = {
        {"meadow",
         67,
         36,
         2,
         "(30, 15) (24, 28) (36, 15) (42, 28) ",
         "(24, 9) (42, 9) ",
         {{3, 11}, {52, 11}},
         false,
         false,
         3146013949u},
        {"twin",
         67,
         36,
         2,
         "(33, 18) (25, 28) (41, 28) ",
         "(25, 8) (41, 8) ",
         {{3, 11}, {52, 11}},
         false,
         false,
         2053927712u},
        {"canyon",
         67,
         36,
         2,
         "(33, 14) (33, 22) (29, 4) (29, 32) (37, 4) (37, 32) ",
         "(33, 9) (33, 27) ",
         {{3, 11}, {52, 11}},
         false,
         false,
         2597575783u},
        {"arena", 59, 36, 2, "(29, 18) (24, 27) (34, 27) ", "", {{4, 11}, {43, 11}}, true, true, 869886239u},
        {"trinity",
         66,
         60,
         3,
         "(33, 9) (33, 39) (10, 42) (56, 42) ",
         "(33, 26) (17, 33) (49, 33) ",
         {{3, 3}, {51, 3}, {25, 43}},
         false,
         false,
         3089079658u},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto m = MapCatalog::build(r.id);
        EXPECT_EQ(m->id, r.id);
        EXPECT_EQ(m->width, r.width);
        EXPECT_EQ(m->height, r.height);
        EXPECT_EQ(m->teams, r.teams);
        EXPECT_EQ(cell_list(m->shrines), r.shrines);
        EXPECT_EQ(cell_list(m->outposts), r.outposts);
        for (size_t t = 0; t < r.castles.size(); ++t) {
            EXPECT_EQ(m->castle_rect[t], (CellRect{r.castles[t], Vec2i(12, 14)})) << "team " << t;
        }
        EXPECT_EQ(m->arena, r.arena);
        EXPECT_EQ(m->open_gates, r.open_gates);
        EXPECT_EQ(m->theme, MapCatalog::get_def(r.id).get("theme", Dict{}).as_dict());
        // A tower fills its own cell with a tile that blocks walking, while a shrine must stay
        // open to step on.
        for (Vec2i o : m->outposts) EXPECT_EQ(m->get_tile(o), Tile::MACHINE);
        for (Vec2i s : m->shrines) EXPECT_FALSE(m->is_walk_blocked(s));
        EXPECT_EQ(checksum(*m), r.checksum);
    }
}

TEST(MapGen, CastleRecordsFollowTheTemplate) {
    const Defs::Cls rack_order[] = {Defs::Cls::TINKER, Defs::Cls::KNIGHT, Defs::Cls::SCOUT,
                                    Defs::Cls::MAGE,   Defs::Cls::ROGUE,  Defs::Cls::PRIEST};
    // Cells of the template as drawn for a castle whose gate faces east; the index matches
    // rack_order.
    const Vec2i rack_at[] = {{7, 2}, {9, 2}, {11, 2}, {7, 13}, {9, 13}, {11, 13}};
    for (const char* id : MapCatalog::ORDER) {
        auto m = MapCatalog::build(id);
        for (int t = 0; t < m->teams; ++t) {
            SCOPED_TRACE(std::string(id) + " team " + std::to_string(t));
            bool mirrored = m->gate_dir[size_t(t)] < 0;
            // The recorded rectangle leaves out the wall ring, so the template's corner lies one
            // cell up and left of it: meadow's team 0 has (3, 11) and hence o = (2, 10).
            Vec2i o = m->castle_rect[size_t(t)].position - Vec2i(1, 1);
            // The template is 14 columns wide, 0 to 13, and a mirrored castle flips x within it.
            // For meadow's team 1, o is (51, 10), so the nest at (2, 4) lands on (51 + 11, 14) =
            // (62, 14).
            auto at = [&](int x, int y) { return o + Vec2i(mirrored ? 13 - x : x, y); };
            EXPECT_EQ(m->nest[t], at(2, 4));
            EXPECT_EQ(m->altar[t], at(2, 11));
            EXPECT_EQ(m->spawn[t], at(4, 13));
            EXPECT_EQ(m->forge[t], at(9, 11));
            EXPECT_EQ(m->stockpile[t], at(11, 11));
            EXPECT_EQ(m->gate_cells[t], (std::vector<Vec2i>{at(13, 7), at(13, 8)}));
            for (Vec2i g : m->gate_cells[t]) EXPECT_EQ(m->get_tile(g), Tile::GATE);
            for (Vec2i c : {m->nest[t], m->altar[t], m->spawn[t], m->stockpile[t]}) {
                EXPECT_EQ(m->get_tile(c), Tile::FLOOR);
            }
            EXPECT_EQ(m->get_tile(m->forge[t]), Tile::MACHINE);
            // Stops here if the count is off, since the loop below indexes six racks.
            ASSERT_EQ(m->racks[t].size(), 6u);
            for (size_t i = 0; i < 6; ++i) {
                EXPECT_EQ(m->racks[t][i].cls, rack_order[i]) << i;
                EXPECT_EQ(m->racks[t][i].cell, at(rack_at[i].x, rack_at[i].y)) << i;
                EXPECT_EQ(m->get_tile(m->racks[t][i].cell), Tile::MACHINE);
            }
        }
        // Teams the map does not have must leave no racks or gates behind.
        for (int t = m->teams; t < Defs::MAX_TEAMS; ++t) {
            EXPECT_TRUE(m->racks[t].empty());
            EXPECT_TRUE(m->gate_cells[t].empty());
        }
    }
}

// Both builds happen in one process, so this catches state that leaks from one build into the
// next, which a single golden checksum could miss.
TEST(MapGen, EveryMapComesOutTheSameTwice) {
    for (const char* id : MapCatalog::ORDER) {
        SCOPED_TRACE(id);
        auto a = MapCatalog::build(id);
        auto b = MapCatalog::build(id);
        EXPECT_EQ(a->tiles, b->tiles);
        EXPECT_EQ(a->deco, b->deco);
        EXPECT_EQ(a->elev, b->elev);
        EXPECT_EQ(a->corner_h, b->corner_h);
        EXPECT_EQ(a->spawn, b->spawn);
        EXPECT_EQ(a->nest, b->nest);
        EXPECT_EQ(a->altar, b->altar);
        EXPECT_EQ(a->forge, b->forge);
        EXPECT_EQ(a->stockpile, b->stockpile);
        EXPECT_EQ(a->racks, b->racks);
        EXPECT_EQ(a->gate_cells, b->gate_cells);
        EXPECT_EQ(a->castle_rect, b->castle_rect);
        EXPECT_EQ(a->shrines, b->shrines);
        EXPECT_EQ(a->outposts, b->outposts);
        EXPECT_EQ(a->landmarks, b->landmarks);
    }
}

TEST(MapGen, EveryObjectiveIsReachableWithoutRepair) {
    for (const char* id : MapCatalog::ORDER) {
        SCOPED_TRACE(id);
        std::shared_ptr<MapData> m;
        // The map must come out connected by itself; a repair would make the flood below pass too,
        // so the warnings are what tells the two apart.
        auto warnings = warnings_during([&] { m = MapCatalog::build(id); });
        // The message is evaluated only when the check fails, and then the list has a first entry.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        std::vector<uint8_t> reach = MapGen::flood(*m, m->spawn[0]);
        std::vector<Vec2i> targets;
        for (int t = 0; t < m->teams; ++t) {
            targets.insert(targets.end(), {m->nest[t], m->altar[t], m->spawn[t], m->stockpile[t]});
        }
        targets.insert(targets.end(), m->shrines.begin(), m->shrines.end());
        // The tower's own cell is blocked, so the cell to its south stands for it.
        for (Vec2i o : m->outposts) targets.push_back(o + Vec2i(0, 1));
        for (Vec2i c : targets) EXPECT_TRUE(reach[size_t(m->index(c))]) << c.x << ", " << c.y;
    }
}

TEST(MapGen, TwoTeamMapsAreMirrorImages) {
    for (const char* id : {"meadow", "twin", "canyon", "arena"}) {
        SCOPED_TRACE(id);
        auto m = MapCatalog::build(id);
        const int w = m->width;
        for (int y = 0; y < m->height; ++y) {
            for (int x = 0; x < w; ++x) {
                // Cells mirror as x to w - 1 - x, but corners as x to w - x, because there is one
                // more column of corners than of cells.
                Vec2i a(x, y), b(w - 1 - x, y);
                // Fatal checks end the test at the first differing cell rather than reporting a
                // broken mirror thousands of times.
                ASSERT_EQ(m->get_tile(a), m->get_tile(b)) << x << ", " << y;
                ASSERT_EQ(m->get_deco(a), m->get_deco(b)) << x << ", " << y;
                ASSERT_EQ(m->get_elev(a), m->get_elev(b)) << x << ", " << y;
            }
        }
        EXPECT_EQ(m->gate_dir, (std::array<int, 3>{1, -1, 1}));
        // The ripple of open ground is not mirrored: it comes from the noise after the mirror.
        EXPECT_NE(m->corner(3, 30), m->corner(w - 3, 30));
    }
}

TEST(MapGen, ArenaHasNoDecorationsAndAClosedRing) {
    auto m = MapCatalog::build("arena");
    for (uint8_t d : m->deco) EXPECT_EQ(d, 0);
    EXPECT_EQ(m->arena_rect.position, Vec2(2, 2));
    EXPECT_EQ(m->arena_rect.size, Vec2(55, 32));
    EXPECT_EQ(m->arena_r, 9.0f);
    for (int y = 0; y < m->height; ++y) {
        for (int x = 0; x < m->width; ++x) {
            // The outline is measured in cells and taken at the cell's middle. The rule holds one
            // way only: what lies outside is cliff, but cliff may also stand inside, as the
            // pillars do.
            if (m->arena_sdf(Vec2(float(x) + 0.5f, float(y) + 0.5f)) > 0.0f) {
                EXPECT_EQ(m->get_tile(Vec2i(x, y)), Tile::CLIFF) << x << ", " << y;
            }
        }
    }
    // The pillars stand.
    for (Vec2i p : {Vec2i(21, 12), Vec2i(25, 30), Vec2i(37, 12)}) EXPECT_EQ(m->get_tile(p), Tile::CLIFF);
}

TEST(MapGen, ThreeTeamMapHasAnEastCliffColumnAndClosedGates) {
    auto m = MapCatalog::build("trinity");
    // The cliff column is exact, but the trees beside it are only counted, so the check does not
    // depend on which rows got one.
    int trees = 0;
    for (int y = 0; y < m->height; ++y) {
        EXPECT_EQ(m->get_tile(Vec2i(m->width - 1, y)), Tile::CLIFF) << y;
        trees += m->get_tile(Vec2i(m->width - 2, y)) == Tile::TREE;
    }
    EXPECT_GT(trees, 5);
    EXPECT_FALSE(m->open_gates);
    EXPECT_EQ(m->gate_dir, (std::array<int, 3>{1, -1, 1}));
    // Team 1 faces west, so its gate is template column 0: its castle at (51, 3) has its corner at
    // (50, 2), which puts the gate rows at 2 + 7 and 2 + 8.
    EXPECT_EQ(m->gate_cells[1], (std::vector<Vec2i>{Vec2i(50, 9), Vec2i(50, 10)}));
    EXPECT_EQ(m->landmarks.size(), 4u);
    EXPECT_EQ(m->landmarks[3], (MapData::Landmark{"pond", Vec2(56, 44)}));
}

TEST(MapGen, APreviewIsAMapOfItsOwnAndLeavesTheMatchMapAlone) {
    auto match = MapCatalog::build("canyon");
    // A copy taken before the second build; comparing with the map's own vector afterwards would
    // prove nothing.
    const std::vector<float> heights = match->corner_h;
    auto preview = MapCatalog::build("trinity");
    EXPECT_EQ(preview->id, "trinity");
    EXPECT_EQ(match->id, "canyon");
    EXPECT_EQ(match->corner_h, heights);
    auto next = MapCatalog::build("trinity");
    // Compares the pointers: each build returns a new object, though the next check finds equal
    // heights in both.
    EXPECT_NE(next, preview);
    EXPECT_EQ(next->corner_h, preview->corner_h);
}

TEST(MapGen, MissingSeedMeansSeedOne) {
    // The forest gives the seed something to decide in the tiles, and the ripple of the ground
    // does the same for the heights.
    Dict a{{"id", "a"}, {"forests", Array{cluster(20, 18, 4.0, 0.8)}}};
    Dict b = a;
    b["seed"] = 1;
    Dict c = a;
    c["seed"] = 2;
    auto ma = MapGen::generate(a), mb = MapGen::generate(b), mc = MapGen::generate(c);
    EXPECT_EQ(ma->tiles, mb->tiles);
    EXPECT_EQ(ma->deco, mb->deco);
    EXPECT_EQ(ma->corner_h, mb->corner_h);
    EXPECT_NE(ma->tiles, mc->tiles);
    EXPECT_NE(ma->corner_h, mc->corner_h);
}

// The border draws a second number only after a first below 0.55, and only for grass; then every cell of
// the west half draws one number for its decoration, whatever its tile.
TEST(MapGen, BorderAndDecorationsDrawInTheirDocumentedOrder) {
    // The definition gives no size, so the defaults apply: 67 by 36, with column 33 in the middle.
    // Only columns 0 to 33 are replayed, as the east half is a mirror.
    const int seed = 5, mid = 33, h = 36;
    auto m = MapGen::generate(Dict{{"id", "flat"}, {"seed", seed}});
    // Replays the generator from the same seed. One draw too many or too few here shifts all later
    // ones, so the loops below must keep their order and their conditions.
    plat::Rng rng{uint64_t(seed)};
    std::vector<Tile> ref(size_t((mid + 1) * h), Tile::GRASS);
    auto at = [&](int x, int y) -> Tile& { return ref[size_t(y * (mid + 1) + x)]; };
    for (int x = 0; x <= mid; ++x) {
        at(x, 0) = at(x, h - 1) = Tile::CLIFF;
        for (int y : {1, h - 2}) {
            if (at(x, y) != Tile::GRASS) continue;
            // Gives a tree with chance 0.55 * 0.7 = 0.385 and a cliff with 0.165; at 0.55 or more
            // the cell stays grass and the second number is not drawn.
            if (rng.randf() < 0.55f) at(x, y) = rng.randf() < 0.7f ? Tile::TREE : Tile::CLIFF;
        }
    }
    for (int y = 0; y < h; ++y) {
        // The edge column becomes cliff even where the loop above set a tree at (0, 1) or (0, 34);
        // those draws have been made all the same.
        at(0, y) = Tile::CLIFF;
        // The tile is tested first, so cells already filled, such as (1, 0), use up no number.
        if (at(1, y) == Tile::GRASS && rng.randf() < 0.5f) at(1, y) = Tile::TREE;
    }
    // The castle's clearing (columns 1 to 16, rows 9 to 26) comes later and is left out.
    int trees = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x <= mid; ++x) {
            if (x <= 16 && y >= 9 && y <= 26) continue;
            EXPECT_EQ(m->get_tile(Vec2i(x, y)), at(x, y)) << x << ", " << y;
            trees += at(x, y) == Tile::TREE;
        }
    }
    // Guards against a comparison that holds only because both sides are plain grass.
    EXPECT_GT(trees, 10);
    int decorated = 0;
    // Decorations go row by row, whereas the first border loop goes column by column.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x <= mid; ++x) {
            // Drawn before the tile is looked at, so water or cliff also uses up its number.
            float r = rng.randf();
            // Read from the generated map, not from ref, because ref lacks the castle and its
            // clearing, whose cells draw as well.
            Tile t = m->get_tile(Vec2i(x, y));
            int want = 0;
            if (t == Tile::GRASS) {
                // The limits are cumulative: r = 0.29 passes 0.24 and 0.28 and stops at 0.295,
                // giving 3. About a third of the grass, 0.322, gets a decoration.
                want = r < 0.24f ? 1 : r < 0.28f ? 2 : r < 0.295f ? 3 : r < 0.315f ? 4 : r < 0.322f ? 5 : 0;
            }
            EXPECT_EQ(m->get_deco(Vec2i(x, y)), want) << x << ", " << y;
            decorated += want != 0;
        }
    }
    EXPECT_GT(decorated, 100);
}

// A cluster draws only for cells that are grass when it visits them: a later cluster overlapping an
// earlier one draws nothing for the cells the earlier one filled.
TEST(MapGen, ClustersDrawOnlyForGrass) {
    const int seed = 9, mid = 29;
    const double r = 2.5, d = 0.9;
    const Vec2 centres[] = {Vec2(22, 6), Vec2(24, 6)};
    // An arena draws nothing after its clusters, so the clusters are the only draws.
    Dict def{{"id", "c"},
             {"seed", seed},
             {"w", 59},
             {"arena", Dict{}},
             {"castle_o", Vec2(3, 10)},
             {"forests", Array{cluster(22, 6, r, d), cluster(24, 6, r, d)}}};
    auto m = MapGen::generate(def);
    plat::Rng rng{uint64_t(seed)};
    // Rows are 59 long, the full width, although only columns up to mid are filled.
    std::vector<uint8_t> tree(size_t(59 * 36), 0);
    int overlap_skips = 0;
    for (Vec2 c : centres) {
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x <= mid; ++x) {
                // Measured between cell indices, without the half-cell offset, so a cluster at
                // (22, 6) is centred on that very cell. A cell exactly at distance r still counts.
                double dist = std::hypot(double(x) - c.x, double(y) - c.y);
                if (dist > r) continue;
                // Skipping without a draw is the rule under test. A cell where the first cluster's
                // draw failed is still grass and draws again for the second.
                if (tree[size_t(y * 59 + x)]) {
                    ++overlap_skips;
                    continue;
                }
                // At the centre the chance is 0.9; two cells away it is 0.9 * (1 - 0.55 * 0.64),
                // about 0.58.
                if (double(rng.randf()) < d * (1.0 - 0.55 * (dist / r) * (dist / r)))
                    tree[size_t(y * 59 + x)] = 1;
            }
        }
    }
    // Makes sure the clusters really overlap on filled cells; otherwise the test would pass
    // without reaching its case.
    EXPECT_GT(overlap_skips, 3);
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x <= mid; ++x) {
            EXPECT_EQ(m->get_tile(Vec2i(x, y)) == Tile::TREE, tree[size_t(y * 59 + x)] == 1)
                << x << ", " << y;
        }
    }
}

TEST(MapGen, HillOverALakeRaisesGrass) {
    // Both discs share a centre. Within 2 cells the hill wins over the water, and from there to 4
    // cells the lake remains.
    auto m = MapGen::generate(
        Dict{{"id", "h"}, {"lakes", Array{disc(22, 18, 4.0)}}, {"hills", Array{disc(22, 18, 2.0)}}});
    EXPECT_EQ(m->get_tile(Vec2i(22, 18)), Tile::GRASS);
    EXPECT_EQ(m->get_elev(Vec2i(22, 18)), 1);
    // Distance 2 is still on the hill and the next cell north is not, which makes this one a bank.
    EXPECT_EQ(m->get_tile(Vec2i(22, 16)), Tile::LEDGE); // the hill's rim
    EXPECT_EQ(m->get_elev(Vec2i(22, 16)), 1);
    EXPECT_EQ(m->get_tile(Vec2i(22, 21)), Tile::WATER); // lake beyond the hill
    EXPECT_EQ(m->get_elev(Vec2i(22, 21)), 0);
}

TEST(MapGen, ShrinesClearTheirCell) {
    Dict def{{"id", "s"},
             {"lakes", Array{disc(22, 18, 3.0)}},
             {"forests", Array{cluster(25, 5, 0.0, 1.0)}},
             {"pillars", Array{Vec2(20, 5)}},
             {"shrines", Array{Vec2(22, 18), Vec2(25, 5), Vec2(20, 5), Vec2(28, 30)}}};
    std::shared_ptr<MapData> m;
    auto warnings = warnings_during([&] { m = MapGen::generate(def); });
    EXPECT_EQ(m->get_tile(Vec2i(22, 18)), Tile::BRIDGE);
    // The shrine in the lake is cut off until the repair bridges the water, once per half.
    EXPECT_EQ(warnings.size(), 2u);
    // The twin of column 22 is 66 - 22 = 44, as the default map is 67 wide. One line for each
    // means that the first carve was enough.
    EXPECT_EQ(occurrences(warnings, "Map s: (22, 18) unreachable, carving path"), 1);
    EXPECT_EQ(occurrences(warnings, "Map s: (44, 18) unreachable, carving path"), 1);
    auto reach = MapGen::flood(*m, m->spawn[0]);
    EXPECT_TRUE(reach[size_t(m->index(Vec2i(22, 18)))]);
    EXPECT_TRUE(reach[size_t(m->index(Vec2i(44, 18)))]);
    EXPECT_EQ(m->get_tile(Vec2i(25, 5)), Tile::DIRT); // was a tree
    EXPECT_EQ(m->get_tile(Vec2i(20, 5)), Tile::DIRT); // was a pillar
    EXPECT_EQ(m->get_tile(Vec2i(28, 30)), Tile::GRASS);
    EXPECT_EQ(m->get_tile(Vec2i(44, 18)), Tile::BRIDGE); // the mirrored twin
    // The twins follow all the originals, in the same order: 66 - 25 = 41, 66 - 20 = 46, 66 - 28 =
    // 38.
    EXPECT_EQ(cell_list(m->shrines), "(22, 18) (25, 5) (20, 5) (28, 30) (44, 18) (41, 5) (46, 5) (38, 30) ");
}

TEST(MapGen, RoadAcrossARimBecomesARamp) {
    // The hill spans columns 20 to 28 along row 18. The road runs through the middle of that row,
    // at 18.5, and is one cell wide, so it stays within the row.
    Dict def{{"id", "r"},
             {"hills", Array{disc(24, 18, 4.0)}},
             {"paths", Array{Array{Vec2(17, 18.5f), Vec2(31, 18.5f)}}},
             {"path_width", 1.0}};
    auto m = MapGen::generate(def);
    // The road (row 18) enters the hill at column 20 and leaves it at 28.
    EXPECT_EQ(m->get_tile(Vec2i(20, 18)), Tile::RAMP);
    EXPECT_EQ(m->get_tile(Vec2i(28, 18)), Tile::RAMP);
    EXPECT_EQ(m->get_tile(Vec2i(24, 18)), Tile::DIRT);
    EXPECT_EQ(m->get_tile(Vec2i(24, 14)), Tile::LEDGE);
    EXPECT_EQ(m->get_tile(Vec2i(24, 22)), Tile::LEDGE);
    // On the hill, at distance 3.6 from its centre, but its west neighbour at 4.5 is not, so the
    // rim also steps in on the slant.
    EXPECT_EQ(m->get_tile(Vec2i(21, 16)), Tile::LEDGE);
    // The plateau is reached on foot by the road alone.
    auto reach = MapGen::flood(*m, Vec2i(17, 18));
    // This cell lies on the plateau off the road. Ledges block walking and ramps do not, so the
    // flood gets here only over the ramp.
    EXPECT_TRUE(reach[size_t(m->index(Vec2i(24, 16)))]);
    EXPECT_FLOAT_EQ(m->corner(24, 17), MapData::LEVEL_H);
}

// Towers just outside the gate shut team 0 into its castle; the straight carve never breaks castle walls
// or machines, so the repair gives up after three attempts.
TEST(MapGen, TargetsBehindWallsStayUnreachableAfterThreeAttempts) {
    // The default castle has its gate at (15, 17) and (15, 18), so the two towers block both cells
    // in front of it.
    Dict def{{"id", "walled"}, {"outposts", Array{Vec2(16, 17), Vec2(16, 18)}}};
    std::shared_ptr<MapData> m;
    auto warnings = warnings_during([&] { m = MapGen::generate(def); });
    // One line is written per attempt, so three lines for a target mean that each attempt found it
    // cut off.
    EXPECT_EQ(occurrences(warnings, "Map walled: (62, 14) unreachable, carving path"), 3); // team 1's nest
    EXPECT_EQ(occurrences(warnings, "Map walled: (62, 21) unreachable"), 3);               // its altar
    EXPECT_EQ(occurrences(warnings, "Map walled: (60, 23) unreachable"), 3);               // its spawn
    auto reach = MapGen::flood(*m, m->spawn[0]);
    // Giving up still returns a map; the nest merely stays outside the flooded set.
    EXPECT_FALSE(reach[size_t(m->index(m->nest[1]))]);
}

// With d = 5 the chance is 5 * 0.45 = 2.25 even at the rim, above any draw, so the forest is solid
// and the shrine is surely enclosed whatever the seed.
TEST(MapGen, RepairCarvesThroughTreesToAnEnclosedShrine) {
    // A shrine ringed by a dense forest: the diagonal carve from team 0's spawn opens a way to it that can
    // be walked by side steps.
    Dict def{{"id", "grove"},
             {"forests", Array{cluster(26, 30, 3.2, 5.0)}},
             {"shrines", Array{Vec2(26, 30)}},
             {"paths", Array{Array{Vec2(16, 18), Vec2(20, 18)}}}};
    std::shared_ptr<MapData> m;
    auto warnings = warnings_during([&] { m = MapGen::generate(def); });
    EXPECT_EQ(occurrences(warnings, "Map grove: (26, 30) unreachable, carving path"), 1);
    // The warning shows only that a carve was tried; this flood shows that it worked.
    auto reach = MapGen::flood(*m, m->spawn[0]);
    EXPECT_TRUE(reach[size_t(m->index(Vec2i(26, 30)))]);
}

TEST(MapGen, FloodStepsSidewaysThroughOpenCellsAndGates) {
    MapData m(5, 3);
    m.set_tile(Vec2i(1, 0), Tile::WALL);
    m.set_tile(Vec2i(1, 1), Tile::GATE);
    m.set_tile(Vec2i(1, 2), Tile::WALL);
    m.set_tile(Vec2i(3, 0), Tile::WATER);
    m.set_tile(Vec2i(3, 1), Tile::TREE);
    m.set_tile(Vec2i(2, 2), Tile::ROCK);
    m.set_tile(Vec2i(0, 0), Tile::CLIFF);
    // Start on a blocked cell: it belongs to the set, and so does what its open neighbours reach.
    auto reach = MapGen::flood(m, Vec2i(0, 0));
    // From (0, 0) the flood goes down to (0, 1), through the gate to (2, 1) and up to (2, 0). The
    // grass at (3, 2) touches (2, 1) only at a corner and stays 0, which shows that there are no
    // diagonal steps.
    const char* want[] = {"10100", "11100", "10000"};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(reach[size_t(y * 5 + x)], want[y][x] - '0') << x << ", " << y;
    }
    // A start outside the map gives an empty set, still with one entry for each cell.
    auto none = MapGen::flood(m, Vec2i(-1, 0));
    for (uint8_t r : none) EXPECT_EQ(r, 0);
}
