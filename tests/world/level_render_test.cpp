/*
 * Builds two catalogue levels, canyon and arena, lights each one, looks at it from above and
 * renders one frame offscreen at 640 by 360. Each frame is saved as a PNG in the artifact
 * directory and checked for shader errors and for terrain at its centre. One window, and with it
 * the OpenGL context, outlives both passes, while fixture, scene and renderer are built anew for
 * each level.
 */
#include "level_fixture.h"

#include "platform/os/window.h"
#include "platform/render/renderer.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/environment.h"
#include "platform/scene/world_environment.h"

#include <gtest/gtest.h>

using namespace plat;

// Draws a built level from above into a picture a person can look at; every face must draw with the
// shaders it asks for (the water's own included).
TEST(LevelRender, TerrainDrawsFromAbove) {
    WindowSettings settings;
    settings.backend = DisplayBackend::OFFSCREEN;
    settings.size = Vec2i(640, 360);
    settings.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::open(settings, &error);
    // A machine that cannot give an offscreen context skips the test instead of failing it.
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 core context: " << error;

    for (const char* id : {"canyon", "arena"}) {
        LevelFixture f;
        Level* level = f.build_catalog(id);
        Node& root = *f.tree.root();
        auto env = std::make_shared<Environment>();
        env->background_color = Color::hex("202830");
        env->ambient_color = Color::hex("ffffff");
        env->ambient_energy = 0.45f;
        root.add_child(std::make_unique<WorldEnvironment>(env));
        auto* light = root.add_child(std::make_unique<DirectionalLight3D>());
        light->set_basis(Basis::looking_at(safe_normalized(Vec3(-0.4f, -1.0f, -0.3f)), Vec3(0, 0, 1)));
        Vec2 size = level->map->world_size();
        Vec3 centre(size.x * 0.5f, 0.0f, size.y * 0.5f);
        auto* camera = root.add_child(std::make_unique<Camera3D>());
        // World sizes are in metres, two per cell, so for canyon, 134 by 72, the centre is (67, 0,
        // 36) and the camera stands at (67, 73.7, 75.6), above the map and south of its middle.
        camera->set_position(centre + Vec3(0.0f, size.x * 0.55f, size.y * 0.55f));
        camera->look_at(centre);
        camera->set_fov(55.0f);
        camera->set_far(1000.0f);
        camera->make_current();

        Renderer renderer;
        renderer.draw_frame(root, settings.size);
        Image image = renderer.screenshot();
        EXPECT_TRUE(image.save_png(std::string(QV_ARTIFACT_DIR) + "/level_" + id + ".png"));
        EXPECT_EQ(renderer.last_shader_error(), "") << id;
        // The middle of the picture is terrain, not background.
        EXPECT_NE(image.get_pixel(320, 180).to_hex(), Color::hex("202830").to_hex()) << id;
    }
}
