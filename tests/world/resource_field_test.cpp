/*
 * Checks strikes, regrowth, the stock bytes sent between peers and the look of trees and rocks,
 * first on a small hand-built field and then on levels from the catalogue. FieldWorld plants nodes
 * along row 0 and calls the field's tick and frame directly instead of stepping the tree. Strikes
 * work on a pointer into the field's own node list, which the tests also edit in place to set up a
 * stock or a position. The level tests pin the order and the random draws, since stocks travel by
 * node index alone.
 */
#include "level_fixture.h"

#include "game/match.h"
#include "platform/core/translation.h"
#include "units/recording_services.h"
#include "units/unit.h"
#include "world/resource_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using plat::Vec2i;
using plat::Vec3;
using Carry = Defs::Carry;
using Cls = Defs::Cls;
using Node_ = ResourceField::Node_;

namespace {

// A field of its own with the given kinds ('T' tree, 'R' rock) along row 0, shown in a tree.
struct FieldWorld {
    RecordingServices services;
    MapData map{20, 4};
    plat::SceneTree tree;
    ResourceField* field = nullptr;

    explicit FieldWorld(const std::string& kinds) {
        plat::set_locale("en");
        auto f = std::make_unique<ResourceField>();
        plat::Rng rng(5);
        // Node i stands in cell (2i, 0), so "TR" puts the tree in column 0 and the rock in column
        // 2; the 20 columns have room for ten nodes.
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == 'T')
                f->add_tree(map, Vec2i(int(i) * 2, 0), rng);
            else
                f->add_ore(map, Vec2i(int(i) * 2, 0), rng);
        }
        field = tree.root()->add_child(std::move(f));
    }

    // Steps of 0.25 add up exactly in binary, so 21.75 s and then 0.25 s land precisely on a limit
    // of 22 s.
    void frames(float seconds, float dt = 0.25f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            field->on_tick(dt);
            field->on_frame(dt);
        }
    }
};

std::unique_ptr<Unit> fighter(Cls cls, Carry carry = Carry::NONE) {
    auto u = std::make_unique<Unit>();
    u->cls = cls;
    u->carry = carry;
    return u;
}

} // namespace

