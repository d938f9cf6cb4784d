/*
 * Checks the decoration of a level: supplies in castle yards, props on open ground, scattered
 * nature models and landmarks. The prop and landmark tests call the drawing functions with an
 * empty surface builder and look at the returned flag and the vertices. The scatter and landmark
 * tests also compare the nodes in a built level with what those functions give. Placement is
 * decided by hashes of the cell, so the tests can work out the expected result themselves.
 */
#include "level_fixture.h"

#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "world/castle_props.h"
#include "world/landmarks.h"
#include "world/scenery.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec2i;
using plat::Vec3;
using Tile = Defs::Tile;

namespace {

// Looks at the four side neighbours, or at all eight when `diagonal` is set. The cell itself is
// left out, so a cell of a listed tile does not count as its own neighbour.
bool any_neighbour(const MapData& map, Vec2i cell, std::initializer_list<Tile> tiles, bool diagonal) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && (diagonal || !dx || !dy))
                for (Tile t : tiles)
                    if (map.get_tile(cell + Vec2i(dx, dy)) == t) return true;
    return false;
}

// Counts the vertices of one copy of each landmark on the map. All are drawn at the origin, as
// position does not change the count.
int landmark_vertices(const MapData& map) {
    plat::SurfaceBuilder s;
    for (const MapData::Landmark& l : map.landmarks) Landmarks::draw(s, l.type, Vec3(0.0f), 0);
    return s.vertex_count();
}

} // namespace

TEST(CastleScenery, YardSuppliesKeepClearOfTheCastlesWorkingCells) {
    LevelFixture f;
    Level* level = f.build_catalog("meadow");
    const MapData& map = *level->map;
    int placed = 0;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const Vec2i c(x, y);
            if (map.get_tile(c) != Tile::FLOOR) continue;
            // Each cell gets a fresh builder, so that an empty one proves that this very cell drew
            // nothing.
            plat::SurfaceBuilder s;
            if (!CastleProps::castle_prop(s, map, c)) {
                EXPECT_TRUE(s.empty());
                continue;
            }
            ++placed;
            EXPECT_FALSE(s.empty());
            EXPECT_TRUE(any_neighbour(map, c, {Tile::WALL}, false)) << x << "," << y;
            EXPECT_FALSE(any_neighbour(map, c, {Tile::MACHINE, Tile::GATE}, true))
                << "not by a rack, forge or gate";
            for (int t = 0; t < 2; ++t)
                for (Vec2i special : {map.nest[size_t(t)], map.altar[size_t(t)], map.spawn[size_t(t)],
                                      map.stockpile[size_t(t)]})
                    EXPECT_NE(c, special);
            // A prop needs a hash roll of at most 0.12. The check goes one way only: a low roll
            // alone does not promise a prop, since the cell must also pass the neighbour rules.
            EXPECT_LE(Level::_h(x + 31, y + 17), 0.12f);
        }
    }
    EXPECT_GT(placed, 0) << "some yard cells get supplies";
}

TEST(CastleScenery, OutdoorPropsFollowTheirFirstMatchingRule) {
    LevelFixture f;
    auto map = LevelFixture::map_from({
        "..........",
        "....~B~...",
        "..........",
        "#.........",
    });
    for (int y = 0; y < map->height; ++y) {
        for (int x = 0; x < map->width; ++x) {
            const Vec2i c(x, y);
            if (map->get_tile(c) != Tile::GRASS) continue;
            const float roll = Level::_h(x + 7, y + 91);
            // Restates the rules with the same roll for all three. A roll of 0.2 gives a prop
            // beside a bridge (below 0.35), but not beside a wall alone (not below 0.14). Walls
            // count diagonally too, bridges only side on. Above 0.993 a cell gets a prop wherever
            // it lies.
            const bool expect = (any_neighbour(*map, c, {Tile::WALL}, true) && roll < 0.14f) ||
                                (any_neighbour(*map, c, {Tile::BRIDGE}, false) && roll < 0.35f) ||
                                roll > 0.993f;
            plat::SurfaceBuilder s;
            EXPECT_EQ(CastleProps::outdoor_prop(s, *map, c), expect) << x << "," << y;
            EXPECT_EQ(s.empty(), !expect);
        }
    }
    // A lantern is a post, an arm, a lamp and a hood.
    plat::SurfaceBuilder lantern;
    CastleProps::lantern(lantern, Vec3(0.0f));
    EXPECT_GT(lantern.vertex_count(), 0);
}

