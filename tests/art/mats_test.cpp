/*
 * Checks the materials that Mats hands out: what each maker sets, which requests return the same
 * shared object, and what stays untouched when a copy is edited or the cache is cleared. Makers
 * return shared pointers, so EXPECT_EQ on two results compares addresses and tells whether the
 * cache reused an entry. The fixture empties the cache around each test, because the values of a
 * shared material depend on which request came first.
 */
#include <gtest/gtest.h>

#include <string>

#include "art/mats.h"

using namespace plat;

namespace {

// Clearing before the test makes its own first request create each entry; clearing after it keeps
// those entries from reaching later tests in the same process.
class MatsTest : public ::testing::Test {
protected:
    void SetUp() override { Mats::clear_cache(); }
    void TearDown() override { Mats::clear_cache(); }
};

using Shading = Material::Shading;
using Transparency = Material::Transparency;
using Cull = Material::Cull;

} // namespace

TEST_F(MatsTest, EachMakerBuildsItsKind) {
    Color red = Color::hex("c83c28");
    struct Case {
        std::string what;
        Mats::MatPtr mat;
        Shading shading;
        Color albedo;
        Transparency transparency;
        Cull cull;
        bool vertex_color;
        bool depth_test;
    };
    // Each row holds its material's shared pointer, so the materials outlive the loop below. The
    // "glow" row expects the colour multiplied by the energy with no upper limit: red's r is
    // 200/255, about 0.784, and doubles to about 1.569. Its alpha of 1 keeps it opaque and
    // back-culled, while the halo's 0.35 switches to alpha blending with no culling.
    const Case cases[] = {
        {"solid", Mats::solid(red), Shading::TOON, red, Transparency::NONE, Cull::BACK, false, true},
        {"vertex toon",
         Mats::vertex(),
         Shading::TOON,
         {1, 1, 1, 1},
         Transparency::NONE,
         Cull::BACK,
         true,
         true},
        {"vertex soft",
         Mats::vertex(false),
         Shading::WRAP,
         {1, 1, 1, 1},
         Transparency::NONE,
         Cull::BACK,
         true,
         true},
        {"outline", Mats::outline(), Shading::UNSHADED, Color::hex("221820"), Transparency::NONE, Cull::FRONT,
         false, true},
        {"glow",
         Mats::glow(red, 2.0f),
         Shading::UNSHADED,
         {red.r * 2, red.g * 2, red.b * 2, 1},
         Transparency::NONE,
         Cull::BACK,
         false,
         true},
        {"glow halo",
         Mats::glow(red, 1.0f, 0.35f),
         Shading::UNSHADED,
         {red.r, red.g, red.b, 0.35f},
         Transparency::ALPHA,
         Cull::NONE,
         false,
         true},
        {"ghost",
         Mats::ghost(Color{0.2f, 0.8f, 0.4f, 0.45f}),
         Shading::UNSHADED,
         {0.2f, 0.8f, 0.4f, 0.45f},
         Transparency::ALPHA,
         Cull::NONE,
         false,
         true},
        {"ghost over all", Mats::ghost(red, true), Shading::UNSHADED, red, Transparency::ALPHA, Cull::NONE,
         false, false},
        {"flash",
         Mats::flash(),
         Shading::UNSHADED,
         {1, 1, 1, 1},
         Transparency::NONE,
         Cull::BACK,
         false,
         true},
        {"ice",
         Mats::ice(),
         Shading::DIFFUSE,
         {0.7f, 0.92f, 1.0f, 0.55f},
         Transparency::ALPHA,
         Cull::BACK,
         false,
         true},
        {"particle",
         Mats::particle(),
         Shading::UNSHADED,
         {1, 1, 1, 1},
         Transparency::ALPHA,
         Cull::BACK,
         true,
         true},
        {"particle additive",
         Mats::particle(true),
         Shading::UNSHADED,
         {1, 1, 1, 1},
         Transparency::ADDITIVE,
         Cull::BACK,
         true,
         true},
    };
    for (const Case& c : cases) {
        const StandardMaterial& m = *c.mat;
        EXPECT_EQ(m.shading, c.shading) << c.what;
        EXPECT_FLOAT_EQ(m.albedo.r, c.albedo.r) << c.what;
        EXPECT_FLOAT_EQ(m.albedo.g, c.albedo.g) << c.what;
        EXPECT_FLOAT_EQ(m.albedo.b, c.albedo.b) << c.what;
        EXPECT_FLOAT_EQ(m.albedo.a, c.albedo.a) << c.what;
        EXPECT_EQ(m.transparency, c.transparency) << c.what;
        EXPECT_EQ(m.cull, c.cull) << c.what;
        EXPECT_EQ(m.vertex_color, c.vertex_color) << c.what;
        EXPECT_EQ(m.depth_test, c.depth_test) << c.what;
        // The row's label selects the expected value here, so renaming the "outline" row would
        // make it expect a grow of 0.
        EXPECT_EQ(m.grow, c.what == "outline" ? Mats::OUTLINE_GROW : 0.0f) << c.what;
        // This holds for the "solid" row because the outline argument was left out; asking for an
        // outline fills next_pass.
        EXPECT_EQ(m.next_pass, nullptr) << c.what;
    }
    // Surface parameters of the lit kinds.
    EXPECT_EQ(Mats::solid(red)->roughness, 1.0f);
    EXPECT_FLOAT_EQ(Mats::solid(red)->specular, 0.15f);
    EXPECT_FALSE(Mats::solid(red)->specular_highlights);
    EXPECT_FLOAT_EQ(Mats::vertex(false)->specular, 0.1f);
    EXPECT_FALSE(Mats::vertex(false)->specular_highlights);
    EXPECT_FLOAT_EQ(Mats::ice()->roughness, 0.1f);
    EXPECT_FLOAT_EQ(Mats::ice()->specular, 1.0f);
    EXPECT_FLOAT_EQ(Mats::ice()->rim, 0.8f);
    EXPECT_EQ(Mats::ice()->rim > 0.0f, true);
    EXPECT_EQ(Mats::solid(red)->rim, 0.0f);
}

