/*
 * Draws the title screen and its pages at a range of window shapes and saves one PNG per page and
 * shape. One title world serves all pages of a shape, so each page opens over what the one before
 * left behind and the demo match runs on between pictures. A page is opened, given time to settle,
 * switched to another tab by a click if asked, and then drawn in two passes, scene first and
 * interface on top.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/image/image.h"
#include "platform/os/window.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/renderer.h"
#include "platform/scene/viewport_3d.h"
#include "title_world.h"
#include "ui/options_form.h"
#include "ui/pages/how_to_play_page.h"
#include "ui/pages/stats_page.h"

namespace {

struct Shape {
    const char* name;
    plat::Vec2i pixels;
};
constexpr Shape SHAPES[] = {
    {"1280x720", {1280, 720}},
    {"1920x1080", {1920, 1080}},
    {"720x1280", {720, 1280}},
    {"1080x2400", {1080, 2400}},
};

// Each screen of the front door, drawn offscreen over the running demo match and kept for a person to
// look at.
TEST(TitleScreenshots, TheHomeTheOptionsAndEveryPageAtEveryWindowShape) {
    // A chapter of 0 or more wins over `show`. With neither, the entry means the bare home, and a
    // page still open from the entry before is closed.
    struct Page {
        const char* name;
        TitleMenu::Show show;
        int tab = 0;      // of the options, the statistics or the lessons
        int chapter = -1; // a briefing
    };
    const Page pages[] = {
        {"home", nullptr},
        {"options", &TitleMenu::show_options},
        {"options_display", &TitleMenu::show_options, 1},
        {"options_controls", &TitleMenu::show_options, 2},
        {"options_permissions", &TitleMenu::show_options, 3},
        {"campaign", &TitleMenu::show_campaign},
        {"briefing", nullptr, 0, 0},
        {"skirmish", &TitleMenu::show_skirmish},
        {"lan", &TitleMenu::show_lan},
        {"howto", &TitleMenu::show_howto},
        {"howto_controls", &TitleMenu::show_howto, 1},
        {"howto_runes", &TitleMenu::show_howto, 7},
        {"stats", &TitleMenu::show_stats},
        {"stats_numbers", &TitleMenu::show_stats, 1},
        {"wardrobe", &TitleMenu::show_wardrobe},
    };
    for (const Shape& shape : SHAPES) {
        plat::WindowSettings settings;
        settings.backend = plat::DisplayBackend::OFFSCREEN;
        settings.size = shape.pixels;
        settings.vsync = false;
        std::string error;
        std::unique_ptr<plat::Window> window = plat::Window::open(settings, &error);
        // Skipping returns from the whole test, so the remaining shapes are not tried either.
        if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 core context: " << error;
        plat::Renderer renderer;
        plat::CanvasRenderer canvas;
        ASSERT_TRUE(canvas.init(&error)) << error;
        // The wardrobe's figure is drawn into a view of its own, which the interface shows.
        canvas.set_viewport_texture_lookup(
            [&](const plat::Viewport3D* v) { return renderer.viewport_texture(*v); });

        TitleWorld w(TitleMenu::Host{}, plat::Gui::size_for_window(shape.pixels));
        for (const Page& page : pages) {
            if (page.chapter >= 0)
                w.title()->show_chapter(page.chapter);
            else if (page.show)
                (w.title()->*page.show)();
            else if (w.title()->page())
                w.title()->close_page();
            // 72 frames at 60 per second. The tab buttons must be laid out before a click can be
            // aimed at them.
            w.run(1.2);
            if (page.tab > 0) {
                // A tab above 0 goes only with entries that also name a `show`, since a page has
                // to be open here.
                plat::Control* shown = w.title()->page();
                std::vector<plat::Button*> tabs;
                if (auto* form = shown->find_child_of_type<OptionsForm>()) tabs = form->tabs();
                if (auto* stats = shown->find_child_of_type<StatsPage>()) tabs = stats->tabs();
                if (auto* howto = shown->find_child_of_type<HowToPlayPage>()) tabs = howto->tabs();
                // If the page holds none of the three forms the list is empty and the test stops
                // here instead of indexing past the end. The runes lesson, tab 7, needs at least
                // eight tabs.
                ASSERT_LT(size_t(page.tab), tabs.size()) << page.name;
                w.click(TitleWorld::centre(tabs[size_t(page.tab)]));
                w.run(0.4);
            }
            // The interface has to be drawn after the scene and before the screenshot, or it would
            // be missing from the picture.
            renderer.draw_frame(*w.tree.root(), shape.pixels);
            plat::CanvasDrawList list;
            w.gui->draw(list);
            canvas.draw(list, w.gui->size(), shape.pixels);
            plat::Image image = renderer.screenshot();
            const std::string name = std::string("title_") + page.name + "_" + shape.name;
            EXPECT_TRUE(image.save_png(std::string(QV_ARTIFACT_DIR) + "/" + name + ".png")) << name;
            EXPECT_EQ(renderer.last_shader_error(), "");
        }
    }
}

} // namespace
