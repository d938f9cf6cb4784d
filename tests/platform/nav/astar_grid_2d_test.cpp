#include "platform/nav/astar_grid_2d.h"

#include "platform/core/rng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <string>
#include <vector>

using plat::AStarGrid2D;
using plat::Vec2;
using plat::Vec2i;

namespace {

constexpr double SQRT2 = 1.4142135623730951;

// Random cells: below `solid` a wall, below `ford` weight 2.2, below `gate` weight 3, the rest free.
void scatter(AStarGrid2D& grid, plat::Rng& rng, float solid, float ford, float gate) {
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            const float r = rng.randf();
            if (r < solid)
                grid.set_solid(Vec2i(x, y));
            else if (r < ford)
                grid.set_weight(Vec2i(x, y), 2.2f);
            else if (r < gate)
                grid.set_weight(Vec2i(x, y), 3.0f);
        }
    }
}

// Rows of a grid: '#' solid, 'f' weight 2.2 (a ford), 'g' weight 3 (an enemy gate), anything else free.
AStarGrid2D grid_from(const std::vector<std::string>& rows) {
    AStarGrid2D grid(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < int(rows.size()); ++y) {
        for (int x = 0; x < int(rows[y].size()); ++x) {
            char c = rows[y][x];
            if (c == '#') grid.set_solid(Vec2i(x, y));
            if (c == 'f') grid.set_weight(Vec2i(x, y), 2.2f);
            if (c == 'g') grid.set_weight(Vec2i(x, y), 3.0f);
        }
    }
    return grid;
}

// Checks every step of a path and returns its cost (the start cell costs nothing).
double checked_cost(const AStarGrid2D& grid, const std::vector<Vec2i>& path) {
    double cost = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        Vec2i a = path[i - 1], b = path[i];
        Vec2i d = b - a;
        EXPECT_TRUE(std::abs(d.x) <= 1 && std::abs(d.y) <= 1 && d != Vec2i(0, 0)) << "step " << i;
        EXPECT_FALSE(grid.is_solid(b)) << "enters a solid cell at step " << i;
        bool diagonal = d.x != 0 && d.y != 0;
        if (diagonal) {
            EXPECT_FALSE(grid.is_solid(Vec2i(b.x, a.y)) || grid.is_solid(Vec2i(a.x, b.y)))
                << "cuts a corner at " << i;
        }
        cost += (diagonal ? SQRT2 : 1.0) * grid.weight(b);
    }
    return cost;
}

// Plain Dijkstra with the same step rules: the cheapest cost from `from` to every cell.
std::vector<double> reference_costs(const AStarGrid2D& grid, Vec2i from) {
    const int w = grid.width(), h = grid.height();
    std::vector<double> cost(size_t(w * h), std::numeric_limits<double>::infinity());
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    cost[from.y * w + from.x] = 0.0;
    open.push({0.0, from.y * w + from.x});
    while (!open.empty()) {
        auto [c, i] = open.top();
        open.pop();
        if (c > cost[i]) continue;
        Vec2i a(i % w, i / w);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                Vec2i b = a + Vec2i(dx, dy);
                if ((dx == 0 && dy == 0) || grid.is_solid(b)) continue;
                bool diagonal = dx != 0 && dy != 0;
                if (diagonal && (grid.is_solid(Vec2i(b.x, a.y)) || grid.is_solid(Vec2i(a.x, b.y)))) continue;
                double n = c + (diagonal ? SQRT2 : 1.0) * grid.weight(b);
                int j = b.y * w + b.x;
                if (n < cost[j]) {
                    cost[j] = n;
                    open.push({n, j});
                }
            }
        }
    }
    return cost;
}

TEST(AStarGrid2D, OpenGridPathIncludesTheStartAndIsCheapest) {
    AStarGrid2D grid(10, 6);
    std::vector<Vec2i> path = grid.find_cell_path(Vec2i(1, 1), Vec2i(8, 4));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), Vec2i(1, 1));
    EXPECT_EQ(path.back(), Vec2i(8, 4));
    // Octile distance: 3 diagonals and 4 straight steps.
    EXPECT_NEAR(checked_cost(grid, path), 4 + 3 * SQRT2, 1e-9);
    EXPECT_EQ(path.size(), 8u);
}

