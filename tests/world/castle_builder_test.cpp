/*
 * Builds levels from catalog maps and from small drawn ones and examines the castles in them. The
 * helpers collect a team's castle pieces, towers and vertex data from the level's node tree, and
 * the tests compare those with the map's castle rectangles and tiles. Cells are 2 m wide, with x
 * to the east and y, which becomes world z, to the south. The last test calls the wall decoration
 * directly for single cells, without building a level.
 */
#include "level_fixture.h"

#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/standard_material.h"
#include "world/castle_builder.h"
#include "world/gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using plat::MeshInstance3D;
using plat::Vec2i;
using plat::Vec3;

namespace {

// The castle's pieces baked together, in the order they were built; null when the team has no castle.
std::unique_ptr<plat::MeshSurface> castle_surface(const Level& level, int team) {
    plat::Node* castle = level.find_child("Castle" + std::to_string(team), false);
    if (!castle) return nullptr;
    auto out = std::make_unique<plat::MeshSurface>();
    for (plat::Node* c : castle->children()) {
        // Children without a drawable first surface are passed over. Only positions and colours
        // are copied, which is enough for looking up vertices and comparing castles, but the
        // result has no triangles to draw.
        auto* piece = dynamic_cast<MeshInstance3D*>(c);
        if (!piece || !piece->mesh() || piece->mesh()->surface_count() == 0) continue;
        const plat::MeshSurface& s = piece->mesh()->surface(0);
        out->positions.insert(out->positions.end(), s.positions.begin(), s.positions.end());
        out->colors.insert(out->colors.end(), s.colors.begin(), s.colors.end());
    }
    // A castle node whose pieces hold no vertices counts as no castle.
    if (out->positions.empty()) return nullptr;
    return out;
}

// Keeps the order in which the towers were added, which the corner checks depend on. The cast is
// unchecked, so nodes with this name must be Node3Ds.
std::vector<plat::Node3D*> towers(const Level& level, int team) {
    std::vector<plat::Node3D*> out;
    for (plat::Node* c : level.children())
        if (c->name() == "Tower" + std::to_string(team)) out.push_back(static_cast<plat::Node3D*>(c));
    return out;
}

// Whether the surface has a vertex at the height within `r` (flat) of the point.
bool vertex_near(const plat::MeshSurface& s, Vec3 p, float r = 0.05f) {
    // The height has to match within a millimetre, while the flat distance has more room.
    for (Vec3 v : s.positions)
        if (std::abs(v.y - p.y) < 1e-3f && plat::flat_dist(v, p) < r) return true;
    return false;
}

// Gathers the node's own mesh before those of its children, so the first entry is the topmost
// mesh.
std::vector<MeshInstance3D*> meshes_of(plat::Node* node) {
    std::vector<MeshInstance3D*> out;
    if (auto* m = dynamic_cast<MeshInstance3D*>(node); m && m->mesh()) out.push_back(m);
    for (plat::Node* c : node->children())
        for (MeshInstance3D* m : meshes_of(c)) out.push_back(m);
    return out;
}

// How much redder than blue a model's vertex colours are on average.
float redness(plat::Node* model) {
    float sum = 0.0f;
    int n = 0;
    for (MeshInstance3D* m : meshes_of(model))
        for (int s = 0; s < m->mesh()->surface_count(); ++s)
            for (plat::Color c : m->mesh()->surface(s).colors) sum += c.r - c.b, ++n;
    // A model without vertex colours gives 0 instead of a division by zero.
    return n ? sum / float(n) : 0.0f;
}

Vec3 cell_center(Vec2i c) {
    // Cell (3, 1) has its centre at x 7, z 3.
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
        // The rectangle covers the yard without its walls. For a yard at (1, 1) of size 5 by 3 the
        // north-west tower stands on (0, 0) and the south-east one on (6, 4), both on the wall
        // corners.
        EXPECT_EQ(MapData::to_cell(ts[0]->position()), r.position - Vec2i(1)) << "north-west first";
        EXPECT_EQ(MapData::to_cell(ts[3]->position()), r.position + r.size) << "south-east last";
        for (plat::Node3D* tower : ts) {
            std::vector<MeshInstance3D*> parts = meshes_of(tower);
            ASSERT_FALSE(parts.empty());
            // Starts from a real part, so that the box does not take in the origin.
            plat::AABB box = parts[0]->global_aabb();
            for (MeshInstance3D* m : parts) box = box.merged(m->global_aabb());
            // The longer flat side is the one fitted to the width; the shorter may be less.
            EXPECT_NEAR(std::max(box.size.x, box.size.z), Level::TOWER_WIDTH, 1e-3f)
                << "scaled to the tower width";
            EXPECT_NEAR(box.position.y, 0.0f, 1e-3f) << "its foot on the ground";
        }
    }
    // The third team's towers are the blue model tinted green; the ember castle has the red model.
    const MeshInstance3D* blue = meshes_of(towers(*level, 0)[0])[0];
    const MeshInstance3D* green = meshes_of(towers(*level, 2)[0])[0];
    // Relies on the active material being a StandardMaterial, as the cast does not check it.
    auto albedo = [](const MeshInstance3D* m) {
        return static_cast<const plat::StandardMaterial*>(m->active_material(0))->albedo;
    };
    EXPECT_NEAR(albedo(green).r, albedo(blue).r * 0.45f, 1e-4f);
    EXPECT_NEAR(albedo(green).g, albedo(blue).g, 1e-4f);
    EXPECT_NEAR(albedo(green).b, albedo(blue).b * 0.55f, 1e-4f);
    EXPECT_NE(albedo(blue), albedo(green)) << "the tint is a copy; the shared blue stays blue";
    // This compares vertex colours and not the material, because the red tower is a model of its
    // own rather than a tint.
    EXPECT_GT(redness(towers(*level, 1)[0]), redness(towers(*level, 0)[0]) + 0.05f);
}

