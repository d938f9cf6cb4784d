/*
 * Checks how icon and panel textures are sized, cached and drawn. A request's size is turned into
 * a raster size, which together with the key names the cache entry. The cache and its counters are
 * static and outlive a single test, so the tests compare counts before and after a call instead of
 * expecting fixed totals.
 */
#include "ui/icon_art.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas_item.h"

using plat::Rect2;
using plat::Vec2;

TEST(IconArtBuckets, SmallestRasterThatHoldsTwoAndAHalfPixelsPerUnit) {
    struct Case {
        double side;
        int bucket;
    };
    // 9.6 * 2.5 is exactly 24, while 9.7 needs 24.25 and moves up to 32. Above 102.4 the size
    // stays at 256, and zero or negative sides get the smallest. As a float, 9.6 is slightly too
    // large, so the comparison needs a little slack, yet 9.61 (24.025 pixels) must still move up.
    for (Case c : {Case{9.6, 24}, Case{9.7, 32}, Case{36, 96}, Case{38, 96}, Case{48.72, 128}, Case{76.8, 192},
                   Case{102.4, 256}, Case{120, 256}, Case{5000, 256}, Case{0, 24}, Case{-3, 24}, Case{9.61, 32},
                   Case{12.8, 32}, Case{12.81, 48}}) {
        EXPECT_EQ(IconArt::bucket(c.side), c.bucket) << c.side;
        // Sides computed in float land on the same bucket.
        EXPECT_EQ(IconArt::bucket(float(c.side)), c.bucket) << c.side << "f";
    }
    EXPECT_EQ(IconArt::bucket(2.32f * (9.6f / 2.32f)), 24);
}

TEST(IconArtCache, OneTexturePerKeyAndBucket) {
    // 36 and 38 units need 90 and 95 pixels, so both share the 96 raster.
    auto a = IconArt::tex("egg:0", 36), b = IconArt::tex("egg:0", 38);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(IconArt::is_cached("egg:0@96"));
    EXPECT_EQ(a->width(), 96);
    EXPECT_EQ(a->height(), 96);
    auto small = IconArt::tex("egg:0", 9.6);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 24);
    EXPECT_NE(small, a);
    size_t rasters = IconArt::raster_count();
    EXPECT_EQ(IconArt::tex("egg:0", 37), a);
    EXPECT_EQ(IconArt::raster_count(), rasters);
}

TEST(IconArtCache, PanelsAreKeyedByTheirRoundedSize) {
    // The size is rounded to 440 by 60 before it is scaled by 2.5, giving 1100 by 150 pixels.
    // Sides under 8 are raised to 8, hence 20 pixels for the tiny one.
    auto board = IconArt::panel("board", Vec2(440.4f, 59.6f));
    ASSERT_TRUE(board);
    EXPECT_TRUE(IconArt::is_cached("board@440x60"));
    EXPECT_EQ(board->width(), 1100);
    EXPECT_EQ(board->height(), 150);
    EXPECT_EQ(IconArt::panel("board", Vec2(439.6f, 60.2f)), board);
    auto tiny = IconArt::panel("board", Vec2(5, 3));
    ASSERT_TRUE(tiny);
    EXPECT_TRUE(IconArt::is_cached("board@8x8"));
    EXPECT_EQ(tiny->width(), 20);
}

TEST(IconArtCache, AFailedRasterIsRememberedAndNotRetried) {
    plat::CanvasItem item;
    Rect2 huge{Vec2(0), Vec2(7000, 60)};
    EXPECT_FALSE(IconArt::draw_panel(item, "board", huge));
    // Being cached does not mean there is a picture: the entry also records the failure, which
    // spares a new attempt on each draw.
    EXPECT_TRUE(IconArt::is_cached("board@7000x60"));
    size_t rasters = IconArt::raster_count(), entries = IconArt::cache_size();
    EXPECT_FALSE(IconArt::draw_panel(item, "board", huge));
    EXPECT_EQ(IconArt::raster_count(), rasters);
    EXPECT_EQ(IconArt::cache_size(), entries);
}

TEST(IconArtCache, ResizingCannotGrowThePanelCacheWithoutEnd) {
    // Each width is a new key, so this asks for twice as many panels as may be kept; the last
    // width is 7 + 2 * MAX_PANELS.
    for (int w = 8; w < 8 + 2 * int(IconArt::MAX_PANELS); ++w) IconArt::panel("plaque", Vec2(float(w), 12));
    EXPECT_LE(IconArt::panel_count(), IconArt::MAX_PANELS);
    // The panel drawn most recently is still there; icons are never dropped.
    EXPECT_TRUE(IconArt::is_cached("plaque@" + std::to_string(7 + 2 * IconArt::MAX_PANELS) + "x12"));
    IconArt::tex("ore", 20);
    // Height 9 instead of 12 makes these keys new, which forces panels out while the icon has to
    // stay.
    for (int w = 300; w < 300 + int(IconArt::MAX_PANELS); ++w) IconArt::panel("plaque", Vec2(float(w), 9));
    EXPECT_TRUE(IconArt::is_cached("ore@64"));
}

TEST(IconArtDraw, UnknownIconsShowTheTiltedPlaceholderAndUnknownPanelsNothing) {
    plat::CanvasItem item;
    EXPECT_TRUE(IconArt::draw(item, "what:ever", Vec2(50, 50), 40));
    auto t = IconArt::tex("what:ever", 40);
    ASSERT_TRUE(t);
    plat::Color centre = t->image().get_pixel(t->width() / 2, t->height() / 2);
    EXPECT_NEAR(centre.r, 1.0f, 0.01f);
    EXPECT_NEAR(centre.g, 0.0f, 0.01f);
    EXPECT_NEAR(centre.b, 1.0f, 0.01f);
    EXPECT_NEAR(centre.a, 1.0f, 0.01f);
    // An unknown panel still yields a texture, but its highest alpha is 0.
    auto empty = IconArt::panel("what", Vec2(40, 20));
    ASSERT_TRUE(empty);
    float alpha = 0.0f;
    for (int y = 0; y < empty->height(); ++y)
        for (int x = 0; x < empty->width(); ++x) alpha = std::max(alpha, empty->image().get_pixel(x, y).a);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_FALSE(IconArt::draw(item, "egg:0", Vec2(0), 0.0f));
}

// Pixels at the soft edge of an icon keep their own colour (straight alpha): no dark fringe when the
// renderer premultiplies them.
TEST(IconArtDraw, SoftEdgesKeepTheirColour) {
    auto t = IconArt::tex("what:ever", 100); // a magenta disc without outline
    ASSERT_TRUE(t);
    int soft = 0;
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            plat::Color c = t->image().get_pixel(x, y);
            if (c.a <= 0.15f || c.a >= 0.85f) continue;
            ++soft;
            // If colour were stored premultiplied, a pixel at alpha 0.5 would have red near 0.5
            // and fail here.
            EXPECT_GT(c.r, 0.85f) << x << "," << y;
            EXPECT_GT(c.b, 0.85f) << x << "," << y;
        }
    // Makes sure the loop really met edge pixels and did not pass by skipping them all.
    EXPECT_GT(soft, 10);
}