TEST(AStarGrid2D, DiagonalsNeverCutACorner) {
    struct Case {
        std::vector<std::string> rows;
        Vec2i from, to;
        double want_cost;
    };
    const Case cases[] = {
        // One side blocked: the diagonal is refused, two straight steps instead.
        {{"..", "#."}, {0, 0}, {1, 1}, 2.0},
        {{".#", ".."}, {0, 0}, {1, 1}, 2.0},
        // Both sides blocked: the gap is closed, and with no way round there is no path.
        {{".#", "#."}, {0, 0}, {1, 1}, std::numeric_limits<double>::infinity()},
        // ... and with a way round, the path goes the long way: six straight steps.
        {{"#..", ".#.", "..."}, {0, 1}, {1, 0}, 6.0},
        // Past a single block no diagonal touches its corners: 4 straight steps, not 2 diagonals.
        {{"...", ".#.", "...", ".#.", "..."}, {0, 1}, {2, 3}, 4.0},
        // Both free: the diagonal is taken.
        {{"..", ".."}, {0, 0}, {1, 1}, SQRT2},
    };
    for (const Case& c : cases) {
        AStarGrid2D grid = grid_from(c.rows);
        std::vector<Vec2i> path = grid.find_cell_path(c.from, c.to);
        if (std::isinf(c.want_cost)) {
            EXPECT_TRUE(path.empty()) << c.rows[0];
            continue;
        }
        ASSERT_FALSE(path.empty()) << c.rows[0];
        EXPECT_NEAR(checked_cost(grid, path), c.want_cost, 1e-9) << c.rows[0];
    }
}

TEST(AStarGrid2D, WeightsChooseBetweenFordAndBridge) {
    // A river across the map: fords everywhere but one bridge column.
    AStarGrid2D river = grid_from({
        ".......",
        "fff.fff",
        ".......",
    });
    struct Case {
        Vec2i from, to;
        double want_cost;
        bool over_bridge;
    };
    const Case cases[] = {
        // Beside the bridge: two diagonals over it (2.83) beat the ford straight across (2.2 + 1).
        {{2, 0}, {2, 2}, 2 * SQRT2, true},
        // Far from it: the detour (6.83) costs more than wading (3.2).
        {{0, 0}, {0, 2}, 3.2, false},
    };
    for (const Case& c : cases) {
        std::vector<Vec2i> path = river.find_cell_path(c.from, c.to);
        EXPECT_NEAR(checked_cost(river, path), c.want_cost, 1e-6) << c.from.x;
        bool bridge = false;
        for (Vec2i cell : path) bridge |= cell == Vec2i(3, 1);
        EXPECT_EQ(bridge, c.over_bridge) << c.from.x;
    }

    // With an expensive enemy gate row, the walker takes the longer free way round.
    const std::vector<std::string> gate = {
        ".....",
        "ggg..",
        ".....",
    };
    AStarGrid2D gated = grid_from(gate);
    std::vector<Vec2i> around = gated.find_cell_path(Vec2i(0, 0), Vec2i(0, 2));
    // Through the gate: 3 + 1 = 4. Around by column 3: far longer, so the gate is used.
    EXPECT_NEAR(checked_cost(gated, around), 4.0, 1e-6);
    gated.set_weight(Vec2i(0, 1), 9.0f);
    gated.set_weight(Vec2i(1, 1), 9.0f);
    gated.set_weight(Vec2i(2, 1), 9.0f);
    around = gated.find_cell_path(Vec2i(0, 0), Vec2i(0, 2));
    std::vector<double> ref = reference_costs(gated, Vec2i(0, 0));
    EXPECT_NEAR(checked_cost(gated, around), ref[2 * 5 + 0], 1e-6);
    for (Vec2i c : around) EXPECT_FALSE(c.y == 1 && c.x < 3) << "went through the gate at " << c.x;
}

TEST(AStarGrid2D, MatchesAPlainDijkstraOnRandomGrids) {
    plat::Rng rng(2024);
    for (int round = 0; round < 40; ++round) {
        AStarGrid2D grid(23, 17);
        scatter(grid, rng, 0.25f, 0.40f, 0.45f);
        Vec2i from(rng.randi_range(0, 22), rng.randi_range(0, 16));
        grid.set_solid(from, false);
        std::vector<double> ref = reference_costs(grid, from);
        for (int q = 0; q < 10; ++q) {
            Vec2i to(rng.randi_range(0, 22), rng.randi_range(0, 16));
            std::vector<Vec2i> path = grid.find_cell_path(from, to);
            double want = ref[to.y * 23 + to.x];
            if (std::isinf(want)) {
                EXPECT_TRUE(path.empty());
                continue;
            }
            ASSERT_FALSE(path.empty()) << "round " << round;
            EXPECT_EQ(path.front(), from);
            EXPECT_EQ(path.back(), to);
            EXPECT_NEAR(checked_cost(grid, path), want, 1e-9) << "round " << round;
        }
    }
}

