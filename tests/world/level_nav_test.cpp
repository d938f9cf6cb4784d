#include "level_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec2i;
using plat::Vec3;

namespace {

Vec3 centre(Vec2i c) {
    return Vec3(float(c.x) * 2.0f + 1.0f, 0.0f, float(c.y) * 2.0f + 1.0f);
}

std::vector<Vec2i> cells_of(const std::vector<Vec3>& path) {
    std::vector<Vec2i> out;
    for (Vec3 p : path) out.push_back(MapData::to_cell(p));
    return out;
}

bool passes(const std::vector<Vec3>& path, Vec2i cell) {
    for (Vec2i c : cells_of(path))
        if (c == cell) return true;
    return false;
}

// A wall with team 1's gate in its middle row and a gap two rows below it.
std::shared_ptr<MapData> gate_map(int teams) {
    auto map = LevelFixture::map_from(
        {
            ".......#.......",
            ".......#.......",
            ".......#.......",
            ".......#.......",
            ".......G.......",
            ".......#.......",
            "...............",
            ".......#.......",
            ".......#.......",
        },
        teams);
    map->gate_cells[1] = {Vec2i(7, 4)};
    return map;
}

} // namespace

TEST(LevelNav, OneGridPerTeamWithFordsAndOnlyTheRaidedGateWeighted) {
    for (const char* id : {"meadow", "canyon", "trinity"}) {
        LevelFixture f;
        Level* level = f.build_catalog(id);
        const MapData& map = *level->map;
        ASSERT_EQ(int(level->nav.size()), map.teams) << id;
        for (int team = 0; team < map.teams; ++team) {
            const plat::AStarGrid2D& grid = level->nav[size_t(team)];
            ASSERT_EQ(grid.width(), map.width);
            ASSERT_EQ(grid.height(), map.height);
            EXPECT_EQ(grid.cell_position(Vec2i(3, 4)), plat::Vec2(7, 9));
            for (int t = 0; t < map.teams; ++t) {
                ASSERT_FALSE(map.gate_cells[size_t(t)].empty());
                float want = t == Defs::other(team, map.teams) ? 3.0f : 1.0f;
                for (Vec2i g : map.gate_cells[size_t(t)]) {
                    EXPECT_FALSE(grid.is_solid(g));
                    EXPECT_FLOAT_EQ(grid.weight(g), want) << id << " team " << team << " gate of " << t;
                }
            }
            for (int y = 0; y < map.height; ++y) {
                for (int x = 0; x < map.width; ++x) {
                    Vec2i c(x, y);
                    ASSERT_EQ(grid.is_solid(c), map.is_walk_blocked(c)) << id << " " << x << "," << y;
                    if (map.get_tile(c) == Defs::Tile::FORD) {
                        EXPECT_FLOAT_EQ(grid.weight(c), 2.2f);
                    }
                }
            }
        }
    }
}

TEST(LevelNav, OwnGateIsTheWayInWhileTheRaidersPreferAShortDetour) {
    // Entering the gate costs its raiders 3 times a dry cell, so the gap's detour (about 9.7 against 10)
    // wins for them, while the gate's own team (8) and, with three teams, the team that does not raid it
    // walk through the gate.
    struct Case {
        int teams, team;
        bool through_gate;
    };
    for (Case c :
         {Case{2, 0, false}, Case{2, 1, true}, Case{3, 0, false}, Case{3, 1, true}, Case{3, 2, true}}) {
        LevelFixture f;
        Level* level = f.build(gate_map(c.teams));
        auto path = level->find_path(c.team, centre(Vec2i(3, 4)), centre(Vec2i(11, 4)));
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(passes(path, Vec2i(7, 4)), c.through_gate) << c.teams << " teams, team " << c.team;
        EXPECT_EQ(passes(path, Vec2i(7, 6)), !c.through_gate) << c.teams << " teams, team " << c.team;
    }
}

