/*
 * Sends mouse wheel events through an interface to the game's unhandled input handler, and checks
 * that they zoom the camera of a played match but are neither taken nor acted on for the demo
 * match.
 */
#include "screens/game_input.h"

#include <gtest/gtest.h>

#include "game/camera_rig.h"
#include "game/match_world.h"
#include "platform/ui/gui.h"

namespace {

// A played match under an interface whose unhandled stage is the game's, as the main loop sets it up.
struct PlayedMatch : MatchWorld {
    // The base gets an empty config and false; build receives the real config only once the
    // interface and its handler are in the tree.
    explicit PlayedMatch(MatchConfig cfg) : MatchWorld(MatchConfig{}, false) {
        gui = tree.root()->add_child(std::make_unique<plat::Gui>());
        gui->add_unhandled_input_handler([](const plat::InputEvent& e) { return GameInput::handle(e); });
        build(std::move(cfg));
    }
    bool wheel(float dy) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::MOUSE_WHEEL;
        e.position = plat::Vec2(640.0f, 360.0f);
        e.delta = plat::Vec2(0.0f, dy);
        return gui->push_input(e);
    }
    plat::Gui* gui = nullptr;
};

TEST(GameInput, TheWheelOverAPlayedMatchZoomsItsCamera) {
    PlayedMatch w(MatchWorld::config("meadow"));
    ASSERT_TRUE(w.match->camera);
    const float start = w.match->camera->zoom;
    EXPECT_TRUE(w.wheel(1.0f));
    EXPECT_FLOAT_EQ(w.match->camera->zoom, start - CameraRig::ZOOM_STEP);
    EXPECT_TRUE(w.wheel(-1.0f));
    // One step down and then two up end one step above the starting zoom.
    EXPECT_TRUE(w.wheel(-1.0f));
    EXPECT_FLOAT_EQ(w.match->camera->zoom, start + CameraRig::ZOOM_STEP);
}

TEST(GameInput, TheDemoBehindTheTitleScreenKeepsItsCamera) {
    PlayedMatch demo(MatchConfig::demo_config());
    ASSERT_TRUE(demo.match->camera);
    const float start = demo.match->camera->zoom;
    EXPECT_FALSE(demo.wheel(1.0f));
    // Compared exactly, as the zoom must not be touched at all.
    EXPECT_EQ(demo.match->camera->zoom, start);
}

} // namespace
