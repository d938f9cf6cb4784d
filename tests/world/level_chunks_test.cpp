#include "level_fixture.h"

#include "platform/scene/mesh_instance_3d.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>

using plat::MeshInstance3D;
using plat::MeshSurface;
using plat::Vec2i;
using plat::Vec3;

namespace {

const MeshSurface* surface_of(const Level& level, const std::string& name) {
    auto* node = dynamic_cast<MeshInstance3D*>(level.find_child(name, false));
    if (!node || !node->mesh() || node->mesh()->surface_count() == 0) return nullptr;
    return &node->mesh()->surface(0);
}

int count_named(const Level& level, const std::string& prefix) {
    int n = 0;
    for (plat::Node* c : level.children()) {
        const std::string& name = c->name();
        n += name.rfind(prefix, 0) == 0 && name.size() > prefix.size() && std::isdigit(name[prefix.size()]);
    }
    return n;
}

// Triangles of a surface lying in the vertical plane through an edge, with their normal along `normal`.
int wall_triangles(const MeshSurface& s, Vec3 edge_a, Vec3 edge_b, Vec3 normal) {
    int n = 0;
    for (int t = 0; t < s.triangle_count(); ++t) {
        bool on_edge = true;
        for (int k = 0; k < 3; ++k) {
            Vec3 p = s.positions[s.corner(t, k)];
            bool on_line = std::abs(p.x - edge_a.x) < 1e-4f && p.z >= std::min(edge_a.z, edge_b.z) - 1e-4f &&
                           p.z <= std::max(edge_a.z, edge_b.z) + 1e-4f;
            bool on_row = std::abs(p.z - edge_a.z) < 1e-4f && p.x >= std::min(edge_a.x, edge_b.x) - 1e-4f &&
                          p.x <= std::max(edge_a.x, edge_b.x) + 1e-4f;
            on_edge = on_edge && (edge_a.x == edge_b.x ? on_line : on_row);
        }
        if (on_edge && glm::dot(s.normals[s.corner(t, 0)], normal) > 0.99f) ++n;
    }
    return n;
}

} // namespace

TEST(LevelChunks, ChunksOfEightCellsCutAtTheMapEdge) {
    struct Case {
        int w, h, cols, rows;
    };
    for (Case c : {Case{67, 36, 9, 5}, Case{66, 60, 9, 8}}) {
        LevelFixture f;
        Level* level = f.build(
            LevelFixture::map_from(std::vector<std::string>(size_t(c.h), std::string(size_t(c.w), 'd'))));
        EXPECT_EQ(count_named(*level, "Ground"), c.cols * c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(count_named(*level, "Water"), 0);
        EXPECT_EQ(count_named(*level, "Props"), 0) << "plain dirt has no props";
        // The last chunk of the last row holds only the cells left over: two ground triangles each.
        const MeshSurface* last =
            surface_of(*level, "Ground" + std::to_string(c.cols - 1) + "_" + std::to_string(c.rows - 1));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->triangle_count(), 2 * (c.w - 8 * (c.cols - 1)) * (c.h - 8 * (c.rows - 1)));
        EXPECT_EQ(level->get_child(0)->name(), "Ground0_0") << "the chunk meshes come first";
    }
}

TEST(LevelChunks, WaterMeshOnlyWhereAChunkHoldsWetCells) {
    LevelFixture f;
    std::vector<std::string> rows(8, std::string(24, '.'));
    rows[3][2] = 'F';  // chunk 0: one ford
    rows[5][20] = 'B'; // chunk 2: a bridge over water
    rows[4][20] = '~';
    Level* level = f.build(LevelFixture::map_from(rows));
    EXPECT_NE(surface_of(*level, "Water0_0"), nullptr);
    EXPECT_EQ(surface_of(*level, "Water1_0"), nullptr);
    const MeshSurface* water = surface_of(*level, "Water2_0");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->triangle_count(), 4) << "the water cell and the bridge's water";
    for (size_t i = 0; i < water->positions.size(); ++i) {
        EXPECT_FLOAT_EQ(water->positions[i].y, Level::WATER_Y);
        EXPECT_GE(water->colors[i].r, 0.0f);
        EXPECT_LE(water->colors[i].r, 1.0f);
        EXPECT_EQ(water->colors[i].g, 0.0f) << "no ford here";
    }
    // The ford's surface is marked shallow, and its shore factor is damped.
    const MeshSurface* ford = surface_of(*level, "Water0_0");
    for (const plat::Color& c : ford->colors) {
        EXPECT_EQ(c.g, 1.0f);
        EXPECT_FLOAT_EQ(c.r, 0.55f) << "every corner of a lone ford touches dry cells";
    }
}

