/*
 * Renders icons, panels and themed widgets through a real offscreen OpenGL context and saves the
 * results as PNG files to be looked at. The fixture opens one window and one renderer for the
 * whole suite, while each test builds its controls under a fresh Gui and calls render() to get an
 * image. Apart from the PNGs being written, the only pixel checked is the placeholder of an
 * unknown icon key. Without a usable context the tests are skipped, not failed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/defs.h"
#include "platform/core/scene_tree.h"
#include "platform/os/window.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/render_target.h"
#include "platform/ui/containers.h"
#include "platform/ui/gui.h"
#include "platform/ui/simple_widgets.h"
#include "ui/frame.h"
#include "ui/icon_art.h"
#include "ui/icon_catalog.h"
#include "ui/ribbon.h"
#include "ui/stepper_pill.h"
#include "ui/ui_draw.h"
#include "ui/ui_theme.h"

using namespace plat;

namespace {

// Size of the window, of the default Gui and of the image read back. As long as the three agree,
// one layout unit is one pixel, which the placeholder check relies on.
constexpr int W = 1280, H = 720;

// Draws every icon of the catalogue in rows, then the panels, over a dark backdrop.
class ArtSheet : public Control {
public:
    std::vector<std::string> keys;

protected:
    void on_draw() override {
        draw_rect(Rect2{Vec2(0.0f), size()}, Color::hex("3a2a20"));
        // The start at 40, the step of 58 and the right margin of 30 are repeated in
        // CatalogueAndWidgetsSheet to find the last icon; change them in both places.
        const float side = 52.0f, step = 58.0f;
        Vec2 at(40.0f, 40.0f);
        for (const std::string& key : keys) {
            IconArt::draw(*this, key, at, side);
            at.x += step;
            // Wraps as soon as the next centre would pass 1250 on a 1280 wide sheet. The centres
            // run from 40 to 1200, which makes 21 icons per row.
            if (at.x > size().x - 30.0f) at = Vec2(40.0f, at.y + step);
        }
        // Follows the row where the next icon would have gone, so the panels move down as the
        // catalogue grows.
        float y = at.y + 40.0f;
        IconArt::draw_panel(*this, "board", Rect2{Vec2(12, y), Vec2(440, 60)});
        // Same rectangle as the board, drawn after it so that the irons lie on top of the wood.
        IconArt::draw_panel(*this, "irons", Rect2{Vec2(12, y), Vec2(440, 60)});
        IconArt::draw_panel(*this, "banner:0", Rect2{Vec2(470, y - 6), Vec2(160, 74)});
        IconArt::draw_panel(*this, "banner:1", Rect2{Vec2(640, y - 6), Vec2(160, 74)});
        IconArt::draw_panel(*this, "banner:2:1", Rect2{Vec2(810, y - 6), Vec2(160, 74)});
        IconArt::draw_panel(*this, "plaque", Rect2{Vec2(990, y), Vec2(120, 56)});
        IconArt::draw_panel(*this, "ribbon", Rect2{Vec2(1120, y - 2), Vec2(150, 60)});
        // The six standard pictures at match-display sizes.
        float x = 480.0f, yy = y + 96.0f;
        UiDraw::egg(*this, Vec2(x, yy), 40, 0, 1.0f);
        UiDraw::rune(*this, Vec2(x + 50, yy), 16, Defs::Rune::FIRE);
        UiDraw::wood(*this, Vec2(x + 95, yy), 30);
        UiDraw::ore(*this, Vec2(x + 135, yy), 30);
        UiDraw::shard(*this, Vec2(x + 175, yy), 30);
        UiDraw::class_icon(*this, Vec2(x + 220, yy), 16, Defs::Cls::MAGE, true, 1);
        // Their plain vector versions, for platforms without the art.
        yy += 50.0f;
        UiDraw::plain_egg(*this, Vec2(x, yy), 40, 1, 0.6f);
        UiDraw::plain_rune(*this, Vec2(x + 50, yy), 16, Defs::Rune::WIND);
        UiDraw::plain_wood(*this, Vec2(x + 95, yy), 30);
        UiDraw::plain_ore(*this, Vec2(x + 135, yy), 30);
        UiDraw::plain_shard(*this, Vec2(x + 175, yy), 30);
        // Goes through the seven classes with the upgrade flag on for odd ones and the last value
        // cycling through 0 to 2, so class 5 is drawn upgraded with value 2.
        for (int c = 0; c < 7; ++c)
            UiDraw::plain_class_icon(*this, Vec2(x + 220 + 40 * c, yy), 16, Defs::Cls(c), c % 2 == 1, c % 3);
    }
};

// Every icon large, for a close look at outlines, bands and wobble.
class LargeIcons : public Control {
public:
    std::vector<std::string> keys;
    // Read at each draw, and the spacing and wrapping follow from it: 96 gives 12 icons per row on
    // a 1280 wide sheet, 22 gives 49.
    float side = 96.0f;

protected:
    void on_draw() override {
        draw_rect(Rect2{Vec2(0.0f), size()}, Color::hex("5a4636"));
        // Positions are icon centres, so the first one sits half a side plus 8 px from both edges.
        Vec2 at(side * 0.5f + 8.0f, side * 0.5f + 8.0f);
        for (const std::string& key : keys) {
            IconArt::draw(*this, key, at, side);
            at.x += side + 4.0f;
            if (at.x > size().x - side * 0.5f) at = Vec2(side * 0.5f + 8.0f, at.y + side + 4.0f);
        }
    }
};

// Builds the list of keys that the sheets draw. Order matters to the callers: LargeIconSheet
// splits the list at 36, and the placeholder check looks at the last entry.
std::vector<std::string> all_keys() {
    std::vector<std::string> keys;
    for (int t = 0; t < 3; ++t) keys.push_back("egg:" + std::to_string(t));
    for (const char* k : {"wood", "ore", "shard"}) keys.push_back(k);
    for (int r = 0; r < Defs::RUNE_COUNT; ++r) keys.push_back("rune:" + std::to_string(r));
    // Each class appears twice in a row, plain and upgraded, with the same last number: class 4
    // gives cls:4:0:1 and cls:4:1:1.
    for (int c = 0; c < 7; ++c)
        for (int up = 0; up < 2; ++up) keys.push_back("cls:" + std::to_string(c) + ":" + std::to_string(up) + ":" + std::to_string(c % 3));
    for (const char* g : IconCatalog::GLYPHS) keys.push_back(std::string("glyph:") + g);
    keys.push_back("medal:1");
    keys.push_back("medal:0");
    for (const char* m : IconCatalog::MENU_ICONS) keys.push_back(std::string("menu:") + m);
    // Matches no icon family, so it is drawn as the placeholder. It must stay last, because the
    // test computes its position from the size of the list.
    keys.push_back("no-such-family");
    return keys;
}

// A wooden panel of themed widgets, a card and a ribbon.
void build_widgets(Control& root, Vec2 at) {
    auto* panel = root.add_child(std::make_unique<PanelContainer>());
    panel->set_position(at);
    panel->set_custom_minimum_size(Vec2(440, 300));
    auto* column = panel->add_child(std::make_unique<VBoxContainer>());
    column->set_separation(10);
    column->add_child(UiTheme::label("Hand-made look", 30, UiTheme::CREAM, true));
    auto* row = column->add_child(std::make_unique<HBoxContainer>());
    row->set_separation(10);
    row->add_child(UiTheme::button("Play", {}, Vec2(120, 58)));
    auto* gold = row->add_child(UiTheme::button("Gold", {}, Vec2(120, 58)));
    UiTheme::primary(*gold);
    auto* off = row->add_child(UiTheme::button("Off", {}, Vec2(120, 58)));
    off->set_disabled(true);
    auto seg = UiTheme::segmented(*column, {"Easy", "Normal", "Hard"}, {});
    seg[1]->set_pressed(true);
    UiTheme::stepper(*column, {"Castle ford", "Twin bridges", "Moss keep"}, 1, {});
    auto* checks = column->add_child(std::make_unique<HBoxContainer>());
    auto* on = checks->add_child(std::make_unique<CheckBox>("Shake"));
    on->set_pressed(true);
    checks->add_child(std::make_unique<CheckBox>("Hints"));
    auto* slider = checks->add_child(std::make_unique<HSlider>());
    slider->set_custom_minimum_size(Vec2(160, 28));
    slider->set_value(60);

    auto* card_text = new Label("Card");
    auto card = UiTheme::card(std::unique_ptr<Control>(card_text), {}, Vec2(200, 110), Color::hex("a9d4ff"));
    auto* card_ptr = root.add_child(std::move(card));
    // The unique_ptr was emptied by the move above, so the card is placed through the pointer that
    // add_child returned.
    card_ptr->set_position(at + Vec2(460, 0));
    auto* ribbon = root.add_child(std::make_unique<Ribbon>("Quillvarton"));
    ribbon->set_position(at + Vec2(460, 140));
    ribbon->set_size(Vec2(300, 64));

}

} // namespace

// Shares the window and renderer among all tests of the suite through static members, while the
// tree and the Gui are new for each test.
class UiSheetTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowSettings settings;
        settings.backend = DisplayBackend::OFFSCREEN;
        settings.size = Vec2i(W, H);
        settings.vsync = false;
        _window = Window::open(settings, &_error);
        if (_window) {
            _renderer = std::make_unique<CanvasRenderer>();
            // A window without a working renderer is dropped again, so SetUp has to test _window
            // alone; the reason stays in _error.
            if (!_renderer->init(&_error)) _window.reset();
        }
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the window whose context it was set up on still exists.
        _renderer.reset();
        _window.reset();
    }
    void SetUp() override {
        // Skipping returns from SetUp at once and the test body is not run, so the null gui is
        // never used.
        if (!_window) GTEST_SKIP() << "no offscreen OpenGL 3.3 core context: " << _error;
        gui = tree.root()->add_child(std::make_unique<Gui>());
        gui->set_size(Vec2(W, H));
    }
    // Records the Gui into a draw list, draws it to the window and reads the pixels back. The list
    // is in gui units and is stretched to W by H, so a smaller Gui comes out enlarged.
    Image render() {
        CanvasDrawList list;
        gui->draw(list);
        // The window is shared, so without clearing, an earlier picture could show through
        // wherever nothing is drawn.
        _window->clear(Color(0.0f, 0.0f, 0.0f, 1.0f));
        _renderer->draw(list, gui->size(), Vec2i(W, H));
        return read_default_framebuffer(Vec2i(W, H));
    }

    SceneTree tree;
    // Owned by the tree's root; valid as long as tree.
    Gui* gui = nullptr;
    static inline std::unique_ptr<Window> _window;
    static inline std::unique_ptr<CanvasRenderer> _renderer;
    static inline std::string _error;
};

// The whole look on one sheet: every icon, the panels, chunky buttons in their states, a riveted frame,
// a ribbon, a stepper, a toggle row, check boxes and a slider.
TEST_F(UiSheetTest, CatalogueAndWidgetsSheet) {
    auto* root = gui->add_child(std::make_unique<Control>());
    root->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    root->set_theme(UiTheme::theme());
    auto* sheet = root->add_child(std::make_unique<ArtSheet>());
    // Filled before the first render(), which is when the sheet's on_draw reads it.
    sheet->keys = all_keys();
    sheet->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);

    build_widgets(*root, Vec2(16, 400));
    Image img = render();
    // Fatal, because the pixel check below needs an image to read from.
    ASSERT_FALSE(img.is_empty());
    EXPECT_TRUE(img.save_png(std::string(QV_ARTIFACT_DIR) + "/ui_sheet.png"));
    // The placeholder of an unknown key is a magenta disc.
    int last = int(sheet->keys.size()) - 1;
    int per_row = 0;
    // Counts the columns with the same numbers as ArtSheet's loop, which gives 21.
    for (float x = 40.0f; x <= W - 30.0f; x += 58.0f) ++per_row;
    // Column and row from the index: with 60 keys the last is 59, so column 17 and row 2, at
    // (1026, 156).
    Vec2 centre(40.0f + 58.0f * float(last % per_row), 40.0f + 58.0f * float(last / per_row));
    Color c = img.get_pixel(int(centre.x), int(centre.y));
    // Wide limits instead of an exact match: strong red and blue with little green is enough to
    // tell magenta from the brown backdrop.
    EXPECT_GT(c.r, 0.8f);
    EXPECT_LT(c.g, 0.2f);
    EXPECT_GT(c.b, 0.8f);
}

TEST_F(UiSheetTest, LargeIconSheet) {
    auto* sheet = gui->add_child(std::make_unique<LargeIcons>());
    auto keys = all_keys();
    // Needs at least 36 keys, or the iterator would run past the end. At 12 icons per row they
    // fill three rows.
    sheet->keys.assign(keys.begin() + 0, keys.begin() + 36);
    sheet->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    EXPECT_TRUE(render().save_png(std::string(QV_ARTIFACT_DIR) + "/ui_icons_1.png"));
    sheet->keys.assign(keys.begin() + 36, keys.end());
    // The vector is changed directly, without a setter that could notice, so the control has to be
    // told to draw again.
    sheet->queue_redraw();
    EXPECT_TRUE(render().save_png(std::string(QV_ARTIFACT_DIR) + "/ui_icons_2.png"));
    // The sizes of the match display.
    sheet->keys = keys;
    sheet->side = 22.0f;
    sheet->queue_redraw();
    EXPECT_TRUE(render().save_png(std::string(QV_ARTIFACT_DIR) + "/ui_icons_small.png"));
}

// The interface laid out in a smaller space and drawn scaled up to the window: the art stays sharp.
TEST_F(UiSheetTest, WidgetsScaledToTheWindow) {
    // Same 16:9 shape as the window, so render() enlarges both axes by the same factor, about
    // 1.78.
    gui->set_size(Vec2(720, 405));
    auto* root = gui->add_child(std::make_unique<Control>());
    root->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    root->set_theme(UiTheme::theme());
    auto* back = root->add_child(std::make_unique<ColorRect>());
    back->set_color(Color::hex("3a2a20"));
    back->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    build_widgets(*root, Vec2(8, 20));
    // The hover position below is read from a button's rectangle, which has to be laid out first.
    gui->update_layout();
    // The first button focused (the gold ring), the second under the pointer.
    auto* row = root->find_child_of_type<PanelContainer>()->get_child(0)->get_child(1);
    // The path leads from the panel to its column and on to the row under the title, whose first
    // two children are Play and Gold. The casts are unchecked, so these children must remain
    // Controls.
    static_cast<Control*>(row->get_child(0))->grab_focus();
    InputEvent hover;
    hover.type = InputEvent::Type::MOUSE_MOTION;
    // In the Gui's own 720 by 405 units, not in window pixels.
    hover.position = static_cast<Control*>(row->get_child(1))->global_rect().center();
    gui->push_input(hover);
    // Half a second of frames, so that whatever focus and hover set in motion can run on before
    // the picture is taken.
    for (int i = 0; i < 30; ++i) tree.step_frame(1.0 / 60.0);
    gui->update_layout();
    EXPECT_TRUE(render().save_png(std::string(QV_ARTIFACT_DIR) + "/ui_widgets_zoom.png"));
}
