#include "platform/physics/broadphase_grid.h"

#include "platform/core/rng.h"

#include <gtest/gtest.h>

#include <vector>

using plat::BroadphaseGrid;
using plat::Rect2;
using plat::Vec2;

namespace {

// Every item whose rectangle overlaps the area (touching counts), in ascending order.
std::vector<uint32_t> brute_force(const std::vector<Rect2>& rects, const Rect2& area) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < rects.size(); ++i) {
        const Rect2& r = rects[i];
        if (r.position.x <= area.end().x && r.end().x >= area.position.x && r.position.y <= area.end().y &&
            r.end().y >= area.position.y)
            out.push_back(i);
    }
    return out;
}

} // namespace

// Queries from a point inside one cell to areas over many cells and past the edges find exactly what a
// test of every rectangle finds, each once and in order, however the rectangles straddle the cells.
TEST(BroadphaseGrid, FindsWhatTestingEveryRectangleFinds) {
    plat::Rng rng(7);
    std::vector<Rect2> rects;
    for (int i = 0; i < 300; ++i) {
        Vec2 at(rng.randf_range(-40.0f, 40.0f), rng.randf_range(-40.0f, 40.0f));
        Vec2 size(rng.randf_range(0.0f, 9.0f), rng.randf_range(0.0f, 9.0f));
        rects.push_back(Rect2{at, size});
    }
    // A rectangle exactly on cell borders.
    rects.push_back(Rect2{Vec2(0.0f), Vec2(4.0f)});
    BroadphaseGrid grid;
    grid.build(rects, 4.0f);
    std::vector<uint32_t> found;
    for (float extent : {0.0f, 0.3f, 0.9f, 3.0f, 12.0f, 120.0f}) {
        for (int q = 0; q < 400; ++q) {
            Vec2 at(rng.randf_range(-50.0f, 50.0f), rng.randf_range(-50.0f, 50.0f));
            Rect2 area{at, Vec2(extent * rng.randf_range(0.5f, 1.0f), extent * rng.randf_range(0.5f, 1.0f))};
            grid.query(area, found);
            ASSERT_EQ(found, brute_force(rects, area)) << "extent " << extent << " at " << at.x << ", " << at.y;
        }
    }
    grid.query(Rect2{Vec2(4.0f), Vec2(0.0f)}, found);
    EXPECT_EQ(found, brute_force(rects, Rect2{Vec2(4.0f), Vec2(0.0f)})) << "a point on a cell corner";
}
