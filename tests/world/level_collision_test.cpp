/*
 * Checks the static collision boxes a Level builds from its tiles, from their exact shape to their
 * effect on a moving body. The first test compares box lists on small hand-written maps, the
 * second probes each cell of a catalog map with point queries, and the third pushes a character
 * against water and a wall. Cells are 2 m wide, so cell x spans 2x to 2x + 2 in world units, and
 * rows run along z in the same way.
 */
#include "level_fixture.h"

#include "platform/physics/character_body_3d.h"

#include <gtest/gtest.h>

using plat::StaticBody3D;
using plat::Vec2i;
using plat::Vec3;

namespace {

struct Box {
    Vec3 center, size;
    // Exact float comparison works here because the expected centres and sizes are small whole
    // numbers, which floats hold without rounding.
    bool operator==(const Box&) const = default;
};

std::vector<Box> boxes_of(const Level& level, const char* body) {
    std::vector<Box> out;
    auto* b = dynamic_cast<StaticBody3D*>(level.find_child(body, false));
    // A missing body reads the same as one without boxes, so an empty expected list accepts both.
    if (!b) return out;
    for (const auto& box : b->boxes()) out.push_back(Box{box.center, box.size});
    return out;
}

// A box over cells x0..x1 of row y.
Box run_box(int x0, int x1, int y) {
    // Cells 3 to 4 of row 0 give centre x 8 and width 4, thus 6 to 10 m. Centre 4 and height 12
    // span -2 to 10 m.
    return Box{Vec3(float(x0 + x1 + 1), 4.0f, float(y) * 2.0f + 1.0f),
               Vec3(float(x1 - x0 + 1) * 2.0f, 12.0f, 2.0f)};
}

} // namespace

TEST(LevelCollision, RunsOfEqualCellsInARowBecomeOneBoxEach) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<Box> solids, water;
    };
    const Case cases[] = {
        // Water, water, grass, cliff, wall, water, ending at the map edge.
        {{"~~.C#~"}, {run_box(3, 4, 0)}, {run_box(0, 1, 0), run_box(5, 5, 0)}},
        // Every tile that blocks walking is one solid kind; walkable tiles make no box.
        {{"TRCML#", ".dfBGr", "F....."}, {run_box(0, 5, 0)}, {}},
        // Runs are never merged across rows; a run can fill a whole row.
        {{"~~##", "~~##"}, {run_box(2, 3, 0), run_box(2, 3, 1)}, {run_box(0, 1, 0), run_box(0, 1, 1)}},
        {{"#.#.~F~"}, {run_box(0, 0, 0), run_box(2, 2, 0)}, {run_box(4, 4, 0), run_box(6, 6, 0)}},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        Level* level = f.build(LevelFixture::map_from(c.rows));
        // Lists are compared in order, so boxes must come row by row and from west to east within
        // a row.
        EXPECT_EQ(boxes_of(*level, "Solids"), c.solids) << c.rows[0];
        EXPECT_EQ(boxes_of(*level, "WaterBody"), c.water) << c.rows[0];
    }
}

TEST(LevelCollision, BodiesStandOnTheirLayersInTheLevelsWorld) {
    LevelFixture f;
    Level* level = f.build_catalog("meadow");
    const MapData& map = *level->map;
    auto* solids = dynamic_cast<StaticBody3D*>(level->find_child("Solids", false));
    auto* water = dynamic_cast<StaticBody3D*>(level->find_child("WaterBody", false));
    ASSERT_TRUE(solids && water);
    EXPECT_EQ(solids->collision_layer(), Defs::LAYER_WORLD);
    EXPECT_EQ(water->collision_layer(), Defs::LAYER_WATER);
    ASSERT_EQ(level->actors, level->get_child(level->child_count() - 1)) << "the actor parent comes last";
    EXPECT_EQ(level->actors->name(), "Actors");

    // Every cell centre lies in a box of exactly the body its tile asks for, from 2 m below the ground
    // level to 10 m above it; the boxes cover nothing else.
    std::vector<plat::BodyId> hits;
    int blocked = 0;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            Vec2i c(x, y);
            Defs::Tile tile = map.get_tile(c);
            for (float up : {-1.9f, 0.5f, 9.9f}) {
                Vec3 p(float(x) * 2.0f + 1.0f, up, float(y) * 2.0f + 1.0f);
                // The query covers both layers and the whole list is compared, so a cell covered
                // by both bodies fails too. The list is reused, so each query has to replace the
                // hits of the cell before.
                level->world().intersect_point(p, Defs::LAYER_WORLD | Defs::LAYER_WATER, hits);
                std::vector<plat::BodyId> want;
                if (tile == Defs::Tile::WATER)
                    want.push_back(water->body_id());
                else if (MapData::blocks_walk(tile))
                    want.push_back(solids->body_id());
                ASSERT_EQ(hits, want) << "cell " << x << "," << y << " height " << up;
            }
            blocked += MapData::blocks_walk(tile);
        }
    }
    EXPECT_GT(blocked, 0);
    EXPECT_LT(int(solids->boxes().size() + water->boxes().size()), blocked) << "runs share boxes";
}

TEST(LevelCollision, FightersUnderTheActorsSlideAlongTheLevel) {
    LevelFixture f;
    Level* level = f.build(LevelFixture::map_from({
        ".....~~",
        ".....~~",
        "...#...",
    }));
    auto body = std::make_unique<plat::CharacterBody3D>();
    body->set_shape(plat::CylinderShape{0.42f, 1.4f, 0.7f});
    body->set_collision_mask(Defs::LAYER_WORLD | Defs::LAYER_WATER);
    body->set_position(Vec3(1, 0, 1));
    // Under the level's actors the fighter shares a physics world with the level's bodies; its
    // mask needs both layers to be stopped by both.
    plat::CharacterBody3D* fighter = level->actors->add_child(std::move(body));
    for (int i = 0; i < 120; ++i) {
        // Set anew each tick so the push stays at full speed whatever the last slide left.
        // Unhindered, two seconds at 30 m/s would cover 60 m, far beyond this 14 m map.
        fighter->set_velocity(Vec3(30, 0, 0));
        fighter->move_and_slide(1.0 / 60.0);
    }
    // Water starts at cell 5, so at x 10, and the body stops one radius short of it, at 9.58.
    EXPECT_NEAR(fighter->position().x, 10.0f - 0.42f, 0.01f) << "stopped by the water";
    // Row 2 has its centre at z 5; its wall in cell 3 starts at x 6.
    fighter->set_position(Vec3(1, 0, 5));
    for (int i = 0; i < 120; ++i) {
        fighter->set_velocity(Vec3(30, 0, 0));
        fighter->move_and_slide(1.0 / 60.0);
    }
    EXPECT_NEAR(fighter->position().x, 6.0f - 0.42f, 0.01f) << "stopped by the wall";
}
