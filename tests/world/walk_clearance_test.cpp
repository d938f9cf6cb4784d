#include "platform/core/rng.h"
#include "world/map_catalog.h"
#include "world/map_data.h"
#include "world/walk_clearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using plat::Vec2i;
using plat::Vec3;

namespace {

// The quick test must answer exactly as the map's own sampled one, for every line and radius.
void expect_same_answers(const MapData& map, uint64_t seed, int lines) {
    WalkClearance clearance;
    clearance.build(map);
    plat::Rng rng(seed);
    const float w = float(map.width) * Defs::TILE, h = float(map.height) * Defs::TILE;
    int clear = 0;
    for (int i = 0; i < lines; ++i) {
        Vec3 a(rng.randf_range(-3.0f, w + 3.0f), 0.0f, rng.randf_range(-3.0f, h + 3.0f));
        // Short steps as a fighter looks ahead, and long looks along a path.
        float reach = i % 2 == 0 ? 2.5f : w;
        Vec3 b = a + Vec3(rng.randf_range(-reach, reach), rng.randf_range(-1.0f, 1.0f),
                          rng.randf_range(-reach, reach));
        if (i % 7 == 0) b = Vec3(a.x + (i % 3) * Defs::TILE, 0.0f, a.z); // along a cell border or on the spot
        if (i % 5 == 1) {
            // Toward a cell's middle a few cells off, as a bot looks along its path, now and then from
            // another cell's middle.
            Vec2i to = MapData::to_cell(a) + Vec2i(rng.randi_range(-4, 4), rng.randi_range(-4, 4));
            b = MapData::cell_centre(to);
            if (i % 10 == 1) a = MapData::cell_centre(MapData::to_cell(a));
        }
        for (float r : {0.0f, 0.4f, 0.45f, 1.2f, 2.5f}) {
            bool want = map.walk_clear(a, b, r);
            ASSERT_EQ(clearance.walk_clear(a, b, r), want)
                << map.id << " from " << a.x << "," << a.z << " to " << b.x << "," << b.z << " radius " << r;
            clear += want ? 1 : 0;
        }
    }
    EXPECT_GT(clear, lines / 10) << "the lines tried include clear ones";
}

} // namespace

TEST(WalkClearance, AnswersAsTheMapsSampledTest) {
    plat::Rng rng(9);
    for (float blocked : {0.02f, 0.1f, 0.3f}) {
        MapData map(24, 18);
        map.id = "random";
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
                if (rng.randf() < blocked)
                    map.set_tile(Vec2i(x, y), rng.randf() < 0.5f ? Defs::Tile::TREE : Defs::Tile::WATER);
        expect_same_answers(map, 100 + uint64_t(blocked * 100.0f), 3000);
    }
    for (const char* id : {"meadow", "trinity"}) {
        std::shared_ptr<MapData> map = MapCatalog::build(id);
        expect_same_answers(*map, 7, 3000);
    }
}

TEST(WalkClearance, OddLinesAndAnUnbuiltTest) {
    MapData map(8, 8);
    WalkClearance clearance;
    EXPECT_FALSE(clearance.walk_clear(Vec3(3, 0, 3), Vec3(5, 0, 5), 0.4f)) << "nothing built";
    clearance.build(map);
    EXPECT_TRUE(clearance.walk_clear(Vec3(3, 0, 3), Vec3(12, 0, 11), 0.4f));
    EXPECT_FALSE(clearance.walk_clear(Vec3(NAN, 0, 3), Vec3(5, 0, 5), 0.4f));
    EXPECT_FALSE(clearance.walk_clear(Vec3(3, 0, 3), Vec3(INFINITY, 0, 5), 0.4f));
    EXPECT_FALSE(clearance.walk_clear(Vec3(3, 0, 3), Vec3(5, 0, 5), NAN));
    EXPECT_FALSE(clearance.walk_clear(Vec3(0.2f, 0, 3), Vec3(0.2f, 0, 9), 0.4f))
        << "a side line leaves the map";
}