TEST(ResourceField, OnlyAnUnladenTinkerCountsStrikes) {
    // answers holds what each strike in turn must return, so its length is also the number of
    // blows, sounds and captured calls to expect.
    struct Case {
        const char* what;
        char kind;
        Cls cls;
        Carry carry;
        int stock;
        std::vector<Carry> answers;
        int hits_after, stock_after;
        const char* sound;
        bool leer;
    };
    // Three counted blows win one item: the third answers LOG or ORE, takes one from the stock and
    // sets hits back to 0. A knight or a laden tinker causes the sound and the shake but leaves
    // hits and stock alone.
    const std::vector<Case> cases = {
        {"knight on a tree",
         'T',
         Cls::KNIGHT,
         Carry::NONE,
         3,
         {Carry::NONE, Carry::NONE, Carry::NONE},
         0,
         3,
         "chop",
         false},
        {"laden tinker",
         'T',
         Cls::TINKER,
         Carry::LOG,
         3,
         {Carry::NONE, Carry::NONE, Carry::NONE},
         0,
         3,
         "chop",
         false},
        {"tinker fells a log",
         'T',
         Cls::TINKER,
         Carry::NONE,
         3,
         {Carry::NONE, Carry::NONE, Carry::LOG},
         0,
         2,
         "chop",
         false},
        {"tinker mines ore",
         'R',
         Cls::TINKER,
         Carry::NONE,
         3,
         {Carry::NONE, Carry::NONE, Carry::ORE},
         0,
         2,
         "mine",
         false},
        {"empty rock", 'R', Cls::TINKER, Carry::NONE, 0, {Carry::NONE}, 0, 0, "mine", true},
        {"two strikes", 'T', Cls::TINKER, Carry::NONE, 3, {Carry::NONE, Carry::NONE}, 2, 3, "chop", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldWorld w(std::string(1, c.kind));
        Node_& n = w.field->nodes[0];
        n.stock = c.stock;
        auto u = fighter(c.cls, c.carry);
        for (Carry want : c.answers) EXPECT_EQ(w.field->strike(&n, u.get()), want);
        EXPECT_EQ(n.hits, c.hits_after);
        EXPECT_EQ(n.stock, c.stock_after);
        EXPECT_EQ(w.services.count_sound(c.sound), int(c.answers.size()));
        EXPECT_FLOAT_EQ(n.shake, ResourceField::SHAKE_TIME);
        ASSERT_EQ(w.services.captured.size(), c.answers.size());
        EXPECT_EQ(w.services.captured[0][0].as_string(), "shake");
        bool leer = std::any_of(w.services.texts.begin(), w.services.texts.end(),
                                [](const RecordingServices::Text& t) { return t.message == "empty"; });
        EXPECT_EQ(leer, c.leer);
    }
}

TEST(ResourceField, StrikesOfSeveralTinkersAddUp) {
    FieldWorld w("R");
    Node_& n = w.field->nodes[0];
    auto a = fighter(Cls::TINKER), b = fighter(Cls::TINKER);
    // Hits are kept on the node and not on the fighter, so a, b and a again make the three blows
    // that free the ore.
    EXPECT_EQ(w.field->strike(&n, a.get()), Carry::NONE);
    EXPECT_EQ(w.field->strike(&n, b.get()), Carry::NONE);
    EXPECT_EQ(w.field->strike(&n, a.get()), Carry::ORE);
}

TEST(ResourceField, AGatheredItemRestartsTheRegrowth) {
    FieldWorld w("TR");
    Node_& tree = w.field->nodes[0];
    Node_& rock = w.field->nodes[1];
    auto u = fighter(Cls::TINKER);
    for (int i = 0; i < 3; ++i) w.field->strike(&tree, u.get());
    ASSERT_EQ(tree.stock, 2);
    // 15 of a tree's 22 s pass here. The next log must throw them away, otherwise the tree would
    // gain stock after just 7 s more.
    w.frames(15.0f);
    EXPECT_NEAR(tree.regrow, 15.0f, 1e-3f);
    for (int i = 0; i < 3; ++i) w.field->strike(&tree, u.get());
    EXPECT_EQ(tree.stock, 1);
    EXPECT_EQ(tree.regrow, 0.0f);
    w.frames(21.75f);
    EXPECT_EQ(tree.stock, 1);
    w.frames(0.25f);
    EXPECT_EQ(tree.stock, 2);
    w.frames(22.0f);
    EXPECT_EQ(tree.stock, 3);
    // A full node's timer stands still, and rocks regrow more slowly.
    w.frames(5.0f);
    EXPECT_EQ(tree.regrow, 0.0f);
    rock.stock = 0;
    // A rock needs 26 s, so 25.75 s is one step short. Its timer starts from 0 because the rock
    // was full until now.
    w.frames(25.75f);
    EXPECT_EQ(rock.stock, 0);
    w.frames(0.25f);
    EXPECT_EQ(rock.stock, 1);
}

TEST(ResourceField, NoRegrowthOnALanClient) {
    FieldWorld w("T");
    Match m;
    // The field learns through its arena that it is on a client; without that, 30 s would regrow a
    // tree, which needs 22 s.
    w.field->arena = &m;
    m.net_client = true;
    w.field->nodes[0].stock = 0;
    w.frames(30.0f);
    EXPECT_EQ(w.field->nodes[0].stock, 0);
}

TEST(ResourceField, NearestIsStrictAndPrefersTheEarlierNode) {
    FieldWorld w("TRTR");
    const Vec3 p0 = w.field->nodes[0].pos;
    // A node exactly at the radius is outside: 2 off with a limit of 2 finds nothing, 1.99 off
    // finds the node.
    EXPECT_EQ(w.field->nearest(p0 + Vec3(2.0f, 5.0f, 0.0f), 2.0f), nullptr);
    EXPECT_EQ(w.field->nearest(p0 + Vec3(1.99f, 0.0f, 0.0f), 2.0f), &w.field->nodes[0]);
    // Halfway between the first tree and the first rock: the tree wins the tie.
    Vec3 mid = (w.field->nodes[0].pos + w.field->nodes[1].pos) * 0.5f;
    // Rebuilds the rock's place as the tree's mirror image about mid, to make both distances equal
    // instead of relying on the halved sum.
    w.field->nodes[1].pos = mid + (mid - w.field->nodes[0].pos);
    EXPECT_EQ(w.field->nearest(mid, 10.0f), &w.field->nodes[0]);
    // The third argument picks the kind, 0 for rocks and 1 for trees. The fourth skips empty
    // nodes, so the search below passes over nodes[0] and answers the next tree, nodes[2].
    EXPECT_EQ(w.field->nearest(mid, 10.0f, 0), &w.field->nodes[1]);
    w.field->nodes[0].stock = 0;
    EXPECT_EQ(w.field->nearest(p0, 10.0f, 1, true), &w.field->nodes[2]);
}

TEST(ResourceField, StocksOnTheWire) {
    FieldWorld w("TRTRTRT");
    w.field->nodes[1].stock = 1;
    plat::Bytes stocks = w.field->net_stocks();
    EXPECT_EQ(stocks, (plat::Bytes{3, 1, 3, 3, 3, 3, 3}));
    // Five bytes for seven nodes: the last two nodes keep their stock, and 200 is cut down to the
    // full 3.
    const plat::Bytes five = {0, 2, 200, 0, 0};
    w.field->net_apply_stocks(five);
    std::vector<int> got;
    for (const Node_& n : w.field->nodes) got.push_back(n.stock);
    EXPECT_EQ(got, (std::vector<int>{0, 2, 3, 0, 0, 3, 3}));
    EXPECT_EQ(w.field->nodes[0].hits, 0);
    // An empty tree fades to straw; an empty rock's crystals vanish.
    EXPECT_FLOAT_EQ(w.field->rounds()->instance_count() + w.field->pines()->instance_count(), 4.0f);
    // Pines and round trees are drawn by separate meshes. A node's slot counts within the mesh
    // that its pine flag selects, so reading the other mesh would show a different tree or none.
    const Node_& t0 = w.field->nodes[0];
    plat::MultiMeshInstance3D* mm = t0.pine ? w.field->pines() : w.field->rounds();
    EXPECT_FLOAT_EQ(mm->instance_color(t0.slot).b, 0.5f);
    const Node_& r3 = w.field->nodes[3];
    // The length of the first basis column is the instance's x scale; near zero it hides the
    // crystals without giving up the slot.
    EXPECT_LT(glm::length(w.field->crystals()->instance_transform(r3.slot).basis.m[0]), 0.01f);

    w.field->shake_index(-1);
    w.field->shake_index(7);
    for (const Node_& n : w.field->nodes) EXPECT_EQ(n.shake, 0.0f);
    w.field->shake_index(6);
    EXPECT_FLOAT_EQ(w.field->nodes[6].shake, ResourceField::SHAKE_TIME);
    // 0.5 s in steps of 0.1 s outlasts the shake, which must stop at exactly 0 and not run below
    // it.
    w.frames(0.5f, 0.1f);
    EXPECT_EQ(w.field->nodes[6].shake, 0.0f);
}

TEST(ResourceField, ATreeShrinksWithItsStock) {
    FieldWorld w("T");
    const Node_& n = w.field->nodes[0];
    plat::MultiMeshInstance3D* mm = n.pine ? w.field->pines() : w.field->rounds();
    // The sizes are read before the stock drops, because the test knows just the ratio: an empty
    // tree keeps 0.55 of its full width and 0.91 of its full height.
    float full_w = glm::length(mm->instance_transform(n.slot).basis.m[0]);
    float full_h = glm::length(mm->instance_transform(n.slot).basis.m[1]);
    w.field->net_apply_stocks(plat::Bytes{0});
    EXPECT_NEAR(glm::length(mm->instance_transform(n.slot).basis.m[0]) / full_w, 0.55f, 1e-4f);
    EXPECT_NEAR(glm::length(mm->instance_transform(n.slot).basis.m[1]) / full_h, 0.91f, 1e-4f);
}

// The registration order is the chunk order: chunk rows, chunks west to east, cells row by row inside.
TEST(ResourceField, LevelRegistersTreesAndRocksInChunkOrder) {
    struct Golden {
        const char* map;
        size_t count;
        std::vector<Vec2i> head;
        float x0, z0; // the first node's foot point, drawn from the level's generator
    };
    const std::vector<Golden> goldens = {
        {"meadow", 324, {{2, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {3, 2}, {5, 2}, {6, 2}}, 5.29767f, 2.77854f},
        {"twin", 366, {{1, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {1, 2}, {4, 2}, {5, 2}}, 3.02488f, 2.85139f},
        {"canyon",
         291,
         {{5, 1}, {7, 1}, {5, 2}, {6, 2}, {7, 2}, {3, 3}, {4, 3}, {5, 3}},
         11.07680f,
         2.70878f},
        {"trinity",
         311,
         {{18, 1}, {19, 1}, {20, 1}, {21, 1}, {27, 1}, {28, 1}, {30, 4}, {31, 4}},
         37.10550f,
         2.89721f},
        {"arena",
         26,
         {{20, 2}, {19, 3}, {20, 3}, {21, 3}, {19, 4}, {20, 4}, {21, 4}, {20, 5}, {38, 2}},
         40.91913f,
         5.20617f},
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.map);
        LevelFixture f;
        Level* level = f.build_catalog(g.map);
        ASSERT_NE(level->resources, nullptr);
        EXPECT_EQ(level->resources->parent(), level);
        std::vector<Vec2i> expected;
        const MapData& md = *level->map;
        // Works out the expected order from the tiles alone. std::min cuts the last chunk at the
        // map's edge when a side is not a multiple of CHUNK.
        for (int cy = 0; cy * Level::CHUNK < md.height; ++cy)
            for (int cx = 0; cx * Level::CHUNK < md.width; ++cx)
                for (int y = cy * Level::CHUNK; y < std::min((cy + 1) * Level::CHUNK, md.height); ++y)
                    for (int x = cx * Level::CHUNK; x < std::min((cx + 1) * Level::CHUNK, md.width); ++x) {
                        Defs::Tile t = md.get_tile(Vec2i(x, y));
                        if (t == Defs::Tile::TREE || t == Defs::Tile::ROCK) expected.push_back(Vec2i(x, y));
                    }
        std::vector<Vec2i> got;
        for (const Node_& n : level->resources->nodes) {
            got.push_back(n.cell);
            EXPECT_EQ(n.is_tree, md.get_tile(n.cell) == Defs::Tile::TREE);
            // The foot may shift by 0.3 along each axis, so the farthest corner lies 0.3 *
            // sqrt(2), about 0.424, from the point to_world gives.
            EXPECT_LE(plat::flat_dist(n.pos, md.to_world(n.cell)), 0.3f * std::sqrt(2.0f) + 1e-4f);
        }
        EXPECT_EQ(got, expected);
        ASSERT_GE(got.size(), g.head.size());
        for (size_t i = 0; i < g.head.size(); ++i) EXPECT_EQ(got[i], g.head[i]) << i;
        EXPECT_EQ(got.size(), g.count);
        // The first foot point pins the generator's draws as well: a changed draw before it can
        // move the node while the list of cells still matches.
        EXPECT_NEAR(level->resources->nodes[0].pos.x, g.x0, 1e-4f);
        EXPECT_NEAR(level->resources->nodes[0].pos.z, g.z0, 1e-4f);
    }
}

// Peers agree on every tree's place and look: the same map gives the same records.
TEST(ResourceField, TheSameMapGivesTheSameNodes) {
    LevelFixture f1, f2;
    ResourceField* a = f1.build_catalog("meadow")->resources;
    ResourceField* b = f2.build_catalog("meadow")->resources;
    ASSERT_EQ(a->nodes.size(), b->nodes.size());
    for (size_t i = 0; i < a->nodes.size(); ++i) {
        EXPECT_EQ(a->nodes[i].pos, b->nodes[i].pos);
        EXPECT_EQ(a->nodes[i].pine, b->nodes[i].pine);
        EXPECT_EQ(a->nodes[i].color.to_hex(), b->nodes[i].color.to_hex());
    }
}

TEST(ResourceField, NatureModelsStandTheAskedHeight) {
    for (const char* name : {"Pine", "Tree_Round", "Rock", "Bush", "Tree_Bare", "pine", "dead"}) {
        SCOPED_TRACE(name);
        auto mesh = ResourceField::_nature_mesh(name, 2.6f);
        ASSERT_NE(mesh, nullptr);
        EXPECT_NEAR(mesh->aabb().size.y, 2.6f, 1e-3f);
    }
    EXPECT_EQ(ResourceField::_nature_mesh("castle", 1.0f), nullptr);
    FieldWorld w("TR");
    EXPECT_NE(w.field->rocks()->mesh(), nullptr);
    EXPECT_NE(w.field->crystals()->mesh(), nullptr);
}