TEST(LevelNav, RepeatedWaysKeepToEachTeamsOwnGrid) {
    // The gate map of three teams: team 0 raids team 1 and goes round by the gap, team 1 walks through
    // its own gate. The same ends asked again and again, by turns and among many other ways, give each
    // team its own way every time.
    LevelFixture f;
    Level* level = f.build(gate_map(3));
    const Vec3 from = centre(Vec2i(3, 4)), to = centre(Vec2i(11, 4));
    const std::vector<Vec3> round_by_the_gap = level->find_path(0, from, to);
    const std::vector<Vec3> through_the_gate = level->find_path(1, from, to);
    ASSERT_TRUE(passes(round_by_the_gap, Vec2i(7, 6)));
    ASSERT_TRUE(passes(through_the_gate, Vec2i(7, 4)));
    for (int round = 0; round < 30; ++round) {
        EXPECT_EQ(level->find_path(1, from, to), through_the_gate) << "round " << round;
        EXPECT_EQ(level->find_path(0, from, to), round_by_the_gap) << "round " << round;
        // Another way now and then, a few times each, with its own end.
        const Vec2i other(round % 5, 8 - round % 4);
        EXPECT_EQ(cells_of(level->find_path(2, centre(other), to)).front(), other);
        EXPECT_EQ(cells_of(level->find_path(0, from, centre(other))).back(), other);
    }
}

TEST(LevelNav, BridgeBeatsFordUnlessItsDetourCostsMore) {
    // A river with a ford on the straight line and a bridge some rows away. The ford costs 2.2 to enter:
    // 9.2 in all; the bridge one row off costs about 8.8, three rows off about 10.5.
    struct Case {
        int bridge_row;
        bool by_bridge;
    };
    for (Case c : {Case{5, true}, Case{7, false}}) {
        std::vector<std::string> rows(9, std::string(15, '.'));
        for (auto& r : rows) r[7] = '~';
        rows[4][7] = 'F';
        rows[size_t(c.bridge_row)][7] = 'B';
        LevelFixture f;
        Level* level = f.build(LevelFixture::map_from(rows));
        auto path = level->find_path(0, centre(Vec2i(3, 4)), centre(Vec2i(11, 4)));
        EXPECT_EQ(passes(path, Vec2i(7, c.bridge_row)), c.by_bridge) << "bridge row " << c.bridge_row;
        EXPECT_EQ(passes(path, Vec2i(7, 4)), !c.by_bridge) << "bridge row " << c.bridge_row;
    }
}

TEST(LevelNav, PathsNeverCutABlockedCorner) {
    LevelFixture f;
    Level* level = f.build(LevelFixture::map_from({
        "......",
        "..#...",
        ".#....",
        "......",
    }));
    const MapData& map = *level->map;
    // From (1, 1) to (2, 2) the diagonal passes between two blocked cells; (3, 0) to (1, 3) and back run
    // past the blocked cells' corners.
    for (auto [a, b] : {std::pair{Vec2i(1, 1), Vec2i(2, 2)}, std::pair{Vec2i(3, 0), Vec2i(0, 3)},
                        std::pair{Vec2i(0, 3), Vec2i(3, 0)}}) {
        auto cells = cells_of(level->find_path(0, centre(a), centre(b)));
        ASSERT_GE(cells.size(), 2u);
        EXPECT_EQ(cells.front(), a);
        EXPECT_EQ(cells.back(), b);
        for (size_t i = 1; i < cells.size(); ++i) {
            Vec2i d = cells[i] - cells[i - 1];
            ASSERT_LE(std::max(std::abs(d.x), std::abs(d.y)), 1);
            EXPECT_FALSE(map.is_walk_blocked(cells[i]));
            if (d.x != 0 && d.y != 0) {
                EXPECT_FALSE(map.is_walk_blocked(Vec2i(cells[i].x, cells[i - 1].y)) ||
                             map.is_walk_blocked(Vec2i(cells[i - 1].x, cells[i].y)))
                    << "cuts a corner at step " << i;
            }
        }
    }
    EXPECT_GT(level->find_path(0, centre(Vec2i(1, 1)), centre(Vec2i(2, 2))).size(), 3u) << "goes around";
}

