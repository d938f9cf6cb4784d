/*
 * Stages matches in chosen states, draws them into an offscreen window and saves one PNG per
 * state. The table in the test pairs a map, a window size and a touch setting with a stage
 * function; most stages start from busy() and then change what their picture is about. For each
 * entry the loop opens a window, builds a HudWorld, runs the stage and hands the result to
 * render(). The pictures are not compared with anything: the test fails only when a step such as
 * saving fails or a shader reports an error.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/camera_rig.h"
#include "game/team_state.h"
#include "game/tutorial.h"
#include "hud_world.h"
#include "objective/egg.h"
#include "platform/os/window.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/renderer.h"
#include "ui/hud/touch_controls.h"
#include "units/kits/class_kit.h"
#include "world/level.h"
#include "world/weapon_rack.h"

using namespace plat;

namespace {

// One picture to take. The name is also the file name, so two entries with the same name would
// overwrite each other; stage runs on a finished world still in its countdown.
struct Shot {
    const char* name;
    const char* map;
    Vec2i window;
    bool touch;
    std::function<void(HudWorld&)> stage;
};

// A few seconds into a match: fighters about, a hurt team mate, kills in the feed, a banner, some stock.
void busy(HudWorld& w) {
    w.play();
    w.seconds(2.0);
    Match& m = *w.match;
    m.teams[0]->score = 1;
    m.teams[0]->wood = 7;
    m.teams[0]->ore = 4;
    // Hurts everyone but the player, opponents included, so that partly filled health bars show
    // up.
    for (Unit* u : m.units)
        if (!u->is_player) u->hp = u->max_hp * 0.6f;
    // The kills are only announced as events; no unit dies, so the feed fills while the fighters
    // stay in the picture.
    m.events.emit(MatchEvents::Died{"Frieda", 0, "Brutus", 1});
    m.events.emit(MatchEvents::Died{"Hilde", 1, "Bodo", 0});
    // The false makes this a small message for the log, the true below a banner. Half a second
    // then lets both appear without running out.
    m.announce(Defs::t("Folgt mir!"), Color::hex("ffe27a"), false, -1);
    m.announce("Glutfeste stiehlt das Frostei!", Color::hex("ec6a2c"), true, -1);
    w.seconds(0.5);
}

// Draws the scene first and the interface over it, then reads the pixels back, so the order
// matters. The interface is laid out in its own units; the canvas scales from that size to the
// window's pixels.
Image render(HudWorld& w, Renderer& renderer, CanvasRenderer& canvas, Vec2i size) {
    renderer.draw_frame(*w.tree.root(), size);
    CanvasDrawList list;
    w.gui->draw(list);
    canvas.draw(list, w.gui->size(), size);
    return renderer.screenshot();
}

} // namespace

// The match display over a real match at a desktop and a phone shape, saved for a person to look at.
TEST(HudScreenshot, MatchScreens) {
    const std::vector<Shot> shots = {
        {"hud_two_teams", "meadow", {1280, 720}, false, busy},
        {"hud_three_teams", "trinity", {1280, 720}, false, busy},
        {"hud_three_teams_touch", "trinity", {1280, 720}, true, busy},
        {"hud_rune_menu", "meadow", {1280, 720}, false,
         [](HudWorld& w) {
             busy(w);
             // Replaces the 7 and 4 from busy(), and must come before the menu opens, since its
             // cards are built from the stock at that time.
             w.match->teams[0]->wood = 9;
             w.match->teams[0]->ore = 2;
             w.match->rune_menu_requested.emit();
             w.seconds(0.5);
         }},
        {"hud_scoreboard", "trinity", {1280, 720}, false,
         [](HudWorld& w) {
             busy(w);
             w.match->units[1]->kills = 3;
             w.match->units[2]->shards = 2;
             w.hud->tap_top_bar();
             w.seconds(0.2);
         }},
        {"hud_pause", "meadow", {1280, 720}, false,
         [](HudWorld& w) {
             busy(w);
             w.key(Key::ESCAPE);
             w.seconds(0.5);
         }},
        {"hud_results", "meadow", {1280, 720}, false,
         [](HudWorld& w) {
             busy(w);
             // Two and a half seconds leave room for the delayed end screen to appear and settle.
             w.end_by_clock();
             w.seconds(2.5);
         }},
        {"hud_phone_touch", "meadow", {1080, 2400}, true, busy},
        {"hud_respawn", "meadow", {1280, 720}, false,
         [](HudWorld& w) {
             busy(w);
             // Protection left from spawning would swallow the hit, so it is cleared first; the
             // damage is far beyond any health, and there is no attacker to credit.
             w.match->player->invuln = 0.0f;
             w.match->player->take_damage(10000.0f, nullptr);
             w.seconds(1.5);
         }},
        {"hud_tutorial_gear", "meadow", {1280, 720}, false,
         [](HudWorld& w) {
             busy(w);
             w.hud->tutorial()->index = 2;
             w.seconds(0.5);
         }},
        // The aim preview: a scout's faint lane at rest and a knight's fan while charging.
        {"aim_scout_lane", "meadow", {1280, 720}, false,
         [](HudWorld& w) {
             busy(w);
             w.match->player->set_class(Defs::Cls::MAGE, false);
             w.match->player->kit->net_charge(0.8f);
             w.screen->aim()->advance(0.0f);
         }},
        {"aim_knight_fan", "meadow", {1280, 720}, false,
         [](HudWorld& w) {
             busy(w);
             w.match->player->set_class(Defs::Cls::KNIGHT, false);
             // The charge is set by hand and no frame runs before the picture, so a tick cannot
             // change it. Advancing the aim by zero time makes it pick up the new class and
             // charge.
             w.match->player->kit->net_charge(0.7f);
             w.screen->aim()->advance(0.0f);
         }},
        {"hud_phone_results", "trinity", {1080, 2400}, true,
         [](HudWorld& w) {
             busy(w);
             w.end_by_clock();
             w.seconds(2.5);
         }},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        WindowSettings settings;
        settings.backend = DisplayBackend::OFFSCREEN;
        settings.size = s.window;
        settings.vsync = false;
        std::string error;
        // Opened before the renderer and the canvas, which need its context; destruction runs in
        // reverse, so they are gone before the window closes.
        std::unique_ptr<Window> window = Window::open(settings, &error);
        // Skipping leaves the whole test, not just this entry: a machine without such a context
        // takes no further pictures.
        if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 core context: " << error;
        Renderer renderer;
        CanvasRenderer canvas;
        ASSERT_TRUE(canvas.init(&error)) << error;
        Hud::Options o;
        o.touch = s.touch;
        // The interface size follows from the window's shape and need not equal its pixels,
        // notably for the 1080 x 2400 phone.
        Vec2 ui = Gui::size_for_window(s.window);
        HudWorld w(HudWorld::config(s.map), o, ui);
        // Switched before the stage runs its first frame, so the staged match plays with a display
        // throughout.
        w.services.no_display = false;
        s.stage(w);
        Image image = render(w, renderer, canvas, s.window);
        EXPECT_TRUE(image.save_png(std::string(QV_ARTIFACT_DIR) + "/" + s.name + ".png"));
        EXPECT_EQ(renderer.last_shader_error(), "");
    }
}
