/*
 * Checks the 2D drawing path: batches in a draw list, canvas items composed into one list, the
 * shapes of the drawing primitives and flat style boxes, and touch input reaching a check box.
 * Shapes are judged by their summed triangle area rather than by exact vertices, so the way they
 * are cut into triangles may change freely. A sketch item runs whatever painting function a test
 * hands it and keeps the result as its recording, which the area helper then reads.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/simple_widgets.h"
#include "platform/ui/style_box_flat.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

// The area of the list's triangles (with their colours' alpha when `weighted`).
float covered_area(const CanvasDrawList& list) {
    float area = 0.0f;
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    // Adding 2 to i, rather than subtracting from the size, keeps an empty list from wrapping
    // around below zero.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // Half the absolute cross product, so the winding does not matter. Overlapping triangles
        // count each time and alpha is ignored; the expected areas below depend on both.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// A canvas item that records what a test asks of it.
class Sketch : public Control {
public:
    // May be left unset, in which case the item draws nothing; calling an empty function would
    // throw.
    std::function<void(Sketch&)> paint;

protected:
    void on_draw() override {
        if (paint) paint(*this);
    }
};

} // namespace

TEST(CanvasDrawList, BatchesJoinByStateAndLayersDrawInOrder) {
    CanvasDrawList list;
    CanvasVertex tri[3] = {{{0, 0}, {}, {}}, {{10, 0}, {}, {}}, {{0, 10}, {}, {}}};
    uint32_t idx[3] = {0, 1, 2};
    auto tex = std::make_shared<Texture2D>(Image::create(4, 4));
    list.set_layer(2);
    list.add_triangles({}, tri, idx);
    list.add_triangles({}, tri, idx);
    list.set_layer(-1);
    list.add_triangles({}, tri, idx);
    list.set_layer(2);
    list.set_clip(Rect2{{0, 0}, {5, 5}});
    list.add_triangles({}, tri, idx);
    CanvasTexture t;
    t.texture = tex;
    list.add_triangles(t, tri, idx);
    // The two first calls share all state and join. The layer change, the clip and the texture
    // each begin a new batch, which makes four; the return to layer 2 does not reach back to the
    // first one, as the clip differs.
    ASSERT_EQ(list.batches().size(), 4u);
    EXPECT_EQ(list.batches()[0].index_count, 6u);
    auto ordered = list.ordered_batches();
    // Layers sort from low to high, and batches within a layer keep the order they were added in:
    // the joined pair, then the clipped one, then the textured one.
    EXPECT_EQ(ordered[0]->layer, -1);
    EXPECT_EQ(ordered[1]->index_count, 6u);
    EXPECT_TRUE(ordered[2]->clipped);
    EXPECT_EQ(ordered[3]->texture.texture, tex);

    // Plain shapes join a glyph page's batch by sampling its white texel, in either order.
    CanvasDrawList merged;
    CanvasTexture page;
    page.texture = tex;
    // Where the page is plain white; an untextured shape that samples this point keeps its own
    // colour.
    page.white_uv = Vec2(0.25f);
    merged.add_triangles({}, tri, idx);
    merged.add_triangles(page, tri, idx);
    merged.add_triangles({}, tri, idx);
    ASSERT_EQ(merged.batches().size(), 1u);
    // Vertex 0 was added before the page was known, so its uv had to be rewritten when the page
    // joined; vertex 8, the last of nine, was added after it.
    EXPECT_EQ(merged.vertices()[0].uv, Vec2(0.25f));
    EXPECT_EQ(merged.vertices()[8].uv, Vec2(0.25f));
}

class CanvasTest : public UiTest {};

TEST_F(CanvasTest, CompositionAppliesTransformsModulateAndClipping) {
    auto* parent = add<ColorRect>(gui, Color{1, 0, 0, 1});
    parent->set_position(Vec2(100, 50));
    parent->set_size(Vec2(20, 20));
    parent->set_modulate(Color{1, 1, 1, 0.5f});
    parent->set_self_modulate(Color{0, 1, 1, 1});
    parent->set_clip_contents(true);
    auto* child = add<ColorRect>(parent, Color{1, 1, 1, 1});
    child->set_position(Vec2(5, 5));
    child->set_size(Vec2(4, 4));
    CanvasDrawList list;
    gui->draw(list);
    // Two rectangles of four vertices each, the parent's first, so index 4 is the child's first
    // corner.
    ASSERT_EQ(list.vertices().size(), 8u);
    // The parent: red times its self modulate (cyan) and half alpha; the child only the alpha.
    EXPECT_EQ(list.vertices()[0].color, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(list.vertices()[4].color, (Color{1, 1, 1, 0.5f}));
    // The parent's (100, 50) plus the child's own (5, 5).
    EXPECT_EQ(list.vertices()[4].position, Vec2(105, 55));
    ASSERT_FALSE(list.batches().empty());
    EXPECT_TRUE(list.batches()[0].clipped);
    EXPECT_EQ(list.batches()[0].clip.position, Vec2(100, 50));

    // A hidden parent hides its children; a redraw is recorded only when asked for.
    int draws = 0;
    auto* sketch = add<Sketch>(gui);
    sketch->paint = [&](Sketch& s) {
        ++draws;
        s.draw_rect(Rect2{{0, 0}, {10, 10}}, Color{1, 1, 1, 1});
    };
    list.clear();
    gui->draw(list);
    list.clear();
    gui->draw(list);
    // Two draws but one painting: the second draw reuses the recording.
    EXPECT_EQ(draws, 1);
    sketch->queue_redraw();
    parent->hide();
    list.clear();
    gui->draw(list);
    EXPECT_EQ(draws, 2);
    // Only the sketch's four corners remain, as the hidden parent takes its child with it. The
    // list was cleared before the draw, so nothing of earlier draws is counted.
    EXPECT_EQ(list.vertices().size(), 4u);
}

TEST_F(CanvasTest, DrawingPrimitivesCoverTheirShapes) {
    auto* s = add<Sketch>(gui);
    struct Case {
        const char* what;
        std::function<void(Sketch&)> paint;
        float area;
        float tolerance;
    };
    // Must outlive the cases, since the polygon's function refers to it rather than copying it.
    const Vec2 concave[] = {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}; // an arrow notch: 100 − 25
    const Case cases[] = {
        {"filled rect",
         [](Sketch& k) {
             k.draw_rect(Rect2{{0, 0}, {30, 20}}, Color{1, 1, 1, 1});
         },
         600, 0.01f},
        {"outline rect",
         [](Sketch& k) {
             k.draw_rect(Rect2{{0, 0}, {30, 20}}, Color{1, 1, 1, 1}, false, 2);
         },
         600 - 26 * 16, 0.01f},
        {"circle",
         [](Sketch& k) {
             k.draw_circle({50, 50}, 10, Color{1, 1, 1, 1});
         },
         314.16f, 5.0f},
        {"line",
         [](Sketch& k) {
             k.draw_line({0, 0}, {40, 0}, Color{1, 1, 1, 1}, 4);
         },
         160, 0.5f},
        {"concave polygon",
         [&](Sketch& k) {
             k.draw_colored_polygon(concave, Color{1, 1, 1, 1});
         },
         75, 0.01f},
        {"ring arc",
         [](Sketch& k) {
             k.draw_arc({0, 0}, 10, 0, 6.2831853f, 64, Color{1, 1, 1, 1}, 2);
         },
         2 * 3.14159f * 10 * 2, 3.0f},
        {"half arc",
         [](Sketch& k) {
             k.draw_arc({0, 0}, 10, 0, 3.14159265f, 33, Color{1, 1, 1, 1}, 2);
         },
         3.14159f * 10 * 2, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s->paint = c.paint;
        // Records at once without drawing the whole tree. Each recording replaces the last, or the
        // areas of earlier cases would add up.
        s->redraw();
        EXPECT_NEAR(covered_area(s->recording()), c.area, c.tolerance);
    }
}

TEST_F(CanvasTest, FlatStyleBoxesDrawBordersCornersShadowsAndExpandMargins) {
    auto* s = add<Sketch>(gui);
    StyleBoxFlat box;
    box.bg_color = Color{1, 0, 0, 1};
    // The area helper counts faint triangles in full, so a soft rim would spoil the exact areas.
    box.anti_aliased = false;
    auto draw = [&] {
        // The box is captured by reference, so each call paints it with the settings made since
        // the last one.
        s->paint = [&](Sketch& k) { k.draw_style_box(box, Rect2{{0, 0}, {100, 50}}); };
        s->redraw();
        return covered_area(s->recording());
    };
    EXPECT_NEAR(draw(), 5000, 0.5f);
    box.set_corner_radius_all(10);
    EXPECT_NEAR(draw(), 5000 - (400 - 314.16f), 3.0f); // four quarter circles cut from the corners
    box.set_corner_radius_all(1000);                   // radii larger than the box are scaled down
    // The radius is limited to 25, half the height, which leaves a 50 by 50 middle and two half
    // circles: about 4463.5.
    EXPECT_NEAR(draw(), 50 * 50 + 3.14159f * 25 * 25, 25.0f);
    box.set_corner_radius_all(0);
    box.set_border_width_all(5);
    box.border_color = Color{0, 0, 1, 1};
    // As overlaps count twice, this also shows that the body does not run on beneath the border.
    EXPECT_NEAR(draw(), 5000, 0.5f); // border and body together fill the rectangle
    int border_vertices = 0;
    for (const auto& v : s->recording().vertices()) border_vertices += v.color == box.border_color ? 1 : 0;
    EXPECT_GT(border_vertices, 0);
    box.set_expand_margin_all(5);
    // Five more on each side turns 100 by 50 into 110 by 60.
    EXPECT_NEAR(draw(), 110 * 60, 0.5f);
    box.set_expand_margin_all(0);
    box.shadow_size = 4;
    box.shadow_color = Color{0, 0, 0, 0.5f};
    box.shadow_offset = Vec2(0, 6);
    // The shadow is a full shape below the box, so both areas count even where the box covers it;
    // the soft edge brings the sum above 10000.
    EXPECT_GT(draw(), 5000 + 5000);                  // the shadow underneath and its soft edge
    EXPECT_EQ(box.content_margin(Side::LEFT), 5.0f); // margins default to the border
    box.set_content_margin(Side::LEFT, 12);
    // The left margin set here replaces the border's 5, while the other sides keep it: 12 + 5 wide
    // and 5 + 5 high.
    EXPECT_EQ(box.minimum_size(), Vec2(17, 10));
}

TEST_F(CanvasTest, TouchesEmulateTheMouseWhenAskedAndCheckBoxesToggle) {
    auto* check = add<CheckBox>(gui, "Musik");
    check->set_position(Vec2(10, 10));
    layout();
    EXPECT_GT(check->size().x, 20.0f);
    std::vector<bool> seen;
    check->toggled.connect([&](bool on) { seen.push_back(on); });
    // Taken after the layout, since the size and with it the centre depend on it.
    Vec2 at = check->global_rect().center();
    gui->push_input(InputEvent::make_touch(0, true, at));
    gui->push_input(InputEvent::make_touch(0, false, at));
    EXPECT_TRUE(seen.empty()); // a plain touch is no click
    gui->set_emulate_mouse_from_touch(true);
    gui->push_input(InputEvent::make_touch(0, true, at));
    gui->push_input(InputEvent::make_touch(0, false, at));
    // Press and release together make one click, so the box toggles once.
    EXPECT_EQ(seen, std::vector<bool>{true});
    check->grab_focus();
    key(Key::SPACE);
    // The key toggles the focused box back off, which adds a second entry.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // A second finger never moves the mouse.
    gui->push_input(InputEvent::make_touch(1, true, at));
    gui->push_input(InputEvent::make_touch(1, false, at));
    // Emulation is still on, so the unchanged count comes from the finger's index of 1 alone.
    EXPECT_EQ(seen.size(), 2u);
}