TEST(LevelNav, PathEndsFollowTheNearestWalkableCellInRingOrder) {
    // The goal cell (5, 5) is a tree; which cells around it are open decides where the path ends: the
    // first ring with an open cell, the least squared distance in it, then the first in scan order (rows
    // top to bottom, cells left to right).
    struct Case {
        int rings; // how many rings around the tree are trees too, but for the open cells
        std::vector<Vec2i> open;
        Vec2i end;
    };
    const Case cases[] = {
        {1, {Vec2i(4, 4), Vec2i(6, 6)}, Vec2i(4, 4)}, {1, {Vec2i(6, 6), Vec2i(4, 6)}, Vec2i(4, 6)},
        {1, {Vec2i(4, 5), Vec2i(5, 4)}, Vec2i(5, 4)}, {1, {Vec2i(4, 4), Vec2i(6, 5)}, Vec2i(6, 5)},
        {2, {Vec2i(3, 3), Vec2i(7, 5)}, Vec2i(7, 5)},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(11, std::string(11, '.'));
        for (int y = 5 - c.rings; y <= 5 + c.rings; ++y)
            for (int x = 5 - c.rings; x <= 5 + c.rings; ++x) rows[size_t(y)][size_t(x)] = 'T';
        for (Vec2i o : c.open) rows[size_t(o.y)][size_t(o.x)] = '.';
        LevelFixture f;
        Level* level = f.build(LevelFixture::map_from(rows));
        Vec3 goal(10.6f, 0.0f, 11.3f); // inside cell (5, 5)
        auto path = level->find_path(0, centre(Vec2i(0, 0)), goal);
        ASSERT_FALSE(path.empty());
        Vec3 last = path.back();
        EXPECT_EQ(MapData::to_cell(last), c.end);
        EXPECT_FLOAT_EQ(last.x, centre(c.end).x) << "no replacement by the goal on a tree";
        EXPECT_FLOAT_EQ(last.z, centre(c.end).z);
    }
}

TEST(LevelNav, PathEndpointsOnAndOffTheMap) {
    LevelFixture f;
    auto map = LevelFixture::map_from({
        "..........",
        "..........",
        "....###...",
        "....#.#...",
        "....###...",
        "..........",
    });
    Level* level = f.build(map);

    // A walkable goal: the path ends exactly at the goal's x and z, at height 0; it starts at the centre
    // of the start's cell.
    Vec3 goal(15.3f, 0.0f, 3.7f);
    auto path = level->find_path(0, Vec3(0.4f, 0.0f, 0.2f), goal);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), Vec3(1, 0, 1));
    EXPECT_EQ(path.back(), Vec3(15.3f, 0.0f, 3.7f));

    // The same cell: one point, the goal itself.
    path = level->find_path(0, Vec3(1.2f, 0, 1.4f), Vec3(1.9f, 0, 0.1f));
    EXPECT_EQ(path, std::vector<Vec3>{Vec3(1.9f, 0, 0.1f)});

    // An enclosed walkable goal: a partial path to the reachable cell nearest it, its last point still
    // replaced by the goal.
    path = level->find_path(0, Vec3(1, 0, 1), centre(Vec2i(5, 3)));
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.back(), centre(Vec2i(5, 3)));
    EXPECT_NE(MapData::to_cell(path[path.size() - 2]), Vec2i(5, 3));

    // One cell beyond the west edge the start is pulled in; six cells beyond nothing is in reach.
    path = level->find_path(0, centre(Vec2i(-1, 2)), goal);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(MapData::to_cell(path.front()), Vec2i(0, 2));
    EXPECT_TRUE(level->find_path(0, centre(Vec2i(-6, 2)), goal).empty());
    EXPECT_TRUE(level->find_path(0, goal, centre(Vec2i(3, 12))).empty());
    EXPECT_TRUE(level->find_path(0, Vec3(NAN, 0, 0), goal).empty());
    EXPECT_TRUE(level->find_path(2, Vec3(1, 0, 1), goal).empty()) << "no third team on this map";
}

TEST(LevelNav, SpawnPointsAreTheSpawnCellCentresOnTheGround) {
    for (const char* id : {"meadow", "twin", "canyon", "trinity", "arena"}) {
        LevelFixture f;
        Level* level = f.build_catalog(id);
        const MapData& map = *level->map;
        for (int team = 0; team < map.teams; ++team) {
            Vec2i cell = map.spawn[size_t(team)];
            Vec3 p = level->spawn_point(team);
            EXPECT_FALSE(map.is_walk_blocked(cell)) << id << " team " << team;
            EXPECT_EQ(MapData::to_cell(p), cell);
            EXPECT_FLOAT_EQ(p.x, float(cell.x) * 2.0f + 1.0f);
            EXPECT_FLOAT_EQ(p.z, float(cell.y) * 2.0f + 1.0f);
            EXPECT_FLOAT_EQ(p.y, map.ground_y(p));
        }
        EXPECT_EQ(level->spawn_point(map.teams), Vec3(0.0f)) << id;
    }
}

