#include "ai/shortcut_memo.h"

#include <gtest/gtest.h>

using plat::Vec3;

// A blocked shortcut is not tested again from the same cell toward the same point; a clear one, another
// cell or another point is, so a bot never misses an opening it walks into.
TEST(ShortcutMemo, RemembersOnlyABlockedAnswerForItsCellAndPoint) {
    MapData map(10, 10);
    map.set_tile(plat::Vec2i(5, 5), MapData::Tile::WALL);
    ShortcutMemo memo;
    const Vec3 beyond(15.0f, 0.0f, 11.0f);
    EXPECT_FALSE(memo.walk_clear(map, Vec3(3.0f, 0.0f, 11.0f), beyond, 0.45f)) << "through the wall";
    map.set_tile(plat::Vec2i(5, 5), MapData::Tile::GRASS);
    struct Row {
        Vec3 from;
        Vec3 to;
        bool clear;
    };
    for (Row r : {Row{Vec3(3.5f, 0.0f, 11.0f), beyond, false}, // same cell, same point: remembered
                  Row{Vec3(3.0f, 0.0f, 11.0f), Vec3(15.0f, 0.0f, 11.5f), true},
                  Row{Vec3(1.0f, 0.0f, 11.0f), beyond, true}}) {
        EXPECT_EQ(memo.walk_clear(map, r.from, r.to, 0.45f), r.clear) << r.from.x << " to " << r.to.z;
    }
}