// Walls raised and taken down again, corners and edges included, leave the grid finding the paths it
// found before: a freed cell opens every step into it and past it again.
TEST(AStarGrid2D, WallsTakenDownAgainLeaveThePathsAsTheyWere) {
    plat::Rng rng(77);
    for (int round = 0; round < 20; ++round) {
        AStarGrid2D grid(19, 13);
        scatter(grid, rng, 0.2f, 0.35f, 0.4f);
        AStarGrid2D rebuilt = grid;
        std::vector<Vec2i> raised;
        for (int i = 0; i < 60; ++i) {
            Vec2i c(rng.randi_range(0, 18), rng.randi_range(0, 12));
            if (rebuilt.is_solid(c)) continue;
            rebuilt.set_solid(c);
            raised.push_back(c);
        }
        for (Vec2i c : {Vec2i(0, 0), Vec2i(18, 12), Vec2i(0, 12), Vec2i(18, 0)})
            if (!rebuilt.is_solid(c)) {
                rebuilt.set_solid(c);
                raised.push_back(c);
            }
        for (Vec2i c : raised) rebuilt.set_solid(c, false);
        for (int q = 0; q < 15; ++q) {
            Vec2i from(rng.randi_range(0, 18), rng.randi_range(0, 12));
            Vec2i to(rng.randi_range(0, 18), rng.randi_range(0, 12));
            EXPECT_EQ(rebuilt.find_cell_path(from, to, true), grid.find_cell_path(from, to, true))
                << "round " << round << " query " << q;
        }
    }
}

TEST(AStarGrid2D, PartialPathsEndAtTheReachedCellNearestTheGoal) {
    const std::vector<std::string> walled = {
        "..#....",
        "..#.###",
        "..#.#..",
        "....#.#",
    };
    AStarGrid2D grid = grid_from(walled);
    const Vec2i from(0, 0), goal(6, 2); // the goal lies in a closed pocket
    EXPECT_TRUE(grid.find_cell_path(from, goal).empty());
    std::vector<Vec2i> partial = grid.find_cell_path(from, goal, true);
    ASSERT_FALSE(partial.empty());
    EXPECT_EQ(partial.front(), from);
    // Reachable cells nearest (6, 2) by the octile estimate: (3, 2) at 3, (6, 0) at 2.
    EXPECT_EQ(partial.back(), Vec2i(6, 0));
    checked_cost(grid, partial);

    // A solid goal: the path ends beside it.
    AStarGrid2D open(5, 5);
    open.set_solid(Vec2i(4, 4));
    EXPECT_TRUE(open.find_cell_path(Vec2i(0, 0), Vec2i(4, 4)).empty());
    std::vector<Vec2i> beside = open.find_cell_path(Vec2i(0, 0), Vec2i(4, 4), true);
    ASSERT_FALSE(beside.empty());
    Vec2i end = beside.back();
    EXPECT_TRUE(end == Vec2i(3, 4) || end == Vec2i(4, 3) || end == Vec2i(3, 3)) << end.x << "," << end.y;
    EXPECT_NE(end, Vec2i(3, 3)); // (3, 3) is √2 from the goal; the straight neighbours are 1

    // A boxed-in start gives just the start.
    AStarGrid2D boxed = grid_from({"###", "#.#", "###"});
    EXPECT_EQ(boxed.find_cell_path(Vec2i(1, 1), Vec2i(0, 0), true), std::vector<Vec2i>{Vec2i(1, 1)});
}

TEST(AStarGrid2D, StartEqualsGoalAndSolidStarts) {
    AStarGrid2D grid(4, 4);
    EXPECT_EQ(grid.find_cell_path(Vec2i(2, 3), Vec2i(2, 3)), std::vector<Vec2i>{Vec2i(2, 3)});
    // A walker standing in a solid cell can still walk out of it.
    grid.set_solid(Vec2i(0, 0));
    std::vector<Vec2i> out = grid.find_cell_path(Vec2i(0, 0), Vec2i(3, 0));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out.front(), Vec2i(0, 0));
    EXPECT_EQ(grid.find_cell_path(Vec2i(0, 0), Vec2i(0, 0)), std::vector<Vec2i>{Vec2i(0, 0)});
}

