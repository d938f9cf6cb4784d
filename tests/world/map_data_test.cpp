#include "world/map_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using plat::Vec2;
using plat::Vec2i;
using plat::Vec3;
using Tile = Defs::Tile;

namespace {

void fill(MapData& m, Tile t) {
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) m.set_tile(Vec2i(x, y), t);
    }
}

float corner_at(const MapData& m, int x, int y) {
    return m.corner_h[size_t(y) * size_t(m.width + 1) + size_t(x)];
}

} // namespace

TEST(MapData, FreshMapIsFlatGrass) {
    MapData m(4, 3);
    EXPECT_EQ(m.tiles.size(), 12u);
    EXPECT_EQ(m.deco.size(), 12u);
    EXPECT_EQ(m.elev.size(), 12u);
    EXPECT_EQ(m.corner_h.size(), 20u);
    EXPECT_EQ(m.get_tile(Vec2i(3, 2)), Tile::GRASS);
    EXPECT_EQ(m.gate_dir, (std::array<int, 3>{1, -1, 1}));
    EXPECT_EQ(m.world_size(), Vec2(8.0f, 6.0f));
}

TEST(MapData, OutsideTheGridIsCliffAndWritesAreIgnored) {
    MapData m(4, 3);
    for (Vec2i c : {Vec2i(-1, 0), Vec2i(4, 0), Vec2i(0, -1), Vec2i(0, 3), Vec2i(-100000, 99999)}) {
        EXPECT_EQ(m.get_tile(c), Tile::CLIFF);
        EXPECT_TRUE(m.is_walk_blocked(c));
        EXPECT_EQ(m.get_deco(c), 0);
        EXPECT_EQ(m.get_elev(c), 0);
        m.set_tile(c, Tile::WATER);
        m.set_deco(c, 3);
        m.set_elev(c, 2);
    }
    for (uint8_t t : m.tiles) EXPECT_EQ(t, uint8_t(Tile::GRASS));
    for (uint8_t d : m.deco) EXPECT_EQ(d, 0);
    m.set_tile(Vec2i(1, 2), Tile::WATER);
    EXPECT_EQ(m.tiles[9], uint8_t(Tile::WATER));
}

TEST(MapData, TileClasses) {
    struct Case {
        Tile tile;
        bool walk, shot;
    };
    for (Case c :
         {Case{Tile::GRASS, false, false}, Case{Tile::DIRT, false, false}, Case{Tile::FLOOR, false, false},
          Case{Tile::WALL, true, true}, Case{Tile::WATER, true, false}, Case{Tile::BRIDGE, false, false},
          Case{Tile::TREE, true, true}, Case{Tile::ROCK, true, true}, Case{Tile::CLIFF, true, true},
          Case{Tile::GATE, false, false}, Case{Tile::MACHINE, true, false}, Case{Tile::LEDGE, true, false},
          Case{Tile::RAMP, false, false}, Case{Tile::FORD, false, false}}) {
        EXPECT_EQ(MapData::blocks_walk(c.tile), c.walk) << int(c.tile);
        EXPECT_EQ(MapData::blocks_shot(c.tile), c.shot) << int(c.tile);
    }
}

TEST(MapData, CellConversions) {
    struct Case {
        Vec3 p;
        Vec2i want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c : {Case{Vec3(0.0f, 5.0f, 0.0f), Vec2i(0, 0)}, Case{Vec3(1.99f, 0, 2.0f), Vec2i(0, 1)},
                   Case{Vec3(-0.01f, 0, -2.0f), Vec2i(-1, -1)}, Case{Vec3(-2.01f, 0, 7.9f), Vec2i(-2, 3)},
                   Case{Vec3(-4.0f, 0, -3.99f), Vec2i(-2, -2)}, Case{Vec3(-0.0f, 0, 2e6f), Vec2i(0, 1000000)}}) {
        EXPECT_EQ(MapData::to_cell(c.p), c.want);
    }
    // Non-finite and huge points land far outside the grid instead of overflowing.
    MapData m(4, 4);
    EXPECT_FALSE(m.in_bounds(MapData::to_cell(Vec3(nan, 0, nan))));
    EXPECT_FALSE(m.in_bounds(MapData::to_cell(Vec3(1e30f, 0, -1e30f))));
}

