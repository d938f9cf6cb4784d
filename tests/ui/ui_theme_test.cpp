/*
 * Pins down the look of the theme in numbers: colours, margins, the sizes at which details vanish,
 * icon pixels, fonts and caching. Style boxes draw into a CanvasItem, and the tests search its
 * vertices for colours that stand for one detail, such as the gloss or a rivet. Most size cases
 * sit in pairs on either side of a limit. The theme and its fonts are cached for the whole
 * process, so a test that changes the asset directory must also clear the cache.
 */
#include "ui/ui_theme.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/files.h"
#include "drawn_colors.h"
#include "platform/ui/canvas_item.h"
#include "platform/ui/label.h"
#include "ui/chunky.h"
#include "ui/frame.h"
#include "ui/ribbon.h"

using plat::CanvasItem;
using plat::Color;
using plat::Rect2;
using plat::Side;
using plat::Vec2;

namespace {

// The translucent white of the highlight on a button face; finding it among the vertices means the
// gloss was drawn.
const Color GLOSS{1, 1, 1, 0.32f};

} // namespace

TEST(UiThemeColours, SaturationGrowsWithHueAndValueKept) {
    struct Case {
        Color in, out;
    };
    for (Case c : {Case{{0.5f, 0.25f, 0.25f, 1}, {0.5f, 0.2125f, 0.2125f, 1}},
                   Case{{0.6f, 0.4f, 0.2f, 0.5f}, {0.6f, 0.37f, 0.14f, 0.5f}},
                   Case{{1.0f, 0.05f, 0.05f, 1}, {1.0f, 0.0f, 0.0f, 1}},
                   Case{{0.4f, 0.4f, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}}, Case{{0, 0, 0, 1}, {0, 0, 0, 1}}}) {
        Color got = UiTheme::saturated(c.in, 1.15f);
        EXPECT_TRUE(same_color(got, c.out, 1e-4f)) << c.in.to_hex(true) << " gave " << got.to_hex(true);
    }
}

// Sink and depth add up to 5 in both states, so a pressed face moves down 3 px over a lip that
// stays in place.
TEST(UiThemeChunky, FaceSinksAndShowsLessLipWhenPressed) {
    auto up = Chunky::make(UiTheme::CREAM, UiTheme::INK), down = Chunky::make(UiTheme::CREAM, UiTheme::INK, true);
    EXPECT_EQ(up->sink(), 0.0f);
    EXPECT_EQ(up->depth(), 5.0f);
    EXPECT_EQ(down->sink(), 3.0f);
    EXPECT_EQ(down->depth(), 2.0f);
    // The content rides with the face.
    EXPECT_EQ(up->content_margin(Side::LEFT), 18.0f);
    EXPECT_EQ(up->content_margin(Side::TOP), 7.0f);
    EXPECT_EQ(up->content_margin(Side::BOTTOM), 12.0f);
    // Top grows by the sink and bottom shrinks by it: 7 + 12 and 10 + 9 are both 19, so pressing a
    // button does not change its height.
    EXPECT_EQ(down->content_margin(Side::TOP), 10.0f);
    EXPECT_EQ(down->content_margin(Side::BOTTOM), 9.0f);
}

// The 5 px of sink and lip come off the height first: 12 leaves a face of 7 and nothing is drawn,
// 13 leaves 8 and is enough, pressed or not. The gloss needs more room, appearing at 29 px of
// width and 16 of height but not at 28 or 15.
TEST(UiThemeChunky, TooSmallFacesDrawNothingAndNarrowOnesNoGloss) {
    struct Case {
        Vec2 size;
        bool pressed;
        bool face;
        bool gloss;
    };
    for (Case c : {Case{{100, 12}, false, false, false}, Case{{100, 12}, true, false, false},
                   Case{{100, 13}, false, true, false}, Case{{100, 13}, true, true, false},
                   Case{{28, 40}, false, true, false}, Case{{29, 40}, false, true, true},
                   Case{{100, 15}, false, true, false}, Case{{100, 16}, false, true, true},
                   Case{{100, 40}, true, true, true}}) {
        CanvasItem item;
        Chunky::make(UiTheme::CREAM, UiTheme::INK, c.pressed)->draw(item, Rect2{Vec2(0), c.size});
        EXPECT_EQ(!item.recording().vertices().empty(), c.face) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(drew(item, GLOSS), c.gloss) << c.size.x << "x" << c.size.y;
        // Only a raised face casts the shadow; a pressed one has none even when it is large
        // enough.
        EXPECT_EQ(drew(item, Color{0, 0, 0, 0.3f}), c.face && !c.pressed) << "shadow " << c.size.y;
    }
}