TEST_F(MatsTest, SameArgumentsShareOneMaterial) {
    Color c = Color::hex("3c8ce8");
    // Leaving out the outline flag and passing false must lead to the same cache entry.
    EXPECT_EQ(Mats::solid(c), Mats::solid(c, false));
    EXPECT_NE(Mats::solid(c), Mats::solid(c, true));
    // Every outlined solid draws the one outline material as its second pass.
    Mats::MatPtr a = Mats::solid(c, true), b = Mats::solid(Color::hex("ec6a2c"), true);
    // Needed before the comparison below, since two null passes would also compare equal.
    ASSERT_NE(a->next_pass, nullptr);
    EXPECT_EQ(a->next_pass, b->next_pass);
    EXPECT_EQ(a->next_pass, Mats::outline());

    // Pins the default arguments: energy 1.6 and alpha 1.0.
    EXPECT_EQ(Mats::glow(c), Mats::glow(c, 1.6f, 1.0f));
    // The key separates energies 0.01 apart but not 0.001 apart: 1.601 shares with 1.6, while 1.61
    // gets its own material.
    EXPECT_EQ(Mats::glow(c, 1.601f), Mats::glow(c, 1.6f));
    EXPECT_NE(Mats::glow(c, 1.61f), Mats::glow(c, 1.6f));
    EXPECT_NE(Mats::glow(c, 1.6f, 0.9f), Mats::glow(c, 1.6f));
    EXPECT_EQ(Mats::vertex(), Mats::vertex(true));
    EXPECT_NE(Mats::vertex(false), Mats::vertex(true));
    EXPECT_NE(Mats::particle(true), Mats::particle(false));
    EXPECT_NE(Mats::ghost(c), Mats::ghost(c, true));
    EXPECT_EQ(Mats::flash(), Mats::flash());

    // Colours that agree to 8 bits per channel (alpha included) share; the first request's values draw.
    Color stone = Color::hex("9a8f80");
    // A shift of 0.001 is about a quarter of an 8-bit step: r moves from 154 to 154.255 and g from
    // 143 to 142.745. Both round back to the same byte, so the keys match although the floats
    // differ.
    Color near{stone.r + 0.001f, stone.g - 0.001f, stone.b, 1.0f};
    // The shifted colour must be requested first, because the albedo check below expects its
    // values and not those of stone.
    Mats::MatPtr first = Mats::solid(near);
    EXPECT_EQ(Mats::solid(stone), first);
    EXPECT_EQ(first->albedo, near);
    EXPECT_NE(Mats::ghost(Color{c.r, c.g, c.b, 0.45f}), Mats::ghost(Color{c.r, c.g, c.b, 0.5f}));
    // Channels beyond 0..1 are limited in the key: two over-bright colours share.
    EXPECT_EQ(Mats::solid(Color{1.5f, 0, 0, 1}), Mats::solid(Color{2.0f, 0, 0, 1}));
}

TEST_F(MatsTest, CopiesAndClearingNeverChangeWhatOthersHold) {
    Color c = Color::hex("4fb85a");
    Mats::MatPtr shared = Mats::solid(c, true);
    // The edits below go to this duplicate; writing to the cached object itself would change it
    // for every holder.
    std::shared_ptr<StandardMaterial> copy = shared->duplicate_standard();
    copy->albedo = Color{1, 0, 0, 0.5f};
    copy->transparency = Material::Transparency::ALPHA;
    copy->next_pass = nullptr;
    EXPECT_EQ(Mats::solid(c, true), shared);
    EXPECT_EQ(shared->albedo, c);
    EXPECT_FALSE(shared->is_transparent());
    EXPECT_EQ(shared->next_pass, Mats::outline());

    Mats::clear_cache();
    // The old pointer is still held here, so the new material cannot be allocated at the same
    // address and the inequality really shows a rebuild.
    Mats::MatPtr fresh = Mats::solid(c, true);
    EXPECT_NE(fresh, shared);
    // The outline is cached too, so clearing must drop it along with the solids that point to it.
    EXPECT_NE(fresh->next_pass, shared->next_pass);
    // The old material and its outline still stand for whoever holds them.
    EXPECT_EQ(shared->albedo, c);
    ASSERT_NE(shared->next_pass, nullptr);
    EXPECT_EQ(shared->next_pass->cull, Material::Cull::FRONT);
}