TEST(LevelChunks, WaterCellsGetBanksTowardLandAndFordsOnly) {
    // The water cell (1, 1) has a ford north, a bridge south, water west and grass east; the water cell
    // (0, 1) has the map edge to its west.
    LevelFixture f;
    Level* level = f.build(LevelFixture::map_from({
        ".F.",
        "~~.",
        ".B.",
    }));
    const MeshSurface* ground = surface_of(*level, "Ground0_0");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(wall_triangles(*ground, Vec3(2, 0, 2), Vec3(4, 0, 2), Vec3(0, 0, 1)), 2) << "toward the ford";
    EXPECT_EQ(wall_triangles(*ground, Vec3(4, 0, 2), Vec3(4, 0, 4), Vec3(-1, 0, 0)), 2) << "toward the grass";
    EXPECT_EQ(wall_triangles(*ground, Vec3(2, 0, 4), Vec3(4, 0, 4), Vec3(0, 0, -1)), 0)
        << "toward the bridge";
    EXPECT_EQ(wall_triangles(*ground, Vec3(2, 0, 2), Vec3(2, 0, 4), Vec3(1, 0, 0)), 0) << "toward the water";
    EXPECT_EQ(wall_triangles(*ground, Vec3(0, 0, 2), Vec3(0, 0, 4), Vec3(1, 0, 0)), 2)
        << "toward the map edge";
}

TEST(LevelChunks, BridgeDeckFollowsTheRiverCrossing) {
    // Water north and south: the bridge leads along x (its planks lie side by side along x and run
    // north-south) with rails north and south, the low beam north only; water west and east: it leads
    // along z with rails west and east. Blocks have five faces; the planks' tops lie at 0.02 m. The banks
    // are dirt, so no lantern of the grass props joins the deck.
    struct Case {
        std::vector<std::string> rows;
        int blocks;
        Vec3 lo, hi; // around the plank tops
    };
    const Case cases[] = {
        {{"d~d", "dBd", "d~d"}, 4 + 3 + 2, Vec3(2.03f, 0.02f, 2), Vec3(3.97f, 0.02f, 4)},
        {{"ddd", "~B~", "ddd"}, 4 + 2 + 2, Vec3(2, 0.02f, 2.03f), Vec3(4, 0.02f, 3.97f)},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        Level* level = f.build(LevelFixture::map_from(c.rows));
        const MeshSurface* props = surface_of(*level, "Props0_0");
        ASSERT_NE(props, nullptr);
        EXPECT_EQ(props->triangle_count(), c.blocks * 10) << c.rows[1];
        plat::AABB box{Vec3(1e9f), Vec3(0.0f)};
        Vec3 hi(-1e9f);
        for (Vec3 p : props->positions) {
            if (std::abs(p.y - 0.02f) > 1e-4f) continue;
            box.position = glm::min(box.position, p);
            hi = glm::max(hi, p);
        }
        box.size = hi - box.position;
        EXPECT_NEAR(glm::distance(box.position, c.lo), 0.0f, 1e-4f) << c.rows[1];
        EXPECT_NEAR(glm::distance(box.end(), c.hi), 0.0f, 1e-4f) << c.rows[1];
    }
}

TEST(LevelChunks, FlatRampHasGroundButNoPlanks) {
    LevelFixture f;
    Level* level = f.build(LevelFixture::map_from({"...", ".r.", "..."}));
    EXPECT_EQ(surface_of(*level, "Props0_0"), nullptr);
    EXPECT_EQ(surface_of(*level, "Ground0_0")->triangle_count(), 18);
}

TEST(LevelChunks, EveryFaceShowsTowardItsNormalAndTheSameMapBuildsTheSameMeshes) {
    for (const char* id : {"canyon", "arena"}) {
        LevelFixture f;
        Level* a = f.build_catalog(id);
        Level* b = f.build_catalog(id);
        int props = 0;
        for (plat::Node* node : a->children()) {
            auto* mesh = dynamic_cast<MeshInstance3D*>(node);
            if (!mesh) continue;
            props += node->name().rfind("Props", 0) == 0;
            const MeshSurface& s = mesh->mesh()->surface(0);
            for (int t = 0; t < s.triangle_count(); ++t) {
                Vec3 p0 = s.positions[s.corner(t, 0)], p1 = s.positions[s.corner(t, 1)],
                     p2 = s.positions[s.corner(t, 2)];
                Vec3 face = glm::cross(p2 - p0, p1 - p0);
                if (glm::length(face) < 1e-6f) continue;
                ASSERT_GT(glm::dot(face, s.normals[s.corner(t, 0)]), 0.0f)
                    << node->name() << " triangle " << t;
            }
            const MeshSurface* twin = surface_of(*b, node->name());
            ASSERT_NE(twin, nullptr) << node->name();
            ASSERT_EQ(s.positions.size(), twin->positions.size()) << node->name();
            EXPECT_EQ(
                std::memcmp(s.positions.data(), twin->positions.data(), s.positions.size() * sizeof(Vec3)), 0)
                << node->name();
            EXPECT_EQ(
                std::memcmp(s.colors.data(), twin->colors.data(), s.colors.size() * sizeof(plat::Color)), 0)
                << node->name();
        }
        EXPECT_GT(props, 0) << id;
    }
}

