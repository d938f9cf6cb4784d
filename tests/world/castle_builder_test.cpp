#include "level_fixture.h"

#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/standard_material.h"
#include "world/castle_builder.h"
#include "world/gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using plat::MeshInstance3D;
using plat::Vec2i;
using plat::Vec3;

namespace {

const plat::MeshSurface* castle_surface(const Level& level, int team) {
    auto* node = dynamic_cast<MeshInstance3D*>(level.find_child("Castle" + std::to_string(team), false));
    if (!node || !node->mesh() || node->mesh()->surface_count() == 0) return nullptr;
    return &node->mesh()->surface(0);
}

std::vector<plat::Node3D*> towers(const Level& level, int team) {
    std::vector<plat::Node3D*> out;
    for (plat::Node* c : level.children())
        if (c->name() == "Tower" + std::to_string(team)) out.push_back(static_cast<plat::Node3D*>(c));
    return out;
}

// Whether the surface has a vertex at the height within `r` (flat) of the point.
bool vertex_near(const plat::MeshSurface& s, Vec3 p, float r = 0.05f) {
    for (Vec3 v : s.positions)
        if (std::abs(v.y - p.y) < 1e-3f && plat::flat_dist(v, p) < r) return true;
    return false;
}

Vec3 cell_center(Vec2i c) {
    return Vec3(2.0f * float(c.x) + 1.0f, 0.0f, 2.0f * float(c.y) + 1.0f);
}

} // namespace

TEST(CastleBuilder, OneBakedCastleAndFourTowersPerTeam) {
    LevelFixture f;
    Level* level = f.build_catalog("trinity");
    for (int t = 0; t < 3; ++t) {
        ASSERT_NE(castle_surface(*level, t), nullptr) << t;
        std::vector<plat::Node3D*> ts = towers(*level, t);
        ASSERT_EQ(ts.size(), 4u) << t;
        const CellRect& r = level->map->castle_rect[size_t(t)];
        EXPECT_EQ(MapData::to_cell(ts[0]->position()), r.position - Vec2i(1)) << "north-west first";
        EXPECT_EQ(MapData::to_cell(ts[3]->position()), r.position + r.size) << "south-east last";
        for (plat::Node3D* tower : ts) {
            // Every part's own bounds span one model unit, so the model is scaled to the tower width and
            // raised until the foot of those bounds stands on the ground.
            EXPECT_NEAR(tower->scale().x, Level::TOWER_WIDTH, 1e-4f);
            EXPECT_NEAR(tower->position().y, 0.5f * Level::TOWER_WIDTH, 1e-4f);
        }
    }
    // The third team's towers are the blue model tinted green; the first team's keep the blue.
    auto roof_color = [&](int t) {
        auto* roof = dynamic_cast<MeshInstance3D*>(towers(*level, t)[0]->get_child(2));
        return static_cast<const plat::StandardMaterial*>(roof->active_material(0))->albedo;
    };
    plat::Color blue = roof_color(0), green = roof_color(2), red = roof_color(1);
    EXPECT_NEAR(green.r, blue.r * 0.45f, 1e-4f);
    EXPECT_NEAR(green.g, blue.g, 1e-4f);
    EXPECT_NEAR(green.b, blue.b * 0.55f, 1e-4f);
    EXPECT_GT(red.r, red.b) << "the ember castle has the red model";
}

TEST(CastleBuilder, MerlonsCrownOnlyTheOutwardFacesAndTheSameMapBuildsTheSameCastle) {
    LevelFixture f;
    Level* a = f.build_catalog("meadow");
    Level* b = f.build_catalog("meadow");
    const MapData& map = *a->map;
    const CellRect& r = map.castle_rect[0];
    // A wall cell in the middle of the northern wall: outside lies north, the yard south.
    const Vec2i cell(r.position.x + r.size.x / 2, r.position.y - 1);
    ASSERT_EQ(map.get_tile(cell), Defs::Tile::WALL);
    const plat::MeshSurface& s = *castle_surface(*a, 0);
    const float top = Level::WALL_H + 0.5f;
    const Vec3 c = cell_center(cell);
    EXPECT_TRUE(vertex_near(s, c + Vec3(-0.5f - 0.28f, top, -0.64f - 0.28f)))
        << "a merlon on the outward face";
    EXPECT_TRUE(vertex_near(s, c + Vec3(0.5f + 0.28f, top, -0.64f - 0.28f))) << "and its pair";
    EXPECT_FALSE(vertex_near(s, c + Vec3(-0.5f - 0.28f, top, 0.64f + 0.28f))) << "none toward the yard";

    const plat::MeshSurface& s2 = *castle_surface(*b, 0);
    ASSERT_EQ(s.positions.size(), s2.positions.size());
    EXPECT_EQ(s.positions, s2.positions);
    EXPECT_EQ(s.colors, s2.colors);
}

TEST(CastleBuilder, ACastleWithoutGateCellsStillBuildsAndItsGateBlocksNobody) {
    LevelFixture f;
    auto map = LevelFixture::map_from({
        "#######",
        "#fffff#",
        "#fffff#",
        "#fffff#",
        "#######",
        ".......",
    });
    map->castle_rect[0] = CellRect{Vec2i(1, 1), Vec2i(5, 3)};
    Level* level = f.build(map);
    ASSERT_NE(castle_surface(*level, 0), nullptr);
    EXPECT_EQ(castle_surface(*level, 1), nullptr) << "a team with no castle gets no castle mesh";
    ASSERT_EQ(level->gates.size(), 2u);
    EXPECT_FALSE(level->gates[0]->is_blocking());
    EXPECT_EQ(level->gates[0]->collision_layer(), 0u);
}