TEST(AStarGrid2D, OutOfRangeCellsGiveNothing) {
    AStarGrid2D grid(5, 4);
    const Vec2i outside[] = {Vec2i(-1, 0), Vec2i(0, -1), Vec2i(5, 0), Vec2i(0, 4), Vec2i(100000, -100000)};
    for (Vec2i c : outside) {
        EXPECT_TRUE(grid.find_cell_path(c, Vec2i(1, 1), true).empty());
        EXPECT_TRUE(grid.find_cell_path(Vec2i(1, 1), c, true).empty());
        EXPECT_TRUE(grid.find_point_path(c, c, true).empty());
        EXPECT_TRUE(grid.is_solid(c));
        EXPECT_EQ(grid.weight(c), 0.0f);
        grid.set_solid(c);        // ignored
        grid.set_weight(c, 5.0f); // ignored
    }
    AStarGrid2D empty;
    EXPECT_TRUE(empty.find_cell_path(Vec2i(0, 0), Vec2i(0, 0), true).empty());
    AStarGrid2D negative(-3, 4);
    EXPECT_EQ(negative.width(), 0);

    // Weights that are not finite and positive are ignored.
    for (float bad :
         {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        grid.set_weight(Vec2i(2, 2), bad);
        EXPECT_EQ(grid.weight(Vec2i(2, 2)), 1.0f);
    }
}

TEST(AStarGrid2D, PointPathsUseCellCentres) {
    AStarGrid2D grid(6, 3);
    grid.set_cell_size(Vec2(2.0f));
    grid.set_offset(Vec2(1.0f));
    std::vector<Vec2> points = grid.find_point_path(Vec2i(0, 1), Vec2i(3, 1));
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(points[i], Vec2(1.0f + 2.0f * i, 3.0f));
}

TEST(AStarGrid2D, RepeatedQueriesGiveTheSamePaths) {
    const std::vector<std::string> rows = {
        "..........", "...##.....", "....#..f..", "..f.#..#..", "..........",
    };
    AStarGrid2D grid = grid_from(rows);
    std::vector<Vec2i> first = grid.find_cell_path(Vec2i(0, 0), Vec2i(9, 4));
    std::vector<Vec2i> partial = grid.find_cell_path(Vec2i(9, 0), Vec2i(4, 2), true);
    // Later queries must not see earlier ones' state, and a fresh grid must agree.
    EXPECT_EQ(grid.find_cell_path(Vec2i(0, 0), Vec2i(9, 4)), first);
    EXPECT_EQ(grid.find_cell_path(Vec2i(9, 0), Vec2i(4, 2), true), partial);
    EXPECT_EQ(grid_from(rows).find_cell_path(Vec2i(0, 0), Vec2i(9, 4)), first);
    // Mirror images of one map give mirror paths of equal cost, however ties fall.
    std::vector<std::string> mirrored = rows;
    for (std::string& r : mirrored) r = std::string(r.rbegin(), r.rend());
    AStarGrid2D mirror = grid_from(mirrored);
    EXPECT_NEAR(checked_cost(mirror, mirror.find_cell_path(Vec2i(9, 0), Vec2i(0, 4))),
                checked_cost(grid, first), 1e-9);
}

} // namespace

// A search run in slices of any size finds the very path of a whole query, partial ones included, and
// takes no more entries than its budget allows; several searches on one grid run side by side.
TEST(AStarSearch, SlicedSearchesFindTheWholeQuerysPath) {
    plat::Rng rng(77);
    for (int round = 0; round < 20; ++round) {
        AStarGrid2D grid(31, 19);
        scatter(grid, rng, 0.3f, 0.4f, 0.4f);
        Vec2i from(rng.randi_range(0, 30), rng.randi_range(0, 18));
        Vec2i to(rng.randi_range(0, 30), rng.randi_range(0, 18));
        for (bool partial : {false, true}) {
            const std::vector<Vec2i> whole = grid.find_cell_path(from, to, partial);
            for (int budget : {1, 3, 40}) {
                plat::AStarSearch a, b;
                a.start(grid, from, to, partial);
                b.start(grid, to, from, partial); // under way at the same time, on the same grid
                int slices = 0;
                while (a.running()) {
                    EXPECT_TRUE(a.cell_path().empty()) << "no path while it runs";
                    int taken = a.run(budget);
                    EXPECT_LE(taken, budget);
                    b.run(budget);
                    ++slices;
                }
                EXPECT_EQ(a.cell_path(), whole) << "round " << round << " budget " << budget;
                EXPECT_EQ(a.run(budget), 0) << "a finished search takes nothing";
                if (budget == 1 && whole.size() > 2) {
                    EXPECT_GT(slices, 2);
                }
                while (b.running()) b.run(budget);
                EXPECT_EQ(b.cell_path(), grid.find_cell_path(to, from, partial));
            }
        }
    }
}

TEST(AStarSearch, OutOfRangeEndsAndStopGiveNoPath) {
    AStarGrid2D grid(6, 4);
    grid.set_cell_size(Vec2(2.0f));
    grid.set_offset(Vec2(1.0f));
    plat::AStarSearch s;
    s.start(grid, Vec2i(0, 0), Vec2i(9, 0));
    EXPECT_FALSE(s.running());
    EXPECT_TRUE(s.cell_path().empty());
    s.start(grid, Vec2i(0, 0), Vec2i(5, 3));
    EXPECT_TRUE(s.running());
    s.stop();
    EXPECT_FALSE(s.running());
    EXPECT_TRUE(s.point_path().empty());
    s.start(grid, Vec2i(0, 0), Vec2i(5, 3));
    while (s.running()) s.run(2);
    EXPECT_EQ(s.point_path(), grid.find_point_path(Vec2i(0, 0), Vec2i(5, 3)));
    EXPECT_EQ(s.point_path().back(), Vec2(11.0f, 7.0f));
}