TEST(UiThemeFaces, SeeThroughFacesGetSoftBordersAndDisabledIsOneGrey) {
    CanvasItem soft;
    Chunky::make(Color{1, 0, 0, 0.6f}, Color{0.5f, 0, 0, 0.6f})->draw(soft, Rect2{Vec2(0), Vec2(100, 40)});
    Color half_ink = UiTheme::INK;
    half_ink.a = 0.5f;
    // A face with alpha below 1 gets the ink border at half strength, and the opaque ink must not
    // appear at all.
    EXPECT_TRUE(drew(soft, half_ink));
    EXPECT_FALSE(drew(soft, UiTheme::INK));

    CanvasItem red, blue;
    UiTheme::faces(Color::hex("ff0000"))["disabled"]->draw(red, Rect2{Vec2(0), Vec2(120, 50)});
    UiTheme::faces(Color::hex("0000ff"))["disabled"]->draw(blue, Rect2{Vec2(0), Vec2(120, 50)});
    // Fatal, since the loop below indexes both lists with the size of the first.
    ASSERT_EQ(red.recording().vertices().size(), blue.recording().vertices().size());
    for (size_t i = 0; i < red.recording().vertices().size(); ++i)
        EXPECT_EQ(red.recording().vertices()[i].color, blue.recording().vertices()[i].color);
    EXPECT_FALSE(drew(red, GLOSS));
    // The hover face is lighter, both pressed faces darker, all on the same lip.
    auto faces = UiTheme::faces(UiTheme::CREAM);
    for (const char* key : {"normal", "hover", "pressed", "hover_pressed", "disabled"}) EXPECT_TRUE(faces.count(key));
    CanvasItem hover;
    faces["hover"]->draw(hover, Rect2{Vec2(0), Vec2(120, 50)});
    EXPECT_TRUE(drew(hover, UiTheme::CREAM.lightened(0.18f)));
    // The lip is derived from the plain base colour, not from the lightened hover face.
    EXPECT_TRUE(drew(hover, UiTheme::saturated(UiTheme::CREAM.darkened(0.38f), 1.15f)));
}

// Rivets need at least 200 by 120: one pixel less in either direction removes them. Seams depend
// on the width, present at 159 and gone at 158, and they remain on a frame only 119 high.
TEST(UiThemeFrame, RivetsAndSeamsNeedRoom) {
    const Color rivet = Color::hex("f0c77a"), seam{0, 0, 0, 0.16f};
    struct Case {
        Vec2 size;
        bool rivets;
        bool seams;
    };
    for (Case c : {Case{{200, 120}, true, true}, Case{{199, 300}, false, true}, Case{{400, 119}, false, true},
                   Case{{158, 300}, false, false}, Case{{159, 300}, false, true}}) {
        CanvasItem item;
        Frame().draw(item, Rect2{Vec2(5, 5), c.size});
        EXPECT_EQ(drew(item, rivet), c.rivets) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(drew(item, seam), c.seams) << c.size.x << "x" << c.size.y;
    }
    Frame f;
    EXPECT_EQ(f.content_margin(Side::LEFT), 26.0f);
    EXPECT_EQ(f.content_margin(Side::TOP), 18.0f);
    // 6 px more than at the top.
    EXPECT_EQ(f.content_margin(Side::BOTTOM), 24.0f);
}

// Samples single pixels at places that tell the parts apart: border, fill, tick mark and the
// transparent corners.
TEST(UiThemeIcons, TickBoxesAreDrawnPixelByPixel) {
    auto ticked = UiTheme::check_icon(true, 30), empty = UiTheme::check_icon(false, 30);
    const Color dark{0.124f, 0.08f, 0.048f, 0.9f}, rim{UiTheme::GOLD.r, UiTheme::GOLD.g, UiTheme::GOLD.b, 0.9f};
    const Color clear{0, 0, 0, 0};
    struct Case {
        // A reference, so the textures held by ticked and empty must outlive the cases.
        const plat::Texture2D& icon;
        int x, y;
        Color want;
    };
    for (Case c : {Case{*ticked, 8, 8, UiTheme::GOLD}, Case{*ticked, 1, 15, UiTheme::INK},
                   Case{*ticked, 12, 19, UiTheme::INK}, Case{*ticked, 0, 0, clear},
                   Case{*empty, 15, 15, dark}, Case{*empty, 2, 15, rim}, Case{*empty, 0, 0, clear}}) {
        Color got = c.icon.image().get_pixel(c.x, c.y);
        EXPECT_TRUE(same_color(got, c.want)) << c.x << "," << c.y << " is " << got.to_hex(true);
    }
    auto knob = UiTheme::knob_icon();
    EXPECT_EQ(knob->width(), 28);
    EXPECT_TRUE(same_color(knob->image().get_pixel(14, 14), Color::hex("fff7e2")));
    EXPECT_TRUE(same_color(knob->image().get_pixel(14, 3), UiTheme::INK));
    auto arrow = UiTheme::arrow_icon();
    EXPECT_TRUE(same_color(arrow->image().get_pixel(9, 11), UiTheme::INK)); // the tip of the chevron
    EXPECT_TRUE(same_color(arrow->image().get_pixel(9, 3), clear));
}