TEST(CastleBuilder, TheCastleIsBakedInSmallPiecesThatThrowTheirShadowWithStandIns) {
    LevelFixture f;
    Level* level = f.build_catalog("trinity");
    for (int t = 0; t < 3; ++t) {
        plat::Node* castle = level->find_child("Castle" + std::to_string(t), false);
        ASSERT_NE(castle, nullptr) << t;
        int walls = 0;
        for (plat::Node* c : castle->children()) {
            auto* piece = dynamic_cast<MeshInstance3D*>(c);
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(piece->fixed()) << piece->name();
            if (piece->name() == "Carpets") {
                EXPECT_FALSE(piece->cast_shadow()) << "carpets lie flat and throw no shadow";
                // Carpets are left out of the count and of the size and shadow checks below.
                continue;
            }
            ++walls;
            // Merlons and banners stand out a little past the piece's cells.
            const plat::AABB box = piece->global_aabb();
            // The side of a full piece in metres plus half a metre for what stands out.
            const float span = float(CastleBuilder::PIECE_CELLS) * Defs::TILE + 0.5f;
            EXPECT_LE(box.size.x, span) << piece->name();
            EXPECT_LE(box.size.z, span) << piece->name();
            ASSERT_NE(piece->shadow_mesh(), nullptr) << piece->name();
            EXPECT_LT(piece->shadow_mesh()->surface(0).triangle_count(),
                      piece->mesh()->surface(0).triangle_count())
                << "the stand-in leaves out the stones and banners";
        }
        // One big mesh per castle would fail here even if its size were allowed.
        EXPECT_GT(walls, 4) << "a castle is drawn in more than a few pieces";
    }
}