TEST(LevelChunks, CornerColoursBlendAndDarkenNextToWallsAndTheMapEdge) {
    // Dirt has a hash-only base colour, so each corner's colour can be worked out: the mean of the
    // blending cells around it, darkened by 0.2, 0.3, 0.36 or 0.4 for one to four walls, cliffs or
    // ledges around it (cells off the map read as cliffs).
    LevelFixture f;
    Level* level = f.build(LevelFixture::map_from({"dd#", "ddd", "ddd"}));
    const plat::Color dirt = plat::Color::hex("caa36c");
    auto base = [&](int x, int y) { return dirt.darkened(0.06f * Level::_h(x, y)); };
    auto mean = [](std::vector<plat::Color> cs) {
        plat::Color m{0, 0, 0, 1};
        for (const plat::Color& c : cs) m = plat::Color{m.r + c.r, m.g + c.g, m.b + c.b, 1};
        return plat::Color{m.r / cs.size(), m.g / cs.size(), m.b / cs.size(), 1};
    };
    struct Case {
        Vec3 corner;
        plat::Color want;
    };
    const Case cases[] = {
        {Vec3(0, 0, 0), base(0, 0).darkened(0.36f)},                                // three cells off the map
        {Vec3(2, 0, 0), mean({base(0, 0), base(1, 0)}).darkened(0.3f)},             // two off the map
        {Vec3(2, 0, 2), mean({base(0, 0), base(1, 0), base(0, 1), base(1, 1)})},    // inside, no wall
        {Vec3(4, 0, 2), mean({base(1, 0), base(1, 1), base(2, 1)}).darkened(0.2f)}, // the wall
        {Vec3(4, 0, 0), mean({base(1, 0)}).darkened(0.36f)},                        // wall and edge
    };
    const MeshSurface* ground = surface_of(*level, "Ground0_0");
    ASSERT_NE(ground, nullptr);
    for (const Case& c : cases) {
        int found = 0;
        for (size_t i = 0; i < ground->positions.size(); ++i) {
            if (glm::distance(ground->positions[i], c.corner) > 1e-5f) continue;
            // A corner is shared by several cells; the wall cell colours it with its own base colour.
            const plat::Color& got = ground->colors[i];
            if (std::abs(got.r - c.want.r) < 1e-5f && std::abs(got.g - c.want.g) < 1e-5f &&
                std::abs(got.b - c.want.b) < 1e-5f)
                ++found;
        }
        EXPECT_GT(found, 0) << "corner " << c.corner.x << "," << c.corner.z;
    }
}

TEST(LevelChunks, GrassBesideABridgeMayCarryALanternButDirtNever) {
    // The outdoor props read only the cell hash, so the same map always gives the same props; a lantern
    // stands on grass next to a bridge for some cells, never on dirt.
    auto props_of = [](char bank) {
        LevelFixture f;
        std::vector<std::string> rows(8, std::string(8, bank));
        for (auto& r : rows) r[4] = 'B';
        Level* level = f.build(LevelFixture::map_from(rows));
        const MeshSurface* props = surface_of(*level, "Props0_0");
        return props ? props->triangle_count() : 0;
    };
    EXPECT_GT(props_of('.'), props_of('d'));
    EXPECT_EQ(props_of('.'), props_of('.'));
}

TEST(LevelChunks, SmallDecorationsAreDrawnWithThePropsButThrowNoShadow) {
    // Flowers (three spheres of 48 triangles) are too small to throw a shadow; a bush (two spheres)
    // throws its own.
    struct Case {
        const char* what;
        std::vector<int> codes; // decoration of the cells from the west
        int triangles;          // of the props mesh
        bool casts;
        int shadow_triangles; // of the stand-in, or -1 when the mesh throws its own shadow
    };
    const Case cases[] = {
        {"flowers alone", {2}, 144, false, -1},
        {"a bush alone", {3}, 96, true, -1},
        {"flowers beside a bush", {2, 3}, 240, true, 96},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        auto map = LevelFixture::map_from({"ddd"});
        for (size_t i = 0; i < c.codes.size(); ++i) map->set_deco(plat::Vec2i(int(i), 0), c.codes[i]);
        Level* level = f.build(map);
        auto* props = dynamic_cast<MeshInstance3D*>(level->find_child("Props0_0", false));
        ASSERT_NE(props, nullptr) << c.what;
        EXPECT_EQ(props->mesh()->surface(0).triangle_count(), c.triangles) << c.what;
        EXPECT_EQ(props->cast_shadow(), c.casts) << c.what;
        const int stand_in = props->shadow_mesh() ? props->shadow_mesh()->surface(0).triangle_count() : -1;
        EXPECT_EQ(stand_in, c.shadow_triangles) << c.what;
    }
}
