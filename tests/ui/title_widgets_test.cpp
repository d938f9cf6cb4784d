/*
 * Checks title widgets without a window, either by reading the vertices they record or by
 * inspecting the state they expose. Logo and XpBar get a size, then redraw(), and the tests look
 * at recording(); the embers instead run inside a SceneTree stepped by hand. MapPreview is
 * compared with a map built beforehand through MapCatalog. The asset directory is shared by the
 * whole process, so the logo test puts the old one back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/files.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"
#include "services/temp_dir.h"
#include "ui/logo.h"
#include "ui/map_preview.h"
#include "ui/shade_rect.h"
#include "ui/xp_bar.h"
#include "world/map_catalog.h"

namespace {

TEST(TitleWidgets, ALogoWithoutItsImageDrawsItsSubtitleAlone) {
    TempDir empty;
    const std::string assets = plat::asset_dir();
    plat::set_asset_dir(empty.path.string());
    {
        Logo logo;
        EXPECT_FALSE(logo.has_image());
        logo.set_size(plat::Vec2(900.0f, 284.0f));
        logo.redraw();
        // Keeps the loop below honest: with no vertices at all it would pass without checking
        // anything.
        EXPECT_FALSE(logo.recording().vertices().empty()) << "the subtitle is drawn";
        for (const plat::CanvasVertex& v : logo.recording().vertices()) {
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
            EXPECT_GT(v.position.y, Logo::HEIGHT - 10.0f)
                << "nothing but the subtitle under the logo's place";
        }
    }
    {
        // An unreadable image is no image.
        std::filesystem::create_directories(empty.path / "ui");
        // The first block covers a missing file; here the file exists but cannot be decoded, and
        // has_image() must give the same answer.
        empty.write("ui/logo.png", "not a picture");
        Logo logo;
        EXPECT_FALSE(logo.has_image());
    }
    // Reached even after a failed check, because EXPECT macros do not return; an ASSERT above
    // could leave later tests with the wrong directory.
    plat::set_asset_dir(assets);
}

TEST(TitleWidgets, EmbersBurnOutAndRiseAgainFromBelowTheBottomEdge) {
    plat::SceneTree tree;
    auto* gui = tree.root()->add_child(std::make_unique<plat::Gui>());
    auto* shade = gui->add_child(std::make_unique<ShadeRect>());
    shade->set_anchors_and_offsets_preset(plat::Control::LayoutPreset::FULL_RECT);
    // The shade gets its size from the layout, and the bounds below assume a height of 720.
    gui->update_layout();
    ASSERT_EQ(shade->embers().size(), size_t(ShadeRect::EMBERS));
    for (const ShadeRect::Ember& e : shade->embers()) {
        EXPECT_GE(e.pos.y, 0.3f * 720.0f);
        EXPECT_LT(e.age, e.life);
    }
    // Every ember lives at most 10 s: after 10.5 s each one has been made again below the edge, and
    // has risen since by at most 55 px/s.
    for (int i = 0; i < 630; ++i) tree.step_frame(1.0 / 60.0);
    ASSERT_EQ(shade->embers().size(), size_t(ShadeRect::EMBERS));
    for (const ShadeRect::Ember& e : shade->embers()) {
        EXPECT_LE(e.age, 10.5f);
        EXPECT_GE(e.pos.y, 730.0f - 55.0f * e.age - 0.01f);
        EXPECT_LE(e.pos.y, 730.0f - 22.0f * e.age + 0.01f);
    }
}

TEST(TitleWidgets, AMapPreviewBuildsItsOwnMapOnceAndLeavesTheRunningOneAlone) {
    std::shared_ptr<MapData> running = MapCatalog::build("meadow");
    // A copy by value, so that a preview writing into the running map's heights would show up as a
    // difference.
    const std::vector<float> running_ground = running->corner_h;
    MapPreview preview;
    preview.show_map("canyon", 1);
    ASSERT_NE(preview.map(), nullptr);
    EXPECT_EQ(preview.map()->id, "canyon");
    EXPECT_EQ(preview.team(), 1);
    EXPECT_NE(preview.map(), running);
    EXPECT_EQ(running->id, "meadow");
    EXPECT_EQ(running->corner_h, running_ground) << "the demo's fighters keep sampling their own ground";
    const MapData* first = preview.map().get();
    MapPreview other;
    // Another team on purpose: the team must not lead to a second copy of the map.
    other.show_map("canyon", 0);
    EXPECT_EQ(other.map().get(), first) << "each map is generated once per run";
}

TEST(TitleWidgets, AnXpBarFillsOnlyWhenItsFillIsWiderThanFourPixels) {
    auto vertices = [](float ratio) {
        XpBar bar;
        bar.set_size(plat::Vec2(300.0f, 34.0f));
        bar.ratio = ratio;
        bar.redraw();
        return bar.recording().vertices().size();
    };
    const size_t empty = vertices(0.0f);
    // 294 is the bar's width of 300 less 6, so this ratio fills exactly 4 px, which still counts
    // as empty.
    EXPECT_EQ(vertices(4.0f / 294.0f), empty);
    EXPECT_EQ(vertices(-1.0f), empty);
    // NaN fails every ordered comparison, so it needs its own check that it ends up as an empty
    // bar.
    EXPECT_EQ(vertices(std::nanf("")), empty);
    EXPECT_GT(vertices(0.5f), empty);
}

} // namespace
