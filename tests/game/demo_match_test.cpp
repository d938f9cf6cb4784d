#include "game/camera_rig.h"
#include "match_world.h"
#include "objective/egg.h"
#include "platform/core/rng.h"
#include "platform/os/window.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The title screen's demo match: its configuration, built and run as the title screen does.
struct DemoWorld : MatchWorld {
    explicit DemoWorld(uint64_t seed) : MatchWorld(MatchConfig{}, false) {
        plat::Rng::global().set_seed(seed);
        MatchConfig c = MatchConfig::demo_config();
        c.seed = seed;
        build(c);
    }
    // Ticks and frames as the main loop runs them, for the given seconds.
    void run(float seconds) {
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            tree.step_tick();
            tree.step_frame(1.0 / 60.0);
        }
    }
};

} // namespace

TEST(DemoMatch, ItsEggsGainEnergyTwoAndAHalfTimesAsFast) {
    auto gain = [](MatchConfig c) {
        MatchWorld w(c);
        w.idle_bots();
        w.play();
        Egg* e = w.match->eggs.at(0);
        e->energy = 10.0f;
        w.step(600);
        return e->energy - 10.0f;
    };
    MatchConfig demo = MatchConfig::demo_config();
    MatchConfig plain = MatchWorld::config(demo.map_id, 2);
    plain.start_energy = demo.start_energy;
    float fast = gain(demo), slow = gain(plain);
    ASSERT_GT(slow, 0.0f);
    EXPECT_NEAR(fast / slow, 2.5f, 0.01f);
}

// Twenty seconds into the demo match, drawn offscreen into a picture a person can look at: the camera
// follows a fighter over the terrain near a castle.
TEST(DemoMatch, TwentySecondsInItDrawsTheFightersTheCastlesAndTheTerrain) {
    plat::WindowSettings settings;
    settings.backend = plat::DisplayBackend::OFFSCREEN;
    settings.size = plat::Vec2i(1280, 720);
    settings.vsync = false;
    std::string error;
    std::unique_ptr<plat::Window> window = plat::Window::open(settings, &error);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 core context: " << error;

    DemoWorld w(3);
    w.services.no_display = false; // drawn, so the figures animate as on a screen
    w.run(20.0f);
    Match* m = w.match;
    ASSERT_EQ(m->state, Match::State::PLAYING);
    // The camera comes to rest over what it watches; a watched fighter who has just respawned at its
    // castle, or a target picked just now, is reached within a few seconds.
    const plat::Node3D* watched = m->camera->demo_target();
    ASSERT_NE(watched, nullptr);
    for (int i = 0; i < 180 && plat::flat_dist(m->camera->focus, watched->global_position()) >= 6.0f; ++i) {
        w.run(1.0f / 60.0f);
        watched = m->camera->demo_target();
        ASSERT_NE(watched, nullptr);
    }
    EXPECT_LT(plat::flat_dist(m->camera->focus, watched->global_position()), 6.0f);
    plat::Renderer renderer;
    renderer.draw_frame(*w.tree.root(), settings.size);
    plat::Image image = renderer.screenshot();
    EXPECT_TRUE(image.save_png(std::string(QV_ARTIFACT_DIR) + "/demo_match.png"));
    EXPECT_EQ(renderer.last_shader_error(), "");
    EXPECT_NE(image.get_pixel(640, 360).to_hex(), plat::Color::hex("2a3a2e").to_hex())
        << "not the background";
}