TEST(CastleScenery, ScatterSkipsDecoratedAndImportantCellsAndIsTheSameEveryTime) {
    for (const char* id : {"meadow", "canyon", "trinity"}) {
        LevelFixture f;
        Level* a = f.build_catalog(id);
        const MapData& map = *a->map;
        Scenery::Placements placements = Scenery::collect(*a);
        ASSERT_FALSE(placements.empty()) << id;
        for (const auto& [kind, list] : placements) {
            // There is one multi-mesh child per kind, named after it, and its instances must keep
            // the order of the collected list for the index comparison below to hold.
            auto* mm = dynamic_cast<plat::MultiMeshInstance3D*>(a->find_child("Scenery_" + kind, false));
            ASSERT_NE(mm, nullptr) << id << " " << kind;
            ASSERT_EQ(mm->instance_count(), int(list.size()));
            for (size_t i = 0; i < list.size(); ++i) {
                const Vec2i c = MapData::to_cell(list[i].position);
                EXPECT_EQ(mm->instance_transform(int(i)).origin, list[i].position);
                EXPECT_GE(list[i].scale, 0.8f);
                EXPECT_LT(list[i].scale, 1.5f);
                // The jitter keeps a placement within its cell, which is open grass well away from walls,
                // water, bridges and castles.
                EXPECT_EQ(map.get_tile(c), Tile::GRASS) << id;
                EXPECT_EQ(map.get_deco(c), 0) << id;
                EXPECT_FALSE(Scenery::near_important(map, c)) << id;
            }
        }
        // A second build must repeat kinds, order and positions exactly, with no tolerance, so the
        // scatter may not draw on a random source that differs between runs.
        Level* b = f.build_catalog(id);
        Scenery::Placements again = Scenery::collect(*b);
        ASSERT_EQ(again.size(), placements.size());
        for (size_t k = 0; k < again.size(); ++k) {
            EXPECT_EQ(again[k].first, placements[k].first);
            ASSERT_EQ(again[k].second.size(), placements[k].second.size());
            for (size_t i = 0; i < again[k].second.size(); ++i)
                EXPECT_EQ(again[k].second[i].position, placements[k].second[i].position);
        }
    }
    LevelFixture f;
    EXPECT_TRUE(Scenery::collect(*f.build_catalog("arena")).empty()) << "the arena has no scenery";
}

TEST(CastleScenery, EveryKindHasAModelStandingOnTheGroundAtItsHeight) {
    for (const char* kind : {"bush", "pine", "rock", "dead"}) {
        std::shared_ptr<const plat::Mesh> mesh = Scenery::nature_mesh(kind);
        ASSERT_NE(mesh, nullptr) << kind;
        // The box starts at its lowest corner, so position.y is the foot of the model and size.y
        // its full height.
        plat::AABB box = mesh->aabb();
        EXPECT_NEAR(box.position.y, 0.0f, 0.05f) << kind << ": on the ground or just sunk into it";
        EXPECT_NEAR(box.size.y, Scenery::kind_height(kind), 1e-3f) << kind;
    }
}

TEST(CastleScenery, LandmarksAreMirroredOnTwoTeamMapsOnly) {
    struct Case {
        const char* id;
        int copies;
    };
    for (Case c : {Case{"meadow", 2}, Case{"twin", 2}, Case{"trinity", 1}}) {
        LevelFixture f;
        Level* level = f.build_catalog(c.id);
        auto* mesh = dynamic_cast<plat::MeshInstance3D*>(level->find_child("Landmarks", false));
        ASSERT_NE(mesh, nullptr) << c.id;
        // With two copies the mesh holds twice the vertices of the listed landmarks. This relies
        // on a mirrored copy having as many vertices as the listed one.
        EXPECT_EQ(mesh->mesh()->surface(0).vertex_count(), c.copies * landmark_vertices(*level->map)) << c.id;
    }
    // The listed camp has its tent west of its fire, the mirrored one east of it.
    for (int side : {0, 1}) {
        plat::SurfaceBuilder s;
        Landmarks::camp(s, Vec3(0.0f), side);
        // Each side has its own tent colour, which picks the tent's vertices out of the shared
        // surface. They are compared as hex text, so tiny float differences in the stored colours
        // do not matter.
        const plat::Color tent = plat::Color::hex(side == 0 ? "c9a46a" : "b8683c");
        float tent_x = 0.0f;
        int n = 0;
        const plat::MeshSurface& surf = s.surface();
        for (size_t i = 0; i < surf.positions.size(); ++i)
            if (surf.colors[i].to_hex() == tent.to_hex()) tent_x += surf.positions[i].x, ++n;
        // Without this stop, a changed tent colour would lead to a division by zero below.
        ASSERT_GT(n, 0);
        // The mean x is negative when the tent lies to the west, which must be so for side 0 and
        // for no other.
        EXPECT_EQ(tent_x / float(n) < 0.0f, side == 0) << side;
    }
    plat::SurfaceBuilder s;
    EXPECT_FALSE(Landmarks::draw(s, "castle", Vec3(0.0f), 0));
    EXPECT_TRUE(s.empty()) << "an unknown type draws nothing";
}
