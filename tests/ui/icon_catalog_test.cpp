/*
 * Checks the SVG text the catalogue returns for icon and panel keys. Many tests compare the
 * documents of two keys, which shows how a key is read without fixing the artwork; others look for
 * a colour that only one variant should contain. The two closing sweeps run over a list of icon
 * keys to make sure that each picture draws something and that its outlines can be read by the
 * warp.
 */
#include "ui/icon_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/defs.h"
#include "ui/handmade_pass.h"
#include "ui/svg_text.h"

namespace {

// Asking for a family that does not exist gets the current placeholder, so the comparisons survive
// a redesign of it.
std::string placeholder() {
    return IconCatalog::raw_svg("no-such-family");
}

bool has(const std::string& doc, const std::string& text) {
    return doc.find(text) != std::string::npos;
}

// Every key the game's callers form.
std::vector<std::string> icon_keys() {
    std::vector<std::string> keys = {"wood", "ore", "shard", "medal:0", "medal:1"};
    for (int t = 0; t < 3; ++t) keys.push_back("egg:" + std::to_string(t));
    for (int r = 0; r < Defs::RUNE_COUNT; ++r) keys.push_back("rune:" + std::to_string(r));
    // The 7 classes, 2 ranks and 3 teams are written out by hand and give 42 keys, so a new class
    // has to be added here. Runes, glyphs and menu icons follow their shared tables by themselves.
    for (int c = 0; c < 7; ++c)
        for (int u = 0; u < 2; ++u)
            for (int t = 0; t < 3; ++t)
                keys.push_back("cls:" + std::to_string(c) + ":" + std::to_string(u) + ":" + std::to_string(t));
    for (const char* g : IconCatalog::GLYPHS) keys.push_back(std::string("glyph:") + g);
    for (const char* m : IconCatalog::MENU_ICONS) keys.push_back(std::string("menu:") + m);
    return keys;
}

} // namespace

// Team 7 is drawn as 2 and -3 as 0. A flag is compared as text: "01" and "yes" count as not set,
// although one of them has the value 1 as a number.
TEST(IconCatalogKeys, TeamsAreClampedAndFlagsCountOnlyWhenExactlyOne) {
    EXPECT_EQ(IconCatalog::raw_svg("egg:7"), IconCatalog::raw_svg("egg:2"));
    EXPECT_EQ(IconCatalog::raw_svg("egg:-3"), IconCatalog::raw_svg("egg:0"));
    EXPECT_EQ(IconCatalog::panel_svg("banner:-1", 160, 74), IconCatalog::panel_svg("banner:0", 160, 74));
    EXPECT_EQ(IconCatalog::raw_svg("cls:5:01:2"), IconCatalog::raw_svg("cls:5:0:2"));
    EXPECT_EQ(IconCatalog::raw_svg("cls:5:yes:2"), IconCatalog::raw_svg("cls:5:0:2"));
    EXPECT_NE(IconCatalog::raw_svg("cls:5:1:2"), IconCatalog::raw_svg("cls:5:0:2"));
    EXPECT_EQ(IconCatalog::raw_svg("medal:2"), IconCatalog::raw_svg("medal:0"));
    // The gold flash banner is the same gold for every team.
    EXPECT_EQ(IconCatalog::panel_svg("banner:0:1", 160, 74), IconCatalog::panel_svg("banner:2:1", 160, 74));
    EXPECT_NE(IconCatalog::panel_svg("banner:1", 160, 74), IconCatalog::panel_svg("banner:1:1", 160, 74));
}

// A key needs a known family in lower case, the right number of parts, and whole numbers that fit
// where numbers are expected; "egg:99999999999999999999" overflows and fails like "egg:x". This
// differs from a number that is merely out of range, which is clamped or falls back to a default
// picture.
TEST(IconCatalogKeys, MalformedKeysGiveThePlaceholder) {
    for (const char* key : {"", ":", "egg", "egg:", "egg:x", "egg:1.5", "egg:99999999999999999999", "rune:",
                            "rune:fire", "cls:1:1", "cls:a:1:0", "cls:1:1:", "wood:3", "medal", "medal:1:1",
                            "glyph", "menu", "EGG:1"}) {
        EXPECT_EQ(IconCatalog::raw_svg(key), placeholder()) << '"' << key << '"';
    }
    EXPECT_TRUE(has(placeholder(), "fill=\"#ff00ff\""));
    // A known family with an unknown name draws nothing at all.
    for (const char* key : {"glyph:nope", "menu:nope", "glyph:"}) {
        std::string doc = IconCatalog::raw_svg(key);
        // Cutting at the end of the definitions leaves just the drawing, since shared gradients
        // are present even in an empty icon.
        std::string drawing = doc.substr(doc.find("</defs>"));
        EXPECT_EQ(drawing, "</defs></svg>") << key;
    }
    // Rune and class values outside their tables: a white bar rune and the fist badge.
    EXPECT_TRUE(has(IconCatalog::raw_svg("rune:9"), "stroke=\"#ffffff\""));
    EXPECT_EQ(IconCatalog::raw_svg("cls:42:0:1"), IconCatalog::raw_svg("cls:0:0:1"));
}

