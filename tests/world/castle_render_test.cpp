/*
 * Renders one catalogue castle offscreen and judges it by the shader error text and one pixel. The
 * level is built and dressed first, then environment, light and camera join the same tree, one
 * frame step runs, and only then does the renderer draw. The window has to stay open throughout,
 * since it holds the OpenGL context.
 */
#include "level_fixture.h"

#include "platform/os/window.h"
#include "platform/render/renderer.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/environment.h"
#include "platform/scene/world_environment.h"
#include "world/rune_forge.h"
#include "world/stockpile.h"

#include <gtest/gtest.h>

using namespace plat;

// Draws the first castle of the meadow with its gate, racks and fixtures into a picture a person can look
// at; every part must draw with the shaders it asks for.
TEST(CastleRender, MeadowCastleWithItsStructures) {
    WindowSettings settings;
    settings.backend = DisplayBackend::OFFSCREEN;
    settings.size = Vec2i(960, 540);
    settings.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::open(settings, &error);
    // A machine that cannot give such a context skips the test instead of failing it.
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 core context: " << error;

    LevelFixture f;
    Level* level = f.build_catalog("meadow");
    level->stockpiles[0]->refresh(7, 4);
    level->forges[0]->set_rune(Defs::Rune::FROST);
    Node& root = *f.tree.root();
    auto env = std::make_shared<Environment>();
    env->background_color = Color::hex("202830");
    env->ambient_color = Color::hex("c9d2ea");
    env->ambient_energy = 0.45f;
    root.add_child(std::make_unique<WorldEnvironment>(env));
    auto* light = root.add_child(std::make_unique<DirectionalLight3D>());
    light->set_rotation(Vec3(deg_to_rad(-58.0f), deg_to_rad(-32.0f), 0.0f));
    light->set_shadow_enabled(true);
    const CellRect& r = level->map->castle_rect[0];
    Vec3 centre((float(r.position.x) + float(r.size.x) * 0.5f) * Defs::TILE, 0.0f,
                (float(r.position.y) + float(r.size.y) * 0.5f) * Defs::TILE);
    auto* camera = root.add_child(std::make_unique<Camera3D>());
    // The gate direction is a sign along x, so the camera stands 26 m out on the gate's side
    // whichever way the castle faces.
    const float out = float(level->map->gate_dir[0]);
    camera->set_position(centre + Vec3(out * 26.0f, 20.0f, 14.0f));
    camera->look_at(centre);
    camera->set_fov(50.0f);
    camera->set_far(500.0f);
    camera->make_current();
    f.tree.step_frame(0.5);

    Renderer renderer;
    renderer.draw_frame(root, settings.size);
    Image image = renderer.screenshot();
    EXPECT_TRUE(image.save_png(std::string(QV_ARTIFACT_DIR) + "/castle_meadow.png"));
    EXPECT_EQ(renderer.last_shader_error(), "");
    // Pixel (480, 270) is the middle of the 960 x 540 picture, where the camera aims. Finding the
    // background colour there would mean that nothing was drawn over it.
    EXPECT_NE(image.get_pixel(480, 270).to_hex(), Color::hex("202830").to_hex());
}