TEST(CastleBuilder, MerlonsCrownOnlyTheOutwardFacesAndTheSameMapBuildsTheSameCastle) {
    LevelFixture f;
    Level* a = f.build_catalog("meadow");
    // A second build from the same fixture, to be compared with the first at the end.
    Level* b = f.build_catalog("meadow");
    const MapData& map = *a->map;
    const CellRect& r = map.castle_rect[0];
    // A wall cell in the middle of the northern wall: outside lies north, the yard south.
    const Vec2i cell(r.position.x + r.size.x / 2, r.position.y - 1);
    ASSERT_EQ(map.get_tile(cell), Defs::Tile::WALL);
    const std::unique_ptr<plat::MeshSurface> castle_a = castle_surface(*a, 0);
    ASSERT_NE(castle_a, nullptr);
    const plat::MeshSurface& s = *castle_a;
    // The height of the merlons' upper corners, half a metre above the wall.
    const float top = Level::WALL_H + 0.5f;
    const Vec3 c = cell_center(cell);
    // A merlon is centred 0.5 to the side and 0.64 outward with half a width of 0.28, so its outer
    // corner lies at (-0.78, -0.92) from the cell's centre, still within the cell's half width of
    // 1.
    EXPECT_TRUE(vertex_near(s, c + Vec3(-0.5f - 0.28f, top, -0.64f - 0.28f)))
        << "a merlon on the outward face";
    EXPECT_TRUE(vertex_near(s, c + Vec3(0.5f + 0.28f, top, -0.64f - 0.28f))) << "and its pair";
    // The same corner mirrored to the south, where the yard is.
    EXPECT_FALSE(vertex_near(s, c + Vec3(-0.5f - 0.28f, top, 0.64f + 0.28f))) << "none toward the yard";

    const std::unique_ptr<plat::MeshSurface> castle_b = castle_surface(*b, 0);
    ASSERT_NE(castle_b, nullptr);
    const plat::MeshSurface& s2 = *castle_b;
    ASSERT_EQ(s.positions.size(), s2.positions.size());
    // Compared exactly: variation in the stones must come from the map or the cell, not from
    // anything that carries over from one build to the next.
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
    // The drawn map has no gate tiles, and the yard is entered by hand: columns 1 to 5 of rows 1
    // to 3, with the wall around it.
    map->castle_rect[0] = CellRect{Vec2i(1, 1), Vec2i(5, 3)};
    Level* level = f.build(map);
    ASSERT_NE(castle_surface(*level, 0), nullptr);
    EXPECT_EQ(castle_surface(*level, 1), nullptr) << "a team with no castle gets no castle mesh";
    // There is a gate entry for both teams although just one has a castle, so looking a gate up by
    // team number stays valid.
    ASSERT_EQ(level->gates.size(), 2u);
    EXPECT_FALSE(level->gates[0]->is_blocking());
    EXPECT_EQ(level->gates[0]->collision_layer(), 0u);
}

TEST(CastleBuilder, StonesAndBannersOnlyOnOpenFaces) {
    struct Case {
        const char* what;
        Vec2i cell;
        char south; // the tile south of the block's bottom row at column 2
        bool stones, banner;
    };
    // The block covers columns 1 to 5 and rows 1 to 3. Cell (3, 2) has the sum 5 that a banner
    // needs but is walled in on its four sides. Cell (2, 3) has the sum 5 as well and faces the
    // tile that changes from row to row, while (1, 3) has the sum 4.
    const Case cases[] = {
        {"a wall cell among walls", Vec2i(3, 2), '.', false, false},
        {"a north face gets stones but never a banner", Vec2i(3, 1), '.', true, false},
        {"an open south face with x + y a multiple of five", Vec2i(2, 3), '.', true, true},
        {"the same face toward a gate", Vec2i(2, 3), 'G', true, false},
        {"x + y not a multiple of five", Vec2i(1, 3), '.', true, false},
    };
    const plat::Color team = plat::Color::hex(Defs::TEAM_COLOR[0]);
    for (const Case& c : cases) {
        LevelFixture f;
        auto map = LevelFixture::map_from({
            ".......",
            ".#####.",
            ".#####.",
            ".#####.",
            std::string("..") + c.south + "....",
        });
        // A fresh builder for each case, so that what it holds comes from this one cell.
        plat::SurfaceBuilder s;
        CastleBuilder::_wall_stones(s, *map, 0, c.cell, plat::Color::hex(CastleBuilder::STONE[0]));
        EXPECT_EQ(!s.empty(), c.stones) << c.what;
        bool banner = false;
        // A banner is recognised by the exact team colour among the vertices, so banners must use
        // that colour unshaded for this to find them.
        for (plat::Color col : s.surface().colors) banner = banner || col == team;
        EXPECT_EQ(banner, c.banner) << c.what;
    }
}
