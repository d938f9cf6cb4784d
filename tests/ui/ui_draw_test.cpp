/*
 * Checks the small game pictures in two ways. For the raster versions it asks IconArt which key
 * and pixel size ended up in its cache, and for the plain vector versions it searches the recorded
 * vertices for telltale colours. Each vector picture gets its own CanvasItem, so a colour that is
 * found can only come from that one call.
 */
#include "ui/ui_draw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawn_colors.h"
#include "platform/ui/canvas_item.h"
#include "ui/icon_art.h"

using plat::CanvasItem;
using plat::Color;
using plat::Vec2;

namespace {

// Takes the colour from the hex string but replaces its alpha, since translucent shapes are
// searched for by their full colour, alpha included.
Color at_alpha(const char* hex, float a) {
    Color c = Color::hex(hex);
    c.a = a;
    return c;
}

} // namespace

TEST(UiDraw, EggGlowDiscsComeBeforeTheIconOrTheVectorEgg) {
    CanvasItem dark, lit;
    UiDraw::egg(dark, Vec2(50, 50), 40, 0, 0.0f);
    UiDraw::egg(lit, Vec2(50, 50), 40, 0, 1.0f);
    const char* vein = Defs::EGG_VEIN[0];
    EXPECT_FALSE(drew(dark, at_alpha(vein, 0.22f)));
    EXPECT_TRUE(drew(lit, at_alpha(vein, 0.22f)));
    EXPECT_TRUE(drew(lit, at_alpha(vein, 0.2f)));
    // Side 48 wants 120 pixels: the 128-pixel raster.
    EXPECT_TRUE(IconArt::is_cached("egg:0@128"));
}

// Each picture turns its radius into a side, asks for 2.5 pixels per unit and takes a raster at
// least that large. The rune's 9.28 wants 23.2 pixels and gets 24; the shard's 39 wants 97.5 and
// gets 128. The class key holds class, upgrade flag and team: 5, 1 and 2.
TEST(UiDraw, IconSidesFollowTheSizeOfThePicture) {
    CanvasItem item;
    UiDraw::class_icon(item, Vec2(0), 21, Defs::Cls::PRIEST, true, 2);
    EXPECT_TRUE(IconArt::is_cached("cls:5:1:2@128")); // side 48.72
    UiDraw::rune(item, Vec2(0), 4, Defs::Rune::FROST);
    EXPECT_TRUE(IconArt::is_cached("rune:3@24")); // side 9.28
    UiDraw::wood(item, Vec2(0), 40);
    EXPECT_TRUE(IconArt::is_cached("wood@128")); // side 50
    UiDraw::shard(item, Vec2(0), 30);
    EXPECT_TRUE(IconArt::is_cached("shard@128")); // side 39
}

TEST(UiDrawPlain, EmberEggAndFaintEmptyRune) {
    CanvasItem ember, frost, none;
    UiDraw::plain_egg(ember, Vec2(20, 20), 14, int(Defs::Team::EMBER));
    EXPECT_TRUE(drew(ember, Color::hex("6a3326")));
    // The ember egg has a body colour of its own in the plain version, not the one from the table.
    EXPECT_FALSE(drew(ember, Color::hex(Defs::EGG_BODY[1])));
    UiDraw::plain_egg(frost, Vec2(20, 20), 14, int(Defs::Team::AZURE), 1.0f);
    EXPECT_TRUE(drew(frost, Color::hex(Defs::EGG_BODY[0])));
    EXPECT_TRUE(drew(frost, at_alpha(Defs::EGG_VEIN[0], 0.25f)));
    UiDraw::plain_rune(none, Vec2(20, 20), 12, Defs::Rune::NONE);
    EXPECT_TRUE(drew(none, at_alpha("d8d0c0", 0.5f)));
}

TEST(UiDrawPlain, UpgradedBadgesCarryTheGoldDot) {
    CanvasItem squire, plain;
    UiDraw::plain_class_icon(squire, Vec2(30, 30), 12, Defs::Cls::SQUIRE, true, 0);
    EXPECT_TRUE(drew(squire, Color::hex(Defs::SKIN)));
    EXPECT_TRUE(drew(squire, Color::hex(Defs::GOLD)));
    UiDraw::plain_class_icon(plain, Vec2(30, 30), 12, Defs::Cls::MAGE, false, 1);
    // Proves that the badge was drawn, so the missing gold below is not just the result of an
    // empty canvas.
    EXPECT_TRUE(drew(plain, Color::hex("ff7a1f")));
    EXPECT_FALSE(drew(plain, Color::hex(Defs::GOLD)));
}

// The knight's blade is a cream line; its drawn thickness is the emblem width: 2 at least, 0.16 r above.
TEST(UiDrawPlain, EmblemLinesKeepAVisibleWidth) {
    for (auto [r, width] : {std::pair{10.0f, 2.0f}, std::pair{20.0f, 3.2f}, std::pair{5.0f, 2.0f}}) {
        CanvasItem item;
        Vec2 c(100, 100);
        UiDraw::plain_class_icon(item, c, r, Defs::Cls::KNIGHT, false, 0);
        // The blade's end points, which must match the ones plain_class_icon uses for the knight.
        Vec2 a = c + Vec2(-0.4f, 0.45f) * r, b = c + Vec2(0.4f, -0.45f) * r;
        // Unit normal of the blade. Projecting a vertex on it gives the distance from the centre
        // line, whatever the position along the blade.
        Vec2 n = glm::normalize(Vec2(-(b - a).y, (b - a).x));
        float spread = 0.0f;
        for (const auto& v : item.recording().vertices())
            if (same_color(v.color, Color::hex("fbeed0"))) spread = std::max(spread, std::abs(glm::dot(v.position - a, n)));
        // The largest distance is half the width. Radius 10 would give 1.6 and is raised to 2,
        // while radius 20 gives 3.2. If no cream vertex is found the spread stays 0 and the check
        // fails.
        EXPECT_NEAR(2.0f * spread, width, 0.05f) << r;
    }
}
