/*
 * Sends a built figure through glTF encoding and import in memory, draws the imported one
 * offscreen in two poses, and reads single pixels to see where the body is. World points are
 * projected through the scene's camera to find the pixels, so the checks are written in the
 * figure's own coordinates. The camera does not move between the two pictures, which lets one
 * projection serve both.
 */
#include <gtest/gtest.h>

#include "fixture_figure.h"
#include "platform/render/offscreen_fixture.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_kit.h"
#include "platform/scene/gltf_export.h"
#include "platform/scene/gltf_import.h"

using namespace plat;

namespace {

constexpr int SIZE = 256;
// Body and background differ by about 0.59 in red and 0.40 in blue but only 0.07 in green, so red
// and blue tell them apart under the 0.08 tolerance used below.
const Color BACKGROUND = Color::hex("3a6ea5");
const Color BODY = Color::hex("d08040");

class SkinnedRenderTest : public OffscreenTest {};

} // namespace

// The imported fixture figure, painted with an ink outline, drawn at rest and with the arm raised by its
// clip: the arm's pixels move, the chest stays.
TEST_F(SkinnedRenderTest, TheImportedFigureShowsItsPose) {
    fixture::Figure f = fixture::make_figure();
    auto bytes = GltfExport::encode(*f.root, true);
    ASSERT_TRUE(bytes);
    std::string err;
    std::unique_ptr<Node3D> figure = GltfImport::load_from_memory(*bytes, ".", "figure", &err);
    ASSERT_TRUE(figure) << err;

    Node root;
    kit::add_environment(root, BACKGROUND);
    Camera3D* camera = kit::add_camera(root, Vec3(0, 1.3f, 4), Vec3(0, 1.3f, 0));
    // The tree takes ownership of the figure here, and placed, body and player only point into it.
    Node3D* placed = root.add_child(std::move(figure));
    auto* body = dynamic_cast<SkinnedMeshInstance3D*>(placed->find_child("Body"));
    auto* player = dynamic_cast<AnimationPlayer*>(placed->find_child("AnimationPlayer"));
    ASSERT_TRUE(body && player);
    auto paint = kit::material(BODY);
    auto ink = kit::material(Color{0, 0, 0, 1});
    // The outline is a second, slightly larger hull. With its front faces culled only the far side
    // is drawn, which the painted body covers except for a rim around the silhouette.
    ink->cull = Material::Cull::FRONT;
    ink->grow = 0.02f;
    paint->next_pass = ink;
    body->set_material_override(paint);

    Renderer renderer;
    auto draw = [&](const char* name) {
        renderer.draw_frame(root, Vec2i(SIZE, SIZE));
        Image image = renderer.screenshot();
        save_artifact(image, name);
        return image;
    };
    auto at = [&](const Image& image, Vec3 p) {
        // Projected positions are in the camera's screen units and are scaled to image pixels.
        // With a screen 512 wide the factor would be 0.5. One factor serves both axes because the
        // image is square.
        Vec2 s = camera->unproject_position(p) * (float(SIZE) / camera->screen_size().x);
        return image.get_pixel(int(s.x), int(s.y));
    };
    // Alpha is ignored, and 0.08 is about 20 steps of an 8-bit channel.
    auto is = [](Color c, Color want) {
        return std::abs(c.r - want.r) < 0.08f && std::abs(c.g - want.g) < 0.08f &&
               std::abs(c.b - want.b) < 0.08f;
    };

    Image rest = draw("anim_figure_rest");
    player->play("Wave", 0.0f);
    player->seek(0.5f, true); // the arm straight up, the hips 0.1 higher
    Image raised = draw("anim_figure_raised");

    // Raised by 0.1 with the hips, the shoulder is at y 1.7, so the second point lies 0.35 up the
    // raised arm. The chest point is chosen to stay on the body despite that rise.
    const Vec3 arm_at_rest(0.62f, 1.56f, 0.1f), arm_raised(0.3f, 2.05f, 0.1f), chest(0, 1.5f, 0.15f);
    EXPECT_TRUE(is(at(rest, arm_at_rest), BODY)) << at(rest, arm_at_rest).to_hex();
    // Each arm point is checked in both pictures, so an arm drawn in both places would fail as
    // well.
    EXPECT_TRUE(is(at(rest, arm_raised), BACKGROUND)) << at(rest, arm_raised).to_hex();
    EXPECT_TRUE(is(at(raised, arm_at_rest), BACKGROUND)) << at(raised, arm_at_rest).to_hex();
    EXPECT_TRUE(is(at(raised, arm_raised), BODY)) << at(raised, arm_raised).to_hex();
    EXPECT_TRUE(is(at(rest, chest), BODY) && is(at(raised, chest), BODY));
    // The outline hull follows the skin too: ink stays around the body's edge in both poses.
    int ink_rest = 0, ink_raised = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            ink_rest += is(rest.get_pixel(x, y), Color{0, 0, 0, 1});
            ink_raised += is(raised.get_pixel(x, y), Color{0, 0, 0, 1});
        }
    // A loose lower bound, so the test does not depend on the exact number of edge pixels.
    EXPECT_GT(ink_rest, 50);
    EXPECT_GT(ink_raised, 50);
    // The raised arm's outline lies where the arm went, not where it was.
    EXPECT_TRUE(is(at(raised, Vec3(0.3f, 2.155f, 0.1f)), Color{0, 0, 0, 1}) ||
                is(at(raised, Vec3(0.3f, 2.16f, 0.1f)), Color{0, 0, 0, 1}) ||
                is(at(raised, Vec3(0.3f, 2.165f, 0.1f)), Color{0, 0, 0, 1}));
}
