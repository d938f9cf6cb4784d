/*
 * Draws small interface trees with real OpenGL into an offscreen window, reads the framebuffer
 * back and compares single pixels with the colours the styles ask for. The window and the canvas
 * renderer are shared by the suite, while each test gets a fresh scene tree with one Gui. A test
 * builds its controls, records a draw list, lets the renderer draw it and reads the image, which
 * is also saved as a PNG. The Gui is as large as the framebuffer, so a control's coordinates serve
 * directly as pixel coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/scene_tree.h"
#include "platform/image/svg.h"
#include "platform/os/window.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_kit.h"
#include "platform/scene/viewport_3d.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/gui.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/popups.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/simple_widgets.h"
#include "platform/ui/style_box_flat.h"

using namespace plat;

namespace {

constexpr int W = 640, H = 360;

std::shared_ptr<StyleBoxFlat> box(const std::string& bg, float radius, float border = 0,
                                  const std::string& border_hex = "000000") {
    // With the default border of 0 the border colour plays no part. The content margin of 10 keeps
    // button text clear of the edges, which the face samples rely on; the slider boxes replace it
    // afterwards.
    auto s = std::make_shared<StyleBoxFlat>();
    s->bg_color = Color::hex(bg);
    s->set_corner_radius_all(radius);
    s->set_border_width_all(border);
    s->border_color = Color::hex(border_hex);
    s->set_content_margin_all(10);
    return s;
}

} // namespace

// One offscreen window (real OpenGL through EGL) for the suite; every test skips with the reason when the
// machine cannot give one.
class CanvasScreenshotTest : public testing::Test {
protected:
    // Runs once before the first test. A failure leaves its text in _error and _window null; a
    // renderer that cannot start drops the window too, so the one null check in SetUp covers both
    // cases.
    static void SetUpTestSuite() {
        WindowSettings settings;
        settings.backend = DisplayBackend::OFFSCREEN;
        settings.size = Vec2i(W, H);
        settings.vsync = false;
        _window = Window::open(settings, &_error);
        if (_window) {
            _renderer = std::make_unique<CanvasRenderer>();
            if (!_renderer->init(&_error)) _window.reset();
        }
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the window and its OpenGL context still exist.
        _renderer.reset();
        _window.reset();
    }
    void SetUp() override {
        // GoogleTest does not run the test body after a skip in SetUp, so gui may stay null here.
        if (!_window) GTEST_SKIP() << "no offscreen OpenGL 3.3 core context: " << _error;
        gui = tree.root()->add_child(std::make_unique<Gui>());
        gui->set_size(Vec2(W, H));
    }

    Image render(const Color& clear) {
        // The clear colour shows wherever no control draws. Because the clear wipes the window, a
        // picture with a 3D world beneath the interface cannot go through this helper.
        CanvasDrawList list;
        gui->draw(list);
        _window->clear(clear);
        _renderer->draw(list, gui->size(), Vec2i(W, H));
        return read_default_framebuffer(Vec2i(W, H));
    }
    static void save(const Image& img, const std::string& name) {
        // A failed write is a non-fatal failure, so the pixel checks after it still run.
        EXPECT_TRUE(img.save_png(std::string(QV_ARTIFACT_DIR) + "/" + name + ".png"));
    }
    // Coordinates are cut to whole pixels, so y = 41.5 reads row 41. Red, green and blue may each
    // be off by tol, by default 0.03 or about 7 steps of 255; alpha is not compared.
    static testing::AssertionResult near(const Image& img, Vec2 p, const Color& want, float tol = 0.03f) {
        Color c = img.get_pixel(int(p.x), int(p.y));
        if (std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "pixel (" << p.x << ", " << p.y << ") is #" << c.to_hex()
                                           << ", expected #" << want.to_hex();
    }

    // GoogleTest builds a new fixture for each test, so the tree starts empty. It owns the Gui;
    // gui is only a pointer into it.
    SceneTree tree;
    Gui* gui = nullptr;
    // Static because the suite's set-up runs without a fixture object. State put into the renderer
    // by one test is still there in the next.
    static inline std::unique_ptr<Window> _window;
    static inline std::unique_ptr<CanvasRenderer> _renderer;
    static inline std::string _error;
};

TEST_F(CanvasScreenshotTest, ThemedPanelWithButtonStatesSliderAndWrappedLabel) {
    auto theme = std::make_shared<Theme>();
    theme->set_default_font_size(18);
    theme->set_stylebox("panel", "PanelContainer", box("2c1c11", 14, 3, "c9924a"));
    theme->set_stylebox("normal", "Button", box("fbeed0", 8));
    theme->set_stylebox("hover", "Button", box("ffffff", 8));
    theme->set_stylebox("pressed", "Button", box("c0a070", 8));
    theme->set_stylebox("hover_pressed", "Button", box("c0a070", 8));
    theme->set_stylebox("disabled", "Button", box("808080", 8));
    auto focus = box("000000", 10, 3, "f2c35b");
    // Without a centre the button's own face stays visible. The box grows 4 beyond the button and
    // its border takes 3 of that, so the ring covers the strip from 4 down to 1 outside the edge.
    focus->draw_center = false;
    focus->set_expand_margin_all(4);
    theme->set_stylebox("focus", "Button", focus);
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                          "font_focus_color"})
        theme->set_color(c, "Button", Color::hex("2b1a14"));
    theme->set_color("font_disabled_color", "Button", Color::hex("404040"));
    auto track = box("101010", 4);
    track->set_content_margin_all(4);
    theme->set_stylebox("slider", "HSlider", track);
    auto fill = box("f2c35b", 4);
    fill->set_content_margin_all(4);
    theme->set_stylebox("grabber_area", "HSlider", fill);
    // Both states share one fill, so the sampled colour does not depend on the slider being
    // highlighted.
    theme->set_stylebox("grabber_area_highlight", "HSlider", fill);
    theme->set_color("font_color", "Label", Color::hex("fbeed0"));
    theme->set_color("font_outline_color", "Label", Color::hex("2b1a14"));
    theme->set_constant("outline_size", "Label", 4);

    auto* root = gui->add_child(std::make_unique<Control>());
    root->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    root->set_theme(theme);
    root->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* panel = root->add_child(std::make_unique<PanelContainer>());
    panel->set_position(Vec2(20, 20));
    panel->set_custom_minimum_size(Vec2(600, 320));
    auto* margin = panel->add_child(std::make_unique<MarginContainer>());
    margin->set_margin_all(10);
    auto* column = margin->add_child(std::make_unique<VBoxContainer>());
    column->set_separation(16);
    auto* row = column->add_child(std::make_unique<HBoxContainer>());
    row->set_separation(16);
    const char* names[] = {"Normal", "Hover", "Pressed", "Disabled", "Focus"};
    Button* buttons[5];
    for (int i = 0; i < 5; ++i) {
        buttons[i] = row->add_child(std::make_unique<Button>(names[i]));
        // At this width five buttons and four gaps of 16 need 544. The panel's 600 less a style
        // margin and a container margin of 10 on both sides leaves 560, so the row fits.
        buttons[i]->set_custom_minimum_size(Vec2(96, 56));
    }
    // A toggle button keeps its pressed look with no mouse on it, which leaves the one pointer
    // free for the hover button.
    buttons[2]->set_toggle_mode(true);
    buttons[2]->set_pressed_no_signal(true);
    buttons[3]->set_disabled(true);
    auto* slider = column->add_child(std::make_unique<HSlider>());
    slider->set_custom_minimum_size(Vec2(0, 24));
    slider->set_value(40);
    auto* label = column->add_child(std::make_unique<Label>(
        "Ein langer Satz über Burgen, Drachen und Eier, der in mehrere Zeilen umbrechen muss ★ äöü"));
    label->set_autowrap(true);
    // The mouse event below aims at a button's centre, which is known only after the layout.
    gui->update_layout();
    buttons[4]->grab_focus();
    InputEvent move;
    move.type = InputEvent::Type::MOUSE_MOTION;
    move.position = buttons[1]->global_rect().center();
    gui->push_input(move);
    // Checked before drawing: without the hover, a face colour further down would fail for a
    // reason that has nothing to do with drawing.
    ASSERT_EQ(buttons[1]->draw_mode(), Button::DrawMode::HOVER);

    Image img = render(Color::hex("336699"));
    save(img, "ui_themed_panel");

    // Turns fractions of a control's rectangle into a point on screen. For the panel, 320 high
    // from y = 20, a fraction of 0.97 gives y = 330.4: below the content and above the bottom
    // border, which starts at 337.
    auto at = [](Control* c, float fx, float fy) {
        Rect2 r = c->global_rect();
        return r.position + r.size * Vec2(fx, fy);
    };
    // Outside the panel the clear colour; the panel's body and border.
    EXPECT_TRUE(near(img, Vec2(5, 5), Color::hex("336699")));
    EXPECT_TRUE(near(img, at(panel, 0.5f, 0.97f), Color::hex("2c1c11")));
    // 1.5 is the middle of the border's width of 3, and row 180 is far from the rounded corners.
    EXPECT_TRUE(near(img, Vec2(panel->global_rect().position.x + 1.5f, 180), Color::hex("c9924a"), 0.08f));
    // Each button's face in its state's colour (sampled near the left edge, away from the text).
    const char* faces[] = {"fbeed0", "ffffff", "c0a070", "808080", "fbeed0"};
    // 0.06 of a width of 96 is about 6 in, short of the margin of 10 where text may begin. The
    // focused button is expected to show the normal face.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(near(img, at(buttons[i], 0.06f, 0.5f), Color::hex(faces[i]))) << names[i];
    // The focus ring lies just outside the focused button.
    Rect2 fr = buttons[4]->global_rect();
    // 2.5 outside the edge is the middle of the ring's strip between 4 and 1.
    EXPECT_TRUE(near(img, Vec2(fr.center().x, fr.position.y - 2.5f), Color::hex("f2c35b"), 0.08f));
    // Text is drawn: dark ink pixels inside the normal button.
    int ink = 0;
    Rect2 br = buttons[0]->global_rect();
    for (int y = int(br.position.y); y < int(br.end().y); ++y)
        for (int x = int(br.position.x); x < int(br.end().x); ++x)
            if (img.get_pixel(x, y).r < 0.3f) ++ink;
    EXPECT_GT(ink, 40);
    // The slider: gold fill left of the grabber at 40 %, dark track to its right.
    EXPECT_TRUE(near(img, at(slider, 0.1f, 0.5f), Color::hex("f2c35b")));
    EXPECT_TRUE(near(img, at(slider, 0.9f, 0.5f), Color::hex("101010")));
    // The label wrapped onto at least two lines, both with cream text.
    ASSERT_GE(label->lines().size(), 2u);
    // Counts cream pixels between two heights across the label. Cream has red 0.98 and blue 0.82
    // and passes; the slider's gold has nearly as much red but only 0.36 blue, and the dark
    // outline fails on red.
    auto cream_in_row = [&](float y0, float y1) {
        int n = 0;
        Rect2 lr = label->global_rect();
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = int(lr.position.x); x < int(lr.end().x); ++x)
                if (img.get_pixel(x, y).r > 0.9f && img.get_pixel(x, y).b > 0.7f) ++n;
        return n;
    };
    float lh = label->line_height(), top = label->global_rect().position.y;
    EXPECT_GT(cream_in_row(top, top + lh), 30);
    EXPECT_GT(cream_in_row(top + lh, top + 2 * lh), 30);
}

TEST_F(CanvasScreenshotTest, ClippingLayersAndTexturesComposeInOrder) {
    // A clipped container cuts its child; a higher canvas layer draws over layer 0 even when added first.
    auto* layer = gui->add_child(std::make_unique<CanvasLayer>(5));
    auto* top = layer->add_child(std::make_unique<ColorRect>(Color::hex("00ff00")));
    top->set_position(Vec2(100, 100));
    top->set_size(Vec2(50, 50));
    auto* clip = gui->add_child(std::make_unique<Control>());
    clip->set_position(Vec2(0, 0));
    clip->set_size(Vec2(200, 120));
    clip->set_clip_contents(true);
    auto* big = clip->add_child(std::make_unique<ColorRect>(Color::hex("ff0000")));
    // Larger than its parent both ways, so the point (190, 130) lies inside this rectangle but 10
    // below the clip edge at 120.
    big->set_size(Vec2(400, 400));
    // A half-transparent icon from SVG, premultiplied on upload: no dark fringe on the blend.
    auto icon = Svg::rasterize("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' "
                               "height='10' fill='#ffffff' "
                               "fill-opacity='0.5'/></svg>",
                               4.0f);
    ASSERT_TRUE(icon);
    auto* tex = gui->add_child(std::make_unique<TextureRect>());
    tex->set_texture(std::make_shared<Texture2D>(std::move(*icon)));
    tex->set_position(Vec2(300, 200));
    gui->update_layout();
    Image img = render(Color::hex("000000"));
    save(img, "ui_clip_layers");
    EXPECT_TRUE(near(img, Vec2(190, 110), Color::hex("ff0000")));
    EXPECT_TRUE(near(img, Vec2(190, 130), Color::hex("000000"))); // clipped away
    EXPECT_TRUE(near(img, Vec2(120, 110), Color::hex("00ff00"))); // layer 5 over layer 0
    // White at half opacity over black gives 0.5, or 80 in hex. Applying the alpha twice would
    // give 0.25 and fail.
    EXPECT_TRUE(near(img, Vec2(320, 220), Color::hex("808080"), 0.03f));
    // A lower bound, since the renderer is shared with the suite's other tests and may hold more.
    EXPECT_GE(_renderer->texture_count(), 1u);
}

TEST_F(CanvasScreenshotTest, InterfaceDrawsOverTheWorldAndShowsAnOffscreenViewport) {
    // The 3D world: a red wall on blue; beside it a viewport (the wardrobe preview) with its own green wall
    // on a transparent background, shown by a viewport container.
    Node* world = tree.root()->add_child(std::make_unique<Node>());
    kit::add_environment(*world, Color::hex("2040a0"));
    kit::add_camera(*world, Vec3(0, 0, 3), Vec3(0, 0, 0));
    kit::add_mesh(*world, kit::wall_mesh(0.6f, 0.6f), kit::material(Color::hex("e02020")));
    auto* holder = gui->add_child(std::make_unique<ViewportContainer>());
    holder->set_position(Vec2(400, 100));
    holder->set_size(Vec2(200, 120));
    auto* viewport = holder->add_child(std::make_unique<Viewport3D>());
    viewport->set_transparent_background(true);
    kit::add_camera(*viewport, Vec3(0, 0, 3), Vec3(0, 0, 0));
    kit::add_mesh(*viewport, kit::wall_mesh(6.0f, 0.4f), kit::material(Color::hex("30c040")));
    holder->set_viewport(viewport);
    auto* badge = gui->add_child(std::make_unique<ColorRect>(Color{1, 1, 1, 0.5f}));
    badge->set_position(Vec2(10, 10));
    badge->set_size(Vec2(60, 40));

    Renderer renderer;
    // The lookup refers to the local renderer, while _renderer outlives this test, so it has to be
    // taken out before the function returns. Until then only non-fatal checks are used, because an
    // ASSERT would return early and leave a dangling reference behind.
    _renderer->set_viewport_texture_lookup(
        [&](const Viewport3D* v) { return renderer.viewport_texture(*v); });
    CanvasDrawList list;
    gui->draw(list); // lays out first, so the viewport takes the container's size
    EXPECT_EQ(viewport->size(), Vec2i(200, 120));
    // Comes after the layout, so that the viewport is rendered at its final size, and before the
    // canvas, so that the interface lands on top of the world.
    renderer.draw_frame(*tree.root(), Vec2i(W, H));
    _renderer->draw(list, gui->size(), Vec2i(W, H));
    Image img = read_default_framebuffer(Vec2i(W, H));
    _renderer->set_viewport_texture_lookup(nullptr);
    save(img, "ui_over_world");

    EXPECT_TRUE(near(img, Vec2(W / 2, H / 2), Color::hex("e02020"), 0.05f)); // the world's wall, no UI there
    EXPECT_TRUE(near(img, Vec2(300, 20), Color::hex("2040a0"), 0.05f));      // the world's background
    // Half-transparent white over the blue background.
    Color bg = Color::hex("2040a0");
    // Each channel ends halfway to 1: red 20 hex is 0.125 and becomes 0.563.
    EXPECT_TRUE(near(img, Vec2(40, 30), Color{(bg.r + 1) / 2, (bg.g + 1) / 2, (bg.b + 1) / 2, 1}, 0.05f));
    // The viewport's wall across the container's middle; its clear background lets the world through.
    EXPECT_TRUE(near(img, Vec2(500, 160), Color::hex("30c040"), 0.05f));
    EXPECT_TRUE(near(img, Vec2(500, 105), Color::hex("2040a0"), 0.05f));
}

TEST_F(CanvasScreenshotTest, PlainLookOfTheOtherWidgets) {
    LineEdit::set_text_input_hook(nullptr);
    auto* column = gui->add_child(std::make_unique<VBoxContainer>());
    column->set_position(Vec2(20, 20));
    column->set_custom_minimum_size(Vec2(300, 0));
    column->set_separation(10);
    auto* rich = column->add_child(std::make_unique<RichTextLabel>(
        "[b]Fett[/b] und [i]schräg[/i], [color=#ffcf3a]gold[/color] und [font_size=26]groß[/font_size] " +
        RichTextLabel::escape("[b]Spieler[/b]")));
    rich->set_fit_content(true);
    // The widgets from here to the line edit have no pixel checks of their own; they are drawn for
    // the saved picture.
    auto* check = column->add_child(std::make_unique<CheckBox>("Musik"));
    check->set_pressed_no_signal(true);
    column->add_child(std::make_unique<CheckButton>("Vollbild"));
    auto* option = column->add_child(std::make_unique<OptionButton>());
    option->add_item("Mittel");
    auto* bar = column->add_child(std::make_unique<ProgressBar>());
    bar->set_value(65);
    bar->set_show_percentage(true);
    auto* edit = column->add_child(std::make_unique<LineEdit>());
    edit->set_placeholder("Dein Name");
    auto round = std::make_shared<StyleBoxFlat>();
    round->bg_color = Color::hex("c9924a");
    round->set_corner_radius_all(20);
    round->set_border_width_all(3);
    round->border_color = Color::hex("2b1a14");
    round->shadow_size = 8;
    round->shadow_offset = Vec2(4, 6);
    round->shadow_color = Color{0, 0, 0, 0.5f};
    auto* panel = gui->add_child(std::make_unique<Panel>());
    panel->add_theme_stylebox_override("panel", round);
    panel->set_position(Vec2(380, 40));
    panel->set_size(Vec2(200, 120));
    gui->update_layout();
    Image img = render(Color::hex("303030"));
    save(img, "ui_widgets_plain");
    EXPECT_TRUE(near(img, Vec2(480, 100), Color::hex("c9924a")));
    // The corner's arc has its centre at (400, 60) and a radius of 20; this pixel is about 27 away
    // from it.
    EXPECT_TRUE(near(img, Vec2(381, 41), Color::hex("303030"), 0.08f));   // the rounded corner is cut away
    EXPECT_TRUE(near(img, Vec2(480, 41.5f), Color::hex("2b1a14"), 0.1f)); // the border
    Color shadow = img.get_pixel(480, 164);
    // The background's 30 hex is 0.19 and half-black over it gives 0.09, so 0.15 tells the two
    // apart. Row 164 is 4 below the box, within the shadow's downward offset of 6.
    EXPECT_LT(shadow.r, 0.15f); // the shadow below the box darkens the background
    // The gold word of the rich text is drawn in gold somewhere on its first line.
    int gold = 0;
    Rect2 rr = rich->global_rect();
    for (int y = int(rr.position.y); y < int(rr.end().y); ++y)
        for (int x = int(rr.position.x); x < int(rr.end().x); ++x) {
            Color c = img.get_pixel(x, y);
            // The gold is 1.0, 0.81 and 0.23 in red, green and blue; white or grey text cannot
            // pass, as its blue equals its red.
            if (c.r > 0.9f && c.g > 0.7f && c.b < 0.35f) ++gold;
        }
    EXPECT_GT(gold, 20);
}