TEST(MapData, PointsAndCellCentresStandOnTheMapsOwnGround) {
    EXPECT_EQ(MapData::cell_centre(Vec2i(2, 1)), Vec3(5.0f, 0.0f, 3.0f));
    MapData low(3, 3), high(3, 3);
    std::fill(high.corner_h.begin(), high.corner_h.end(), 1.5f);
    EXPECT_EQ(low.on_ground(Vec3(1, 9, 2)), Vec3(1, 0.0f, 2));
    EXPECT_EQ(high.on_ground(Vec3(1, 9, 2)), Vec3(1, 1.5f, 2));
    EXPECT_EQ(low.to_world(Vec2i(0, 0)), Vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(high.to_world(Vec2i(0, 0)), Vec3(1.0f, 1.5f, 1.0f));
}

TEST(MapData, GroundHeightIsBilinearAndClampedToTheEdgeCells) {
    MapData m(2, 2);
    // Corner heights rise by 1 per corner to the east and by 10 per corner to the south.
    for (int y = 0; y <= 2; ++y) {
        for (int x = 0; x <= 2; ++x) m.corner_h[size_t(y * 3 + x)] = float(x) + 10.0f * float(y);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 p;
        float want;
    };
    for (Case c : {Case{Vec3(0, 0, 0), 0.0f}, Case{Vec3(1, 0, 1), 5.5f}, Case{Vec3(2, 0, 2), 11.0f},
                   Case{Vec3(3, 0, 1), 6.5f},
                   // The far edge and beyond read just inside the last cell.
                   Case{Vec3(4, 0, 0), 1.9995f}, Case{Vec3(50, 0, 0), 1.9995f}, Case{Vec3(-7, 0, -7), 0.0f},
                   Case{Vec3(nan, 0, 0), 0.0f}}) {
        EXPECT_NEAR(m.ground_y(c.p), c.want, 1e-3f) << c.p.x << ", " << c.p.z;
    }
    EXPECT_EQ(m.corner(-5, 1), m.corner(0, 1));
    EXPECT_EQ(m.corner(9, 9), m.corner(2, 2));
}

TEST(MapData, LevelAtAndCastleRectangle) {
    MapData m(20, 20);
    m.set_elev(Vec2i(3, 4), 2);
    EXPECT_EQ(m.level_at(Vec3(7.0f, 0, 9.0f)), 2);
    EXPECT_EQ(m.level_at(Vec3(-1.0f, 0, 9.0f)), 0);
    m.castle_rect[1] = CellRect{Vec2i(2, 3), Vec2i(12, 14)};
    struct Case {
        Vec2i cell;
        bool inside;
    };
    for (Case c : {Case{Vec2i(2, 3), true}, Case{Vec2i(13, 16), true}, Case{Vec2i(14, 16), false},
                   Case{Vec2i(13, 17), false}, Case{Vec2i(1, 3), false}, Case{Vec2i(2, 2), false}}) {
        Vec3 p((float(c.cell.x) + 0.5f) * 2.0f, 0, (float(c.cell.y) + 0.5f) * 2.0f);
        EXPECT_EQ(m.is_inside_castle(1, p), c.inside) << c.cell.x << ", " << c.cell.y;
        EXPECT_FALSE(m.is_inside_castle(0, p));
    }
    EXPECT_FALSE(m.is_inside_castle(5, Vec3(5, 0, 7)));
    EXPECT_FALSE(m.is_inside_castle(-1, Vec3(5, 0, 7)));
}

TEST(MapData, ShotLineSkipsItsEndsAndShortLines) {
    MapData m(10, 3);
    m.set_tile(Vec2i(2, 1), Tile::WALL);
    Vec3 a(3.5f, 1, 3), b(4.5f, 1, 3); // 1 m apart, across the wall's cell
    EXPECT_TRUE(m.shot_clear(a, b));
    EXPECT_FALSE(m.shot_clear(Vec3(1, 1, 3), Vec3(8, 1, 3)));
    EXPECT_TRUE(m.shot_clear(Vec3(1, 1, 1), Vec3(18, 1, 1)));
    // Water, machines, ledges and gates do not stop shots.
    for (Tile t : {Tile::WATER, Tile::MACHINE, Tile::LEDGE, Tile::GATE}) {
        m.set_tile(Vec2i(2, 1), t);
        EXPECT_TRUE(m.shot_clear(Vec3(1, 1, 3), Vec3(8, 1, 3))) << int(t);
    }
    EXPECT_FALSE(m.shot_clear(Vec3(1, 1, 3), Vec3(std::nanf(""), 1, 3)));
}

TEST(MapData, WalkLineTestsItsSides) {
    MapData m(10, 5);
    m.set_tile(Vec2i(4, 1), Tile::WATER); // north of the line along z = 5
    Vec3 a(1, 0, 5), b(17, 0, 5);
    EXPECT_TRUE(m.walk_clear(a, b, 0.5f));
    EXPECT_FALSE(m.walk_clear(a, b, 1.2f)); // the side line reaches z = 3.8, into row 1
    EXPECT_FALSE(m.walk_clear(Vec3(9, 0, 1), Vec3(9, 0, 9)));
    // From a point to itself only that cell is tested.
    EXPECT_TRUE(m.walk_clear(Vec3(7, 0, 5), Vec3(7, 3, 5)));
    EXPECT_FALSE(m.walk_clear(Vec3(9, 0, 3), Vec3(9, 0, 3)));
    EXPECT_FALSE(m.walk_clear(Vec3(-1, 0, 5), Vec3(3, 0, 5)));
}

TEST(MapData, NearestWalkable) {
    MapData m(11, 11);
    fill(m, Tile::TREE);
    const Vec2i c(5, 5);
    // Walkable cells at the four corners of ring 1: the upper left wins.
    for (Vec2i d : {Vec2i(1, 1), Vec2i(-1, 1), Vec2i(1, -1), Vec2i(-1, -1)}) m.set_tile(c + d, Tile::GRASS);
    EXPECT_EQ(m.nearest_walkable(c), Vec2i(4, 4));
    // A side cell is nearer than a corner cell of the same ring.
    m.set_tile(Vec2i(5, 6), Tile::DIRT);
    EXPECT_EQ(m.nearest_walkable(c), Vec2i(5, 6));
    // A walkable cell is its own answer.
    EXPECT_EQ(m.nearest_walkable(Vec2i(4, 4)), Vec2i(4, 4));

    fill(m, Tile::TREE);
    m.set_tile(Vec2i(10, 7), Tile::GRASS); // ring 5 from (5, 5)
    m.set_tile(Vec2i(0, 0), Tile::GRASS);  // also ring 5, but farther
    EXPECT_EQ(m.nearest_walkable(c), Vec2i(10, 7));
    // Nothing walkable within distance 5: the cell itself, also off the map.
    fill(m, Tile::TREE);
    EXPECT_EQ(m.nearest_walkable(c), c);
    EXPECT_EQ(m.nearest_walkable(Vec2i(-20, 3)), Vec2i(-20, 3));
    m.set_tile(Vec2i(0, 3), Tile::GRASS);
    EXPECT_EQ(m.nearest_walkable(Vec2i(-2, 3)), Vec2i(0, 3));
}

TEST(MapData, ArenaOutline) {
    MapData m(59, 36);
    m.arena_rect = plat::Rect2{Vec2(2, 2), Vec2(55, 32)};
    m.arena_r = 9.0f;
    struct Case {
        Vec2 p;
        float want;
    };
    for (Case c :
         {Case{Vec2(29.5f, 18.0f), -16.0f}, Case{Vec2(2.0f, 18.0f), 0.0f}, Case{Vec2(29.5f, 1.0f), 1.0f},
          // Corners are rounded: the rectangle's corner point lies outside.
          Case{Vec2(2.0f, 2.0f), 9.0f * std::sqrt(2.0f) - 9.0f}, Case{Vec2(11.0f, 11.0f), -9.0f}}) {
        EXPECT_NEAR(m.arena_sdf(c.p), c.want, 1e-4f) << c.p.x << ", " << c.p.y;
    }
}

TEST(MapData, BakeMakesLedgesRampsAndFlatPlateaus) {
    MapData m(12, 12);
    for (int y = 3; y <= 8; ++y) {
        for (int x = 3; x <= 8; ++x) m.set_elev(Vec2i(x, y), 1);
    }
    for (int x = 0; x < 12; ++x) m.set_tile(Vec2i(x, 5), Tile::DIRT); // a road across the hill
    m.set_deco(Vec2i(3, 3), 2);
    m.bake_heights(7);
    EXPECT_EQ(m.get_tile(Vec2i(3, 5)), Tile::RAMP);
    EXPECT_EQ(m.get_tile(Vec2i(8, 5)), Tile::RAMP);
    EXPECT_EQ(m.get_tile(Vec2i(3, 3)), Tile::LEDGE);
    EXPECT_EQ(m.get_deco(Vec2i(3, 3)), 0);
    EXPECT_EQ(m.get_tile(Vec2i(5, 3)), Tile::LEDGE);
    EXPECT_EQ(m.get_tile(Vec2i(5, 5)), Tile::DIRT); // inside, not a bank
    EXPECT_EQ(m.get_tile(Vec2i(4, 4)), Tile::GRASS);
    // The plateau inside the rim is flat at one level.
    for (int y = 5; y <= 7; ++y) {
        for (int x = 5; x <= 7; ++x) EXPECT_FLOAT_EQ(corner_at(m, x, y), MapData::LEVEL_H) << x << ", " << y;
    }
    // The slope spans the ledge cell: its outer corner is on the ground, its inner one on the plateau.
    EXPECT_LE(std::abs(corner_at(m, 3, 3)), 0.32f);
    EXPECT_FLOAT_EQ(corner_at(m, 4, 4), MapData::LEVEL_H);
    // Open ground ripples by at most 0.32 m.
    for (int x = 0; x <= 2; ++x) EXPECT_LE(std::abs(corner_at(m, x, 0)), 0.32f);
}

TEST(MapData, RaisedCellOnTheEdgeWithEqualNeighboursStaysPlain) {
    MapData m(3, 3);
    for (uint8_t& e : m.elev) e = 1;
    m.bake_heights(1);
    for (uint8_t t : m.tiles) EXPECT_EQ(t, uint8_t(Tile::GRASS));
    for (float h : m.corner_h) EXPECT_FLOAT_EQ(h, MapData::LEVEL_H);
}

TEST(MapData, CornerHeightRules) {
    // Raised everywhere, so there are no banks and open land lies flat at one level.
    MapData m(6, 4);
    for (uint8_t& e : m.elev) e = 1;
    m.set_tile(Vec2i(0, 0), Tile::FORD);
    m.set_tile(Vec2i(1, 0), Tile::FLOOR);
    m.set_tile(Vec2i(3, 0), Tile::FORD);
    m.set_tile(Vec2i(5, 0), Tile::WATER);
    m.set_tile(Vec2i(0, 3), Tile::MACHINE); // a rack: built
    m.set_tile(Vec2i(5, 3), Tile::MACHINE); // an outpost tower: not built
    m.outposts.push_back(Vec2i(5, 3));
    m.bake_heights(3);
    EXPECT_EQ(corner_at(m, 1, 0), 0.0f);            // ford and castle floor: floor wins
    EXPECT_EQ(corner_at(m, 0, 0), MapData::FORD_Y); // ford alone dips
    EXPECT_EQ(corner_at(m, 4, 1), MapData::FORD_Y);
    EXPECT_EQ(corner_at(m, 6, 0), 0.0f); // water
    EXPECT_EQ(corner_at(m, 0, 4), 0.0f); // built
    EXPECT_FLOAT_EQ(corner_at(m, 3, 2), MapData::LEVEL_H);
    // An outpost tower is not built ground: the plateau height holds.
    EXPECT_FLOAT_EQ(corner_at(m, 6, 4), MapData::LEVEL_H);
}

TEST(MapData, CornersSurroundedByBanksAreFilledFromTheirNeighbours) {
    // A 2 x 2 raised block: every cell is a bank, so its middle corner is open.
    MapData m(6, 6);
    for (Vec2i c : {Vec2i(2, 2), Vec2i(3, 2), Vec2i(2, 3), Vec2i(3, 3)}) m.set_elev(c, 1);
    m.bake_heights(11);
    for (Vec2i c : {Vec2i(2, 2), Vec2i(3, 2), Vec2i(2, 3), Vec2i(3, 3)})
        EXPECT_EQ(m.get_tile(c), Tile::LEDGE);
    // The middle corner (3, 3) touches only banks; its side neighbours touch ground, so they are fixed.
    float want = (corner_at(m, 2, 3) + corner_at(m, 4, 3) + corner_at(m, 3, 2) + corner_at(m, 3, 4)) / 4.0f;
    EXPECT_FLOAT_EQ(corner_at(m, 3, 3), want);
}

TEST(MapData, FillingRunsInPlaceForSixPassesFromThePreviousBake) {
    MapData m(5, 12);
    m.bake_heights(5); // flat: every corner is fixed ground with its ripple
    std::vector<float> first = m.corner_h;
    // A staircase falling to the south: every row but the last is a bank, so only the corners of the
    // bottom row are fixed and each pass fills one more row upward.
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 5; ++x) m.set_elev(Vec2i(x, y), 12 - y);
    }
    m.bake_heights(5);
    for (int x = 0; x <= 5; ++x) {
        for (int y = 5; y <= 12; ++y) EXPECT_FLOAT_EQ(corner_at(m, x, y), MapData::LEVEL_H) << x << ", " << y;
        // Rows the six passes did not reach keep what the previous bake left there.
        for (int y = 0; y <= 4; ++y) {
            size_t i = size_t(y) * 6 + size_t(x);
            EXPECT_EQ(m.corner_h[i], first[i]) << x << ", " << y;
        }
    }
    EXPECT_NE(first[2], 0.0f);
}