// Equality here is about identity: repeated calls must hand out the same object, and after
// clear_cache() both the theme and the fonts must be new ones.
TEST(UiThemeShared, OneThemeUntilTheCacheIsCleared) {
    auto theme = UiTheme::theme();
    auto bold = UiTheme::font(true), regular = UiTheme::font(false);
    ASSERT_TRUE(theme && bold && regular);
    EXPECT_EQ(UiTheme::theme(), theme);
    // The casts check which class draws the widget, as the stylebox lookup itself does not tell.
    EXPECT_TRUE(dynamic_cast<const Chunky*>(theme->stylebox("normal", "Button").get()));
    EXPECT_TRUE(dynamic_cast<const Frame*>(theme->stylebox("panel", "PanelContainer").get()));
    EXPECT_EQ(theme->icon("checked", "CheckBox")->width(), 30);
    EXPECT_EQ(theme->icon("radio_checked", "PopupMenu")->width(), 20);
    EXPECT_EQ(theme->font("font", "Button"), bold);
    EXPECT_EQ(theme->default_font(), regular);
    EXPECT_EQ(theme->default_font_size(), 20);
    UiTheme::clear_cache();
    EXPECT_NE(UiTheme::theme(), theme);
    EXPECT_NE(UiTheme::font(true), bold);
}

// The outline switches at font size 30: 30 gets 10 and 29 still gets 6. The second label leaves
// out colour and weight to check that the regular font is the default.
TEST(UiThemeLabels, BigLabelsGetAThickerOutline) {
    plat::Control root;
    root.set_theme(UiTheme::theme());
    auto* big = root.add_child(UiTheme::label("Sieg", 30, UiTheme::GOLD, true));
    auto* small = root.add_child(UiTheme::label("Sieg", 29));
    EXPECT_EQ(big->theme_constant("outline_size"), 10);
    EXPECT_EQ(small->theme_constant("outline_size"), 6);
    EXPECT_EQ(big->theme_font("font"), UiTheme::font(true));
    EXPECT_EQ(small->theme_font("font"), UiTheme::font(false));
    EXPECT_EQ(big->theme_color("font_color"), UiTheme::GOLD);
    EXPECT_EQ(small->theme_color("font_outline_color"), UiTheme::INK);
}

TEST(UiThemeRibbon, EmptyRibbonIsTheBannerAlone) {
    Ribbon empty;
    EXPECT_GE(empty.combined_minimum_size().x, 120.0f);
    EXPECT_GE(empty.combined_minimum_size().y, 60.0f);
    Ribbon titled("Optionen", 34);
    // More than 60 px wider than the smallest banner, so the text must count towards the width.
    EXPECT_GT(titled.combined_minimum_size().x, 120.0f + 60.0f);
    // The ribbon is decoration and must not take mouse input.
    EXPECT_EQ(titled.mouse_filter(), plat::Control::MouseFilter::IGNORE);
}

// Runs the font choice with the normal asset directory and again with one that does not exist. The
// expected system font is looked up with the same list of names and compared by file path, so the
// test does not depend on which of them is installed.
TEST(UiThemeFonts, WithoutTheDisplayFontTheBlackSystemFontIsBold) {
    const std::string old = plat::asset_dir();
    auto black = plat::Font::system({"Segoe UI Black", "Arial Black", "Roboto Black", "sans-serif"}, 900);
    // Asked before the directory is changed; without the font file the first half is left out.
    bool shipped = std::filesystem::exists(plat::asset_path(UiTheme::DISPLAY_FONT));
    UiTheme::clear_cache();
    if (shipped) {
        auto bold = UiTheme::font(true);
        EXPECT_EQ(bold->file_path(), plat::asset_path(UiTheme::DISPLAY_FONT));
        // Fatal, because the next line reads the first entry. Returning here does no harm to later
        // tests, as the asset directory has not been changed yet.
        ASSERT_EQ(bold->fallbacks().size(), 1u);
        EXPECT_EQ(bold->fallbacks()[0]->file_path(), black->file_path());
    }
    plat::set_asset_dir("/nonexistent-assets");
    // Without this the font cached from the real directory would be returned and the fallback
    // never tried.
    UiTheme::clear_cache();
    EXPECT_EQ(UiTheme::font(true)->file_path(), black->file_path());
    EXPECT_TRUE(UiTheme::theme());
    plat::set_asset_dir(old);
    // Comes after the directory is restored, so that later tests do not get the theme and fonts
    // built without assets.
    UiTheme::clear_cache();
}