TEST(IconCatalogArt, PriestBadgesShowTheirRankInRimMoonAndStar) {
    std::string up = IconCatalog::raw_svg("cls:5:1:2"), plain = IconCatalog::raw_svg("cls:5:0:2");
    // The table holds the colour without its hash sign.
    std::string light = std::string("#") + Defs::TEAM_LIGHT[2];
    // Radius and fill are searched together so that the same colour elsewhere in the badge cannot
    // pass for the rim.
    EXPECT_TRUE(has(up, "r=\"44\" fill=\"#ffcf3a\""));
    EXPECT_TRUE(has(up, "#a66cf0"));
    EXPECT_TRUE(has(up, "url(#gold)\"" ) && has(up, "#e8a52a"));
    EXPECT_TRUE(has(plain, "r=\"44\" fill=\"" + light + "\""));
    EXPECT_TRUE(has(plain, "#f0b52e"));
    EXPECT_FALSE(has(plain, "#a66cf0"));
    // The star of an upgraded badge is the only element filled with the gold gradient in a priest badge.
    EXPECT_FALSE(has(plain, "fill=\"url(#gold)\""));
    EXPECT_TRUE(has(up, "fill=\"url(#gold)\""));
    // An upgraded squire is the fist with a gold rim and the star.
    std::string squire = IconCatalog::raw_svg("cls:0:1:0");
    EXPECT_TRUE(has(squire, "#ffd7b5") && has(squire, "r=\"44\" fill=\"#ffcf3a\"") && has(squire, "fill=\"url(#gold)\""));
}

// Each colour is checked for presence in one medal and absence in the other, so a picture showing
// both signs fails.
TEST(IconCatalogArt, LockedMedalHasAPadlockWhereTheStarWouldBe) {
    std::string locked = IconCatalog::raw_svg("medal:0"), earned = IconCatalog::raw_svg("medal:1");
    EXPECT_TRUE(has(locked, "#4a4452"));
    EXPECT_FALSE(has(locked, "#fff8d8"));
    EXPECT_TRUE(has(earned, "#fff8d8"));
    EXPECT_FALSE(has(earned, "#4a4452"));
}

TEST(IconCatalogArt, BannerPointsFollowItsWidth) {
    struct Case {
        int w;
        int points;
    };
    // There is about one point per 34 units of width: 160 / 34 is 4.7 and gives 5, 340 / 34 gives
    // 10. A banner of 34 still gets 2, the fewest here.
    for (Case c : {Case{160, 5}, Case{50, 2}, Case{51, 2}, Case{34, 2}, Case{340, 10}}) {
        const int h = 74;
        std::string doc = IconCatalog::panel_svg("banner:1", c.w, h);
        auto paths = SvgText::elements(doc, {"path"});
        ASSERT_FALSE(paths.empty());
        std::string_view d = *paths[0].attribute("d");
        // Each point's tip lies on the bottom edge, 2 units above the panel's end.
        int tips = 0;
        for (size_t at = d.find(" 72 "); at != std::string_view::npos; at = d.find(" 72 ", at + 1)) ++tips;
        if (d.ends_with(" 72 Z")) ++tips;
        EXPECT_EQ(tips, c.points) << c.w;
    }
}

TEST(IconCatalogArt, BoardGrainDependsOnlyOnItsSize) {
    // Two calls must agree exactly, so the grain cannot come from a random source that moves on
    // between calls; one more unit of height already changes it.
    EXPECT_EQ(IconCatalog::panel_svg("board", 440, 60), IconCatalog::panel_svg("board", 440, 60));
    EXPECT_NE(IconCatalog::panel_svg("board", 440, 60), IconCatalog::panel_svg("board", 440, 61));
    // At most one grain stroke per 34 units of width.
    for (int w : {440, 520, 20}) {
        std::string doc = IconCatalog::panel_svg("board", w, 84);
        int grain = 0;
        for (const auto& e : SvgText::elements(doc, {"path"}))
            if (e.attribute("stroke") == "#4e2a14") ++grain;
        // Whole-number division gives limits of 12, 15 and 0, so the board of width 20 must have
        // no grain at all.
        EXPECT_LE(grain, w / 34) << w;
        if (w >= 440) {
            EXPECT_GT(grain, 0) << w;
        }
    }
    // Unlike an unknown icon family, an unknown panel gets an empty document of the requested size
    // and no placeholder.
    EXPECT_EQ(IconCatalog::panel_svg("nothing", 40, 40),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\"></svg>");
}

// The pass must be able to wobble every outline the catalogue writes: data it cannot read would reach the
// rasteriser straight and ruler-clean, silently.
TEST(IconCatalogArt, EveryPathOfEveryPictureIsReadByTheWarp) {
    std::vector<std::string> docs;
    // Shapes are converted first because the warp reads path data only.
    for (const auto& key : icon_keys()) docs.push_back(HandmadePass::shapes_to_paths(IconCatalog::raw_svg(key)));
    for (const char* panel : {"board", "irons", "banner:0", "banner:2:1", "plaque", "ribbon"})
        for (auto [w, h] : {std::pair{440, 60}, std::pair{160, 74}, std::pair{8, 8}, std::pair{1280, 96}})
            docs.push_back(HandmadePass::shapes_to_paths(IconCatalog::panel_svg(panel, w, h)));
    for (const std::string& doc : docs) {
        for (const auto& span : SvgText::attribute_values(doc, "d")) {
            std::string d = doc.substr(span.begin, span.end - span.begin);
            EXPECT_TRUE(HandmadePass::warp_d(d, 1.0)) << d;
        }
        // Every shape was converted.
        EXPECT_TRUE(SvgText::elements(doc, {"circle", "ellipse", "rect"}).empty()) << doc.substr(0, 200);
    }
}

TEST(IconCatalogArt, EveryKnownNameDrawsSomething) {
    for (const auto& key : icon_keys()) {
        std::string doc = IconCatalog::raw_svg(key);
        EXPECT_NE(doc, placeholder()) << key;
        // An empty drawing leaves only "</defs></svg>", 13 characters, so more than 40 means that
        // at least something was drawn.
        EXPECT_GT(doc.size() - doc.find("</defs>"), 40u) << key;
    }
}