TEST(LevelNav, CatapultStandsEightCellsInOnTheGateRowFacingTheGate) {
    for (const char* id : {"meadow", "twin", "canyon", "trinity"}) {
        LevelFixture f;
        Level* level = f.build_catalog(id);
        const MapData& map = *level->map;
        for (int team = 0; team < map.teams; ++team) {
            Vec2i g = map.gate_cells[size_t(team)][0];
            Level::CatapultSpot spot = level->catapult_spot(team);
            EXPECT_EQ(spot.inward, Vec2i(-map.gate_dir[size_t(team)], 0)) << id << " team " << team;
            EXPECT_EQ(spot.cell, g + spot.inward * 8) << id << " team " << team;
            EXPECT_EQ(map.get_tile(spot.cell), Defs::Tile::FLOOR);
        }
    }
}

TEST(LevelNav, SameMapGivesTheSameLevel) {
    LevelFixture f;
    Level* a = f.build_catalog("trinity");
    Level* b = f.build_catalog("trinity");
    for (int team = 0; team < 3; ++team) {
        auto pa = a->find_path(team, a->spawn_point(team), a->spawn_point(Defs::other(team, 3)));
        EXPECT_FALSE(pa.empty());
        EXPECT_EQ(pa, b->find_path(team, b->spawn_point(team), b->spawn_point(Defs::other(team, 3))));
    }
    for (const char* body : {"Solids", "WaterBody"}) {
        auto* sa = dynamic_cast<plat::StaticBody3D*>(a->find_child(body, false));
        auto* sb = dynamic_cast<plat::StaticBody3D*>(b->find_child(body, false));
        ASSERT_EQ(sa->boxes().size(), sb->boxes().size());
        for (size_t i = 0; i < sa->boxes().size(); ++i) {
            EXPECT_EQ(sa->boxes()[i].center, sb->boxes()[i].center);
            EXPECT_EQ(sa->boxes()[i].size, sb->boxes()[i].size);
        }
    }
}

// Routes worked out in slices come out as find_path's. All searches of one tick share one budget: a
// route across the map spreads over ticks, and a search that comes second in each tick, after one that
// uses the budget up, gets only a small slice and takes longer than alone.
TEST(LevelNav, RouteSearchesShareOneBudgetPerTickAndEndAsFindPath) {
    LevelFixture f;
    Level* level = f.build_catalog("trinity");
    const Vec3 a_from = level->spawn_point(0), a_to = level->spawn_point(1);
    const Vec3 b_from = level->spawn_point(1), b_to = level->spawn_point(2);
    // Ticks until each search is done; `with_a` runs the first search ahead of the second in every tick.
    struct Ticks {
        int a = 0, b = 0;
    };
    auto play = [&](bool with_a, RouteSearch& a, RouteSearch& b) {
        Ticks t;
        if (with_a) level->start_route(a, 0, a_from, a_to);
        level->start_route(b, 1, b_from, b_to);
        bool a_done = !with_a, b_done = false;
        for (int tick = 1; !(a_done && b_done) && tick < 400; ++tick) {
            f.tree.step_tick();
            if (!a_done && (a_done = level->advance_route(a))) t.a = tick;
            if (!b_done && (b_done = level->advance_route(b))) t.b = tick;
        }
        return t;
    };
    RouteSearch a, b;
    const Ticks alone = play(false, a, b);
    const Ticks shared = play(true, a, b);
    EXPECT_GT(alone.b, 2) << "a route across the map does not fit one tick's budget";
    EXPECT_GT(shared.a, 2);
    EXPECT_GT(shared.b, alone.b) << "the second search waits for the budget";
    EXPECT_EQ(a.route, level->find_path(0, a_from, a_to));
    EXPECT_EQ(b.route, level->find_path(1, b_from, b_to));
    EXPECT_FALSE(a.route.empty());

    // A route without ends is ready at once and empty; a new start forgets the old route.
    level->start_route(a, 0, Vec3(NAN, 0, 0), a_to);
    EXPECT_TRUE(level->advance_route(a));
    EXPECT_TRUE(a.route.empty());
    level->start_route(b, 5, a_from, a_to);
    EXPECT_TRUE(level->advance_route(b));
    EXPECT_TRUE(b.route.empty()) << "no such team";
}

TEST(LevelNav, RouteSearchOutsideASceneTreeRunsToItsEndAtOnce) {
    std::shared_ptr<MapData> map = MapCatalog::build("meadow");
    Level lone;
    lone.build(map);
    RouteSearch s;
    lone.start_route(s, 0, lone.spawn_point(0), lone.spawn_point(1));
    EXPECT_TRUE(lone.advance_route(s));
    EXPECT_FALSE(s.route.empty());
    EXPECT_EQ(s.route, lone.find_path(0, lone.spawn_point(0), lone.spawn_point(1)));
}
