/*
 * Builds small trees of controls under the fixture's Gui, runs a layout pass and compares the
 * resulting rectangles with hand-computed numbers. The cases move from a single anchored control
 * through growth beyond its offsets to box, grid, margin, centre and panel containers, then to the
 * resized signal, transformed hit testing and the base size for a window. Sizes, flags and offsets
 * take effect in the rectangles at the next layout(), so a test calls it between a change and the
 * check. Expected rectangles are in the parent's space, not the window's.
 */
#include <gtest/gtest.h>

#include "platform/ui/containers.h"
#include "platform/ui/label.h"
#include "ui_fixture.h"

using namespace plat;
using LP = Control::LayoutPreset;

class LayoutTest : public UiTest {};

// The preset is applied while the Gui is 1280 × 720 and the rectangle is read after the Gui has
// taken the size in parent, so a preset that fixed absolute positions would fail.
TEST_F(LayoutTest, AnchorsAndOffsetsFollowTheParentWhenItResizes) {
    struct Case {
        const char* what;
        LP preset;
        float margin;
        Vec2 min_size;
        Vec2 parent;
        Rect2 want;
    };
    // Top right: 1600 − 8 margin − 100 width gives x 1492. Centre: (1600 − 200) / 2 = 700 and (900
    // − 100) / 2 = 400. Full rect with margin 10 loses 20 on both axes: 1580 × 700.
    const Case cases[] = {
        {"full rect", LP::FULL_RECT, 0, {0, 0}, {1280, 720}, {{0, 0}, {1280, 720}}},
        {"full rect resized", LP::FULL_RECT, 10, {0, 0}, {1600, 720}, {{10, 10}, {1580, 700}}},
        {"top left keeps size", LP::TOP_LEFT, 0, {100, 40}, {1600, 900}, {{0, 0}, {100, 40}}},
        {"top right follows the right edge",
         LP::TOP_RIGHT,
         8,
         {100, 40},
         {1600, 900},
         {{1492, 8}, {100, 40}}},
        {"bottom left", LP::BOTTOM_LEFT, 0, {100, 40}, {1280, 900}, {{0, 860}, {100, 40}}},
        {"bottom right", LP::BOTTOM_RIGHT, 0, {100, 40}, {1000, 500}, {{900, 460}, {100, 40}}},
        {"centre stays centred", LP::CENTER, 0, {200, 100}, {1600, 900}, {{700, 400}, {200, 100}}},
        {"top centre", LP::CENTER_TOP, 0, {200, 50}, {1000, 900}, {{400, 0}, {200, 50}}},
        {"bottom centre", LP::CENTER_BOTTOM, 0, {200, 50}, {1000, 900}, {{400, 850}, {200, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* ctl = add<Control>(gui);
        ctl->set_custom_minimum_size(c.min_size);
        // The previous case left the Gui at its own parent size, so the base size is restored and
        // laid out before the preset is applied.
        gui->set_size(Vec2(1280, 720));
        layout();
        ctl->set_anchors_and_offsets_preset(c.preset, c.margin);
        gui->set_size(c.parent);
        layout();
        expect_rect(ctl->rect(), c.want.position.x, c.want.position.y, c.want.size.x, c.want.size.y);
        ctl->queue_free();
        gui->remove_child(ctl);
    }
}

// END keeps the left edge at 100, BEGIN keeps the right edge (120 − 60 = 60) and BOTH keeps the
// centre (110 − 30 = 80).
TEST_F(LayoutTest, TooSmallRectanglesGrowInTheirGrowDirection) {
    struct Case {
        Control::GrowDirection dir;
        float want_x;
    };
    // Offsets give a 20 px wide rectangle at x 100..120; the minimum width is 60.
    const Case cases[] = {{Control::GrowDirection::END, 100},
                          {Control::GrowDirection::BEGIN, 60},
                          {Control::GrowDirection::BOTH, 80}};
    for (const Case& c : cases) {
        auto* ctl = add<Control>(gui);
        ctl->set_offset(Side::LEFT, 100);
        ctl->set_offset(Side::RIGHT, 120);
        // The height already equals the minimum of 10, so growth shows on the x axis alone.
        ctl->set_offset(Side::BOTTOM, 10);
        ctl->set_custom_minimum_size(Vec2(60, 10));
        ctl->set_h_grow_direction(c.dir);
        layout();
        expect_rect(ctl->rect(), c.want_x, 0, 60, 10);
        // Removal destroys the control, so ctl must not be used after this.
        gui->remove_child(ctl);
    }
}

// Widths are handed out in two steps: minimums and separations come off first, then the expanding
// children divide what is left by their stretch ratios.
TEST_F(LayoutTest, BoxContainersShareSpaceBySizeFlagsAndRatios) {
    auto* box = add<HBoxContainer>(gui);
    box->set_separation(10);
    box->set_size(Vec2(460, 50));
    auto* fixed = add<Control>(box);
    fixed->set_custom_minimum_size(Vec2(100, 20));
    auto* grow1 = add<Control>(box);
    grow1->set_h_size_flags(Control::EXPAND_FILL);
    auto* grow2 = add<Control>(box);
    grow2->set_h_size_flags(Control::EXPAND_FILL);
    grow2->set_stretch_ratio(2.0f);
    auto* centred = add<Control>(box);
    centred->set_custom_minimum_size(Vec2(30, 20));
    centred->set_v_size_flags(Control::SHRINK_CENTER);
    layout();
    // 460 − 3·10 separation − 100 − 30 = 300 shared 1:2.
    expect_rect(fixed->rect(), 0, 0, 100, 50);
    // Positions add up from the left: 100 + 10 = 110, 110 + 100 + 10 = 220, 220 + 200 + 10 = 430.
    // The centred child keeps its height of 20, so y is (50 − 20) / 2 = 15, while its neighbours
    // fill the 50.
    expect_rect(grow1->rect(), 110, 0, 100, 50);
    expect_rect(grow2->rect(), 220, 0, 200, 50);
    expect_rect(centred->rect(), 430, 15, 30, 20);
    // Expanding children without a minimum add nothing but their separation: 100 + 30 + 3·10 =
    // 160. The height is that of the tallest child.
    EXPECT_EQ(box->combined_minimum_size(), Vec2(160, 20));

    // An expanding child whose share is below its minimum keeps the minimum; the other takes the rest.
    grow2->set_custom_minimum_size(Vec2(280, 0));
    layout();
    // Of the 300 to share, 280 goes to grow2 and 20 stays for grow1, so grow2 starts at 110 + 20 +
    // 10 = 140.
    expect_rect(grow2->rect(), 140, 0, 280, 50);
    EXPECT_FLOAT_EQ(grow1->size().x, 20);

    // A box smaller than its content grows to its minimum.
    box->set_size(Vec2(50, 10));
    layout();
    // The minimum width is now 100 + 280 + 30 + 30 = 440, far above the 50 asked for.
    EXPECT_GE(box->size().x, box->combined_minimum_size().x);
}

// A hidden child must cost neither its height nor a separation: the visible content is 40 + 5 + 30
// = 75, so END alignment starts it at 200 − 75 = 125 and puts b at 125 + 40 + 5 = 170.
TEST_F(LayoutTest, VBoxAlignmentAndHiddenChildren) {
    auto* box = add<VBoxContainer>(gui);
    box->set_separation(5);
    box->set_alignment(BoxContainer::Alignment::END);
    box->set_size(Vec2(100, 200));
    auto* a = add<Control>(box);
    a->set_custom_minimum_size(Vec2(0, 40));
    auto* hidden = add<Control>(box);
    hidden->set_custom_minimum_size(Vec2(0, 1000));
    hidden->hide();
    auto* b = add<Control>(box);
    b->set_custom_minimum_size(Vec2(50, 30));
    b->set_h_size_flags(Control::SHRINK_END);
    layout();
    expect_rect(a->rect(), 0, 125, 100, 40);
    // SHRINK_END keeps the minimum width of 50 and moves it to the right edge, 100 − 50 = 50.
    expect_rect(b->rect(), 50, 170, 50, 30);
}

// Children fill the grid row by row, so cells 0 to 2 form the first row and cells 3 and 4 the
// second, which leaves its last place empty.
TEST_F(LayoutTest, GridColumnsTakeTheirWidestChildAndExpandingColumnsShareTheRest) {
    auto* grid = add<GridContainer>(gui);
    grid->set_columns(3);
    grid->add_theme_constant_override("h_separation", 10);
    grid->add_theme_constant_override("v_separation", 5);
    std::vector<Control*> cells;
    const Vec2 mins[] = {{50, 20}, {80, 10}, {30, 30}, {60, 40}, {20, 20}};
    for (Vec2 m : mins) {
        cells.push_back(add<Control>(grid));
        cells.back()->set_custom_minimum_size(m);
    }
    layout();
    // Columns 60, 80, 30; rows 30, 40.
    EXPECT_EQ(grid->combined_minimum_size(), Vec2(60 + 80 + 30 + 20, 30 + 40 + 5));
    // The second row starts at 30 + 5 = 35 and the second column at 60 + 10 = 70. A cell fills its
    // column and row, so cells[4], with a minimum of 20 × 20, becomes 80 × 40.
    expect_rect(cells[3]->rect(), 0, 35, 60, 40);
    expect_rect(cells[4]->rect(), 70, 35, 80, 40);
    expect_rect(cells[2]->rect(), 160, 0, 30, 30);

    cells[1]->set_h_size_flags(Control::EXPAND_FILL);
    // A height of 75 is exactly the minimum, so the rows stay at 30 and 40 and the extra width
    // alone is shared.
    grid->set_size(Vec2(400, 75));
    layout();
    // The expanding middle column takes 400 − 20 − 60 − 30 = 290.
    expect_rect(cells[1]->rect(), 70, 0, 290, 30);
    expect_rect(cells[2]->rect(), 370, 0, 30, 30);
}

// The inner control is centred in the space of the center container: (276 − 50) / 2 = 113 and (176
// − 20) / 2 = 78. Minimum sizes pass up through both containers: 50 + 24 by 20 + 24.
TEST_F(LayoutTest, MarginCenterAndPanelContainers) {
    auto* margin = add<MarginContainer>(gui);
    margin->set_margin_all(12);
    margin->set_size(Vec2(300, 200));
    auto* center = add<CenterContainer>(margin);
    auto* inner = add<Control>(center);
    inner->set_custom_minimum_size(Vec2(50, 20));
    layout();
    expect_rect(center->rect(), 12, 12, 276, 176);
    expect_rect(inner->rect(), 113, 78, 50, 20);
    EXPECT_EQ(margin->combined_minimum_size(), Vec2(74, 44));

    auto* panel = add<PanelContainer>(gui);
    auto style = std::make_shared<StyleBoxEmpty>();
    style->set_content_margin(Side::LEFT, 5);
    style->set_content_margin(Side::TOP, 7);
    style->set_content_margin(Side::RIGHT, 9);
    style->set_content_margin(Side::BOTTOM, 11);
    panel->add_theme_stylebox_override("panel", style);
    auto* content = add<Control>(panel);
    content->set_custom_minimum_size(Vec2(10, 10));
    layout();
    // No size was set, so the panel takes its minimum, content plus margins: 10 + 5 + 9 = 24 and
    // 10 + 7 + 11 = 28.
    EXPECT_EQ(panel->size(), Vec2(24, 28));
    expect_rect(content->rect(), 5, 7, 10, 10);
}

TEST_F(LayoutTest, ResizedIsEmittedOnlyWhenTheSizeChanges) {
    auto* ctl = add<Control>(gui);
    ctl->set_anchors_and_offsets_preset(LP::FULL_RECT);
    int count = 0;
    ctl->resized.connect([&] { ++count; });
    // The first pass gives the control its size and emits once; the second finds the same size and
    // must stay silent.
    layout();
    layout();
    EXPECT_EQ(count, 1);
    gui->set_size(Vec2(1600, 720));
    layout();
    EXPECT_EQ(count, 2);
}

// Position and size stay as set; scale and rotation act on top of them. The point (60, 80) lies
// outside the plain rectangle 100..200 × 100..150 and is hit only because of the scale.
TEST_F(LayoutTest, TransformsMoveHitTestingAboutThePivot) {
    auto* ctl = add<Control>(gui);
    ctl->set_position(Vec2(100, 100));
    ctl->set_size(Vec2(100, 50));
    ctl->set_pivot_offset(Vec2(50, 25));
    ctl->set_scale(Vec2(2, 2));
    layout();
    // Scaled 2x about its centre (150, 125): it now spans 50..250 × 75..175.
    EXPECT_TRUE(ctl->has_global_point(Vec2(60, 80)));
    EXPECT_FALSE(ctl->has_global_point(Vec2(45, 80)));
    EXPECT_EQ(gui->control_at(Vec2(240, 170)), ctl);
    ctl->set_scale(Vec2(1, 1));
    ctl->set_rotation(3.14159265f / 2);
    // A quarter turn about the centre: 125..175 × 75..175.
    EXPECT_TRUE(ctl->has_global_point(Vec2(130, 80)));
    // This point lies inside the unrotated rectangle, so a hit test that ignored the rotation
    // would fail here.
    EXPECT_FALSE(ctl->has_global_point(Vec2(110, 120)));
}

TEST(GuiSize, TheBaseSizeExpandsToTheWindowsAspect) {
    struct Case {
        Vec2i window;
        Vec2 want;
    };
    // The smaller of the two window-to-base ratios is the scale, and the other axis expands. 2400
    // × 1080: 1080 / 720 = 1.5, so the width is 2400 / 1.5 = 1600. 1024 × 768: 1024 / 1280 = 0.8,
    // so the height is 768 / 0.8 = 960. 1080 × 1920 gives 2275.6, expected as 2276. An empty
    // window yields the base size instead of a division by zero.
    const Case cases[] = {{{1280, 720}, {1280, 720}},   {{1920, 1080}, {1280, 720}},
                          {{2400, 1080}, {1600, 720}},  {{1024, 768}, {1280, 960}},
                          {{1080, 1920}, {1280, 2276}}, {{0, 0}, {1280, 720}}};
    for (const Case& c : cases)
        EXPECT_EQ(Gui::size_for_window(c.window), c.want) << c.window.x << "x" << c.window.y;
}
