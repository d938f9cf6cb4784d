/*
 * Draws small worlds through the whole renderer and checks the pictures and the draw statistics. A
 * test builds a node tree with the scene kit, draws it at 256 by 256, and compares a few pixels
 * with colours worked out on the CPU by the helpers below, which repeat the renderer's blending in
 * linear light. World points are turned into pixels by the camera of the same tree, so probes
 * follow the view. The statistics belong to the latest frame, so they are read before the next
 * draw. The tests share one window and GL context, but each gets a new renderer.
 */
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "offscreen_fixture.h"
#include "platform/image/texture_2d.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "platform/scene/shader_material.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"
#include "platform/scene/viewport_3d.h"
#include "scene_kit.h"

using namespace plat;

namespace {

constexpr int SIZE = 256;

// Decodes an sRGB channel to linear light. Sums and mixes of light are right only on decoded
// values; the hex colours in the tests are all encoded.
float lin(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float srgb(float c) {
    // Clamped before encoding, so light above 1 ends at white, as it does in a picture: a linear
    // sum of 1.3 comes out as 1.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}
// Blends in linear light, as the renderer does: `over` at alpha a on top of `under`.
Color blend(Color over, float a, Color under) {
    // White at half opacity over black gives srgb(0.5), about 0.74, and not the 0.5 that mixing
    // the encoded values would give. That gap is far wider than the 0.02 tolerance of near_color,
    // so a renderer that blended encoded values would fail.
    auto mix = [&](float o, float u) { return srgb(lin(o) * a + lin(u) * (1.0f - a)); };
    return Color{mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 1.0f};
}
// What additive blending should leave: the light of both colours summed in full, with the alpha of
// either one ignored.
Color add(Color a, Color b) {
    return Color{srgb(lin(a.r) + lin(b.r)), srgb(lin(a.g) + lin(b.g)), srgb(lin(a.b) + lin(b.b)), 1.0f};
}
float luma(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class RendererTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only. Without this check a
        // Renderer would be made with no GL context behind it.
        if (IsSkipped()) return;
        renderer = std::make_unique<Renderer>();
    }
    // Freed after each test, while the suite's window still holds the context that its GL objects
    // belong to.
    void TearDown() override { renderer.reset(); }

    // Draws one frame, then takes the screenshot of it, in that order. The frame's statistics stay
    // readable from the renderer until the next call, and the picture is saved under the artifact
    // name even when later checks fail.
    Image draw(Node& root, const std::string& artifact) {
        renderer->draw_frame(root, Vec2i(SIZE, SIZE));
        Image image = renderer->screenshot();
        save_artifact(image, artifact);
        return image;
    }

    std::unique_ptr<Renderer> renderer;
};

const Color BACKGROUND = Color::hex("3a6ea5");
const Color RED = Color::hex("d83a2e");

} // namespace

TEST_F(RendererTest, ToonBoxWithOutlineOverBackground) {
    Node root;
    kit::add_environment(root, BACKGROUND);
    kit::add_light(root, Vec3(-0.3f, -0.5f, -1.0f));
    kit::add_camera(root, Vec3(0, 0, 4), Vec3(0, 0, 0), 40.0f);
    auto toon = kit::material(RED, Material::Shading::TOON);
    auto outline = kit::material(Color::hex("221820"));
    // With its front faces culled, the grown copy shows only its far sides. The box itself hides
    // those except where they stick out past its silhouette, and that rim is the outline.
    outline->cull = Material::Cull::FRONT;
    outline->grow = 0.08f;
    toon->next_pass = outline;
    kit::add_mesh(root, kit::box_mesh(), toon);

    Image image = draw(root, "toon_box_outline");
    EXPECT_TRUE(near_color(image, 4, 4, BACKGROUND, 0.005f));
    // The front face is fully lit: with no ambient light and a white light its colour is the albedo.
    EXPECT_TRUE(near_color(image, SIZE / 2, SIZE / 2, RED));
    // Walking from the left edge to the centre: background, then the dark ring, then the face.
    const int y = SIZE / 2;
    // -1 means not found yet. The face is looked for only once the ring has begun; if it is never
    // found, the difference below is negative and the width check fails.
    int ring_start = -1, face_start = -1;
    for (int x = 0; x < SIZE / 2; ++x) {
        Color c = image.get_pixel(x, y);
        if (ring_start < 0 && luma(c) < 0.15f) ring_start = x;
        if (ring_start >= 0 && face_start < 0 && near_color(image, x, y, RED)) face_start = x;
    }
    // 0 would mean that the left edge is already dark, -1 that there is no ring at all. Either way
    // the probe at ring_start + 1 would say nothing, so the test stops here.
    ASSERT_GT(ring_start, 0);
    EXPECT_GE(face_start - ring_start, 2) << "the outline ring is at least two pixels wide";
    EXPECT_TRUE(near_color(image, ring_start + 1, y, Color::hex("221820"), 0.03f));
    EXPECT_EQ(renderer->stats().draw_calls, 2);
    // The box's 12 triangles are drawn twice, once for the toon material and once for its next
    // pass. It still counts as one object.
    EXPECT_EQ(renderer->stats().primitives, 24);
    EXPECT_EQ(renderer->stats().objects, 1);
}

// A box's outside is what shows: its front faces run clockwise seen from outside, and the back faces
// (its inside, seen through the near face if culling were wrong) are culled.
TEST_F(RendererTest, BoxShowsItsOutsideFaces) {
    // In the order of the box's faces: 0 is seen from +X, 1 from -X, 2 from +Y, 4 from +Z and 5
    // from -Z. Opposite faces have complementary colours, so a box that shows its far side gives a
    // clearly wrong colour, such as yellow in place of blue from +Z.
    const Color faces[6] = {Color::hex("ff0000"), Color::hex("00ffff"), Color::hex("00ff00"),
                            Color::hex("ff00ff"), Color::hex("0000ff"), Color::hex("ffff00")};
    struct Case {
        Vec3 eye;
        int expected_face;
    };
    // The eye above is 0.01 off the axis. Looking straight down, the view would run along Y, which
    // leaves a camera with Y as its up direction no defined roll.
    const Case cases[] = {
        {{0, 0, 3}, 4}, {{0, 0, -3}, 5}, {{3, 0, 0}, 0}, {{-3, 0, 0}, 1}, {{0, 3, 0.01f}, 2}};
    for (const Case& c : cases) {
        Node root;
        kit::add_environment(root, Color{0, 0, 0, 1});
        auto m = kit::material(Color{1, 1, 1, 1});
        m->vertex_color = true;
        kit::add_mesh(root, kit::box_mesh(1.0f, faces), m);
        kit::add_camera(root, c.eye, Vec3(0, 0, 0));
        Image image = draw(root, "winding_box");
        EXPECT_TRUE(near_color(image, SIZE / 2, SIZE / 2, faces[c.expected_face]))
            << "seen from " << c.eye.x << " " << c.eye.y << " " << c.eye.z;
    }
    // From inside every face is seen from behind, so nothing is drawn.
    Node root;
    kit::add_environment(root, Color{0, 0, 0, 1});
    // The box is 4 wide with the eye at its centre, so the walls are 2 away on each side. Neither
    // a white wall nor one in a face colour could be mistaken for the black background.
    kit::add_mesh(root, kit::box_mesh(4.0f, faces), kit::material(Color{1, 1, 1, 1}));
    kit::add_camera(root, Vec3(0, 0, 0), Vec3(0, 0, -1), 90.0f);
    Image inside = draw(root, "winding_inside");
    EXPECT_TRUE(near_color(inside, SIZE / 2, SIZE / 2, Color{0, 0, 0, 1}));
}

TEST_F(RendererTest, TransparentQuadsBlendBackToFrontAndAdditiveAdds) {
    const Color grey = Color::hex("808080");
    Node root;
    kit::add_environment(root, grey);
    // At a distance of 5 with a 50 degree view, one unit is about 55 pixels. The quads at x = -1
    // and x = 1 then cover roughly 22 to 88 pixels from the middle, so probes 50 pixels out land
    // well inside them, and the middle column stays free.
    kit::add_camera(root, Vec3(0, 0, 5), Vec3(0, 0, 0), 50.0f);
    auto alpha = [](Color c, float a) {
        auto m = kit::material(Color{c.r, c.g, c.b, a});
        m->transparency = Material::Transparency::ALPHA;
        return m;
    };
    const Color blue = Color::hex("2040ff");
    // Left: red at half opacity behind blue at half opacity; added to the tree near one first, so the
    // renderer must sort them.
    kit::add_mesh(root, kit::wall_mesh(1.2f, 1.2f), alpha(blue, 0.5f), Vec3(-1.0f, 0, 0.5f));
    kit::add_mesh(root, kit::wall_mesh(1.2f, 1.2f), alpha(RED, 0.5f), Vec3(-1.0f, 0, 0));
    // Right: an additive green quad.
    auto additive = kit::material(Color::hex("00a000"));
    additive->transparency = Material::Transparency::ADDITIVE;
    kit::add_mesh(root, kit::wall_mesh(1.2f, 1.2f), additive, Vec3(1.0f, 0, 0));

    Image image = draw(root, "transparent_additive");
    // The inner blend is the far quad, laid down first. The order shows in the red channel: blue
    // over red gives about 0.52, red over blue would give about 0.67.
    const Color left = blend(blue, 0.5f, blend(RED, 0.5f, grey));
    EXPECT_TRUE(near_color(image, SIZE / 2 - 50, SIZE / 2, left));
    EXPECT_TRUE(near_color(image, SIZE / 2 + 50, SIZE / 2, add(Color::hex("00a000"), grey)));
    EXPECT_TRUE(near_color(image, SIZE / 2, 10, grey, 0.005f));
}

TEST_F(RendererTest, MultiMeshDrawsThousandInstancesInOneCall) {
    Node root;
    kit::add_environment(root, Color{0, 0, 0, 1});
    kit::add_camera(root, Vec3(0, 0, 30), Vec3(0, 0, 0), 60.0f);
    auto* multi = root.add_child(std::make_unique<MultiMeshInstance3D>());
    multi->set_mesh(kit::box_mesh(0.7f));
    auto m = kit::material(Color{1, 1, 1, 1});
    m->vertex_color = true;
    multi->set_material_override(m);
    multi->set_instance_count(1000);
    // The instances form a grid of 40 columns and 25 rows: i % 40 is the column and the integer
    // division i / 40 the row. Red grows with the column and green with the row, so each instance
    // has its own colour and a mix-up between instances shows.
    auto color_of = [](int i) { return Color{(i % 40) / 39.0f, (i / 40) / 24.0f, 0.5f, 1.0f}; };
    // The spacing is 0.8 and the boxes are 0.7 wide, which leaves gaps of 0.1. The centres reach
    // 15.6 to the sides and 9.6 up and down, inside the 17.3 that a 60 degree view sees to each
    // side at a distance of 30.
    auto centre_of = [](int i) { return Vec3((i % 40) - 19.5f, (i / 40) - 12.0f, 0.0f) * 0.8f; };
    for (int i = 0; i < 1000; ++i) {
        multi->set_instance_transform(i, Transform3D(Basis(), centre_of(i)));
        multi->set_instance_color(i, color_of(i));
    }
    Image image = draw(root, "multimesh_1000");
    EXPECT_EQ(renderer->stats().draw_calls, 1);
    // 1000 instances of 12 triangles: at this distance none may be culled.
    EXPECT_EQ(renderer->stats().primitives, 12000);
    Camera3D* camera = root.find_child_of_type<Camera3D>();
    auto check = [&](const Image& shot, std::initializer_list<int> instances) {
        for (int i : instances) {
            // The camera answers in units of its own screen size, which need not be that of the
            // picture, so the point is scaled to image pixels. One factor does for both axes
            // because the picture is square.
            Vec2 p = camera->unproject_position(centre_of(i)) * (float(SIZE) / camera->screen_size().x);
            EXPECT_TRUE(near_color(shot, int(p.x), int(p.y), color_of(i), 0.03f)) << "instance " << i;
        }
    };
    // 0, 39 and 999 are corners of the grid, where an error in transforms or in the order of
    // instances is largest; 420 and 517 lie inside it.
    check(image, {0, 39, 420, 999, 517});
    // Seen from close by, only the instances in view are drawn, still in one call.
    camera->set_position(Vec3(0, 0, 6));
    Image close = draw(root, "multimesh_1000_close");
    EXPECT_EQ(renderer->stats().draw_calls, 1);
    EXPECT_GT(renderer->stats().primitives, 0);
    // At a distance of 6 the view is about 6.9 units high, some nine rows and nine columns of
    // boxes, or roughly 1000 triangles. The bound of 3000 is 250 boxes: a loose cull passes,
    // drawing the whole grid does not.
    EXPECT_LT(renderer->stats().primitives, 3000);
    // These four stand around the middle of the grid; 499, for one, is column 19 of row 12,
    // centred at (-0.4, 0). After culling they must still have their own colours and places.
    check(close, {499, 500, 540, 459});
    // Instance 517 is centred at x = 14, out of sight from close by, so the camera goes back
    // before its change is looked for.
    camera->set_position(Vec3(0, 0, 30));
    // Changing one instance shows on the next frame.
    multi->set_instance_color(517, Color{1, 1, 1, 1});
    Image again = draw(root, "multimesh_1000_changed");
    Vec2 p = camera->unproject_position(centre_of(517)) * (float(SIZE) / camera->screen_size().x);
    EXPECT_TRUE(near_color(again, int(p.x), int(p.y), Color{1, 1, 1, 1}, 0.03f));
}

TEST_F(RendererTest, ShadowFallsOnGround) {
    Node root;
    const Color ground = Color::hex("c8c8c8");
    kit::add_environment(root, BACKGROUND, Color{1, 1, 1, 1}, 0.25f);
    // The light points straight down, so a shadow has the footprint of its box and lies directly
    // beneath it. That makes the shaded places easy to name in world coordinates.
    kit::add_light(root, Vec3(0.0f, -1.0f, 0.0f), true);
    kit::add_camera(root, Vec3(0, 6, 6), Vec3(0, 0, 0), 50.0f);
    kit::add_mesh(root, kit::ground_mesh(10.0f), kit::material(ground, Material::Shading::DIFFUSE));
    kit::add_mesh(root, kit::box_mesh(1.5f), kit::material(RED, Material::Shading::DIFFUSE),
                  Vec3(0, 1.5f, 0));
    Image image = draw(root, "shadow_ground");
    Camera3D* camera = root.find_child_of_type<Camera3D>();
    auto pixel = [&](Vec3 world) {
        Vec2 p = camera->unproject_position(world) * (float(SIZE) / camera->screen_size().x);
        return image.get_pixel(int(p.x), int(p.y));
    };
    // Straight under the box the ground gets the ambient light only; beside it also the sun.
    const Color lit = pixel(Vec3(2.5f, 0, 2.0f));
    // The box floats from y = 0.75 to 2.25 and covers z up to 0.75, so z = 0.6 is in its shadow.
    // The camera still sees that point under the box: at y = 0.75 the line of sight is at z =
    // 1.28, in front of the box. Towards z = 0 it would graze the lower edge.
    const Color shaded = pixel(Vec3(0.0f, 0, 0.6f));
    // Ambient 0.25 plus the sun's 1 gives a factor of 1.25 in linear light, and the shadow leaves
    // 0.25. For this grey of 0.78 that is about 0.87 lit and 0.42 shaded.
    EXPECT_NEAR(lit.r, srgb(lin(ground.r) * 1.25f), 0.02f);
    EXPECT_NEAR(shaded.r, srgb(lin(ground.r) * 0.25f), 0.03f);
    // The view itself needs two draws, the ground and the box, so a third can only come from the
    // shadow map.
    EXPECT_GT(renderer->stats().draw_calls, 2) << "the shadow pass draws too";
}

// A mesh with a shadow stand-in throws the stand-in's shadow and draws only the stand-in into the shadow
// map; in view it is the mesh that shows.
TEST_F(RendererTest, AShadowStandInIsDrawnIntoTheShadowMapInsteadOfTheMesh) {
    RenderStats counts[2];
    for (int with_stand_in = 0; with_stand_in < 2; ++with_stand_in) {
        Node root;
        const Color ground = Color::hex("c8c8c8");
        kit::add_environment(root, BACKGROUND, Color{1, 1, 1, 1}, 0.25f);
        kit::add_light(root, Vec3(0.0f, -1.0f, 0.0f), true);
        Camera3D* camera = kit::add_camera(root, Vec3(0, 6, 6), Vec3(0, 0, 0), 50.0f);
        kit::add_mesh(root, kit::ground_mesh(10.0f), kit::material(ground, Material::Shading::DIFFUSE));
        MeshInstance3D* box = kit::add_mesh(root, kit::box_mesh(1.5f),
                                            kit::material(RED, Material::Shading::DIFFUSE), Vec3(0, 1.5f, 0));
        if (with_stand_in) {
            // The box's footprint as one quad facing down, away from the light.
            SurfaceBuilder b;
            // Mesh coordinates are local to the node: y = 0 here is the box's centre height, 1.5
            // in the world. The corners at 0.75 match the footprint of the 1.5 wide box, so the
            // same ground point must be shaded in both runs.
            kit::add_quad(b, {-0.75f, 0, 0.75f}, {0.75f, 0, 0.75f}, {0.75f, 0, -0.75f}, {-0.75f, 0, -0.75f},
                          Color{1, 1, 1, 1});
            box->set_shadow_mesh(b.commit());
        }
        Image image = draw(root, with_stand_in ? "shadow_stand_in" : "shadow_own_mesh");
        counts[with_stand_in] = renderer->stats();
        Vec2 p = camera->unproject_position(Vec3(0.0f, 0, 0.6f)) * (float(SIZE) / camera->screen_size().x);
        EXPECT_NEAR(image.get_pixel(int(p.x), int(p.y)).r, srgb(lin(ground.r) * 0.25f), 0.03f)
            << "in the shadow, stand-in " << with_stand_in;
    }
    // The box's 12 triangles go and the quad's 2 come, so the count drops by exactly 10. Drawing
    // both meshes would raise it by 2 instead.
    EXPECT_EQ(counts[1].passes[RenderStats::SHADOW].primitives,
              counts[0].passes[RenderStats::SHADOW].primitives - 12 + 2);
    EXPECT_EQ(counts[1].passes[RenderStats::MAIN].primitives, counts[0].passes[RenderStats::MAIN].primitives);
}

// What stays put is drawn into a kept shadow map once; each frame only moving things are drawn into a
// copy of it. The picture is the one a world without fixed nodes gives, step by step: a moving box, a
// camera that moves a little, a fixed box that moves or leaves.
TEST_F(RendererTest, FixedCastersKeepTheirShadowWhileOnlyMovingThingsAreDrawnAgain) {
    // One world together with the nodes that the steps change. The pointers are not owners: the
    // nodes belong to the tree under root.
    struct Scene {
        Node root;
        Camera3D* camera = nullptr;
        MeshInstance3D* fixed_box = nullptr;
        MeshInstance3D* moving_box = nullptr;
    };
    const Color ground = Color::hex("c8c8c8");
    auto build = [&](Scene& scene, bool fixed) {
        kit::add_environment(scene.root, BACKGROUND, Color{1, 1, 1, 1}, 0.25f);
        kit::add_light(scene.root, Vec3(0.0f, -1.0f, 0.0f), true);
        scene.camera = kit::add_camera(scene.root, Vec3(0, 8, 8), Vec3(0, 0, 0), 50.0f);
        // The ground throws no shadow, so the triangles counted in the shadow pass are those of
        // the two boxes alone, 12 for each.
        kit::add_mesh(scene.root, kit::ground_mesh(12.0f), kit::material(ground, Material::Shading::DIFFUSE))
            ->set_cast_shadow(false);
        scene.fixed_box = kit::add_mesh(scene.root, kit::box_mesh(1.0f),
                                        kit::material(RED, Material::Shading::DIFFUSE), Vec3(-2.5f, 1.5f, 0));
        // The only difference between the two worlds, so any difference between their pictures
        // comes from the kept shadow map.
        scene.fixed_box->set_fixed(fixed);
        scene.moving_box = kit::add_mesh(scene.root, kit::box_mesh(1.0f),
                                         kit::material(RED, Material::Shading::DIFFUSE), Vec3(2.5f, 1.5f, 0));
    };
    Scene kept, plain;
    build(kept, true);
    build(plain, false);
    // Each world has its own renderer, so what one keeps from frame to frame is never disturbed by
    // drawing the other world.
    Renderer plain_renderer;

    // The steps run in order on the same two worlds, and each starts from what the one before
    // left, including what the renderer has kept. Adding, removing or swapping steps therefore
    // changes the triangle counts after them.
    struct Step {
        const char* name;
        std::function<void(Scene&)> change;
        Vec3 fixed_shadow;         // where the fixed box's shadow falls, or (0, -1, 0) for none
        Vec3 moving_shadow;        // where the moving box's shadow falls
        int kept_shadow_triangles; // drawn into the shadow maps of the world with a fixed box
        Vec3 moving_left = Vec3(0, -1, 0); // where the moving box's shadow fell and must be gone, if anywhere
    };
    // Lies below the ground, so it cannot be the place of a real shadow.
    const Vec3 NONE(0, -1, 0);
    // The counts are in boxes of 12 triangles. 12 is the moving box alone. 24 is both boxes: on
    // the frame where the fixed box is new or has moved, and on the frame after it, when it goes
    // into the kept map. Removing the fixed box destroys it, so no step after that may touch its
    // pointer.
    const Step steps[] = {
        // The fixed box goes into the frame map with the moving one, and into the kept map the frame after,
        // before the kept depths come back where the moving box was.
        {"first frame", [](Scene&) {}, Vec3(-2.5f, 0, 0), Vec3(2.5f, 0, 0), 24},
        {"the moving box moves", [](Scene& s) { s.moving_box->set_position(Vec3(2.0f, 1.5f, 1.5f)); },
         Vec3(-2.5f, 0, 0), Vec3(2.0f, 0, 1.5f), 24},
        {"the camera moves a little", [](Scene& s) { s.camera->set_position(Vec3(0.3f, 8, 8)); },
         Vec3(-2.5f, 0, 0), Vec3(2.0f, 0, 1.5f), 12},
        {"the fixed box moves", [](Scene& s) { s.fixed_box->set_position(Vec3(-2.0f, 1.5f, -1.5f)); },
         Vec3(-2.0f, 0, -1.5f), Vec3(2.0f, 0, 1.5f), 24},
        // Where a moving thing's shadow was, the fixed things' shadow comes back.
        {"the moving box passes over the fixed box",
         [](Scene& s) { s.moving_box->set_position(Vec3(-2.0f, 3.5f, -1.5f)); }, Vec3(-2.0f, 0, -1.5f),
         Vec3(-2.0f, 0, -1.5f), 24},
        {"the moving box moves on", [](Scene& s) { s.moving_box->set_position(Vec3(2.0f, 1.5f, 1.5f)); },
         Vec3(-2.0f, 0, -1.5f), Vec3(2.0f, 0, 1.5f), 12},
        {"the fixed box leaves", [](Scene& s) { s.root.remove_child(s.fixed_box); }, NONE,
         Vec3(2.0f, 0, 1.5f), 12},
        {"the moving box goes far back", [](Scene& s) { s.moving_box->set_position(Vec3(-1.0f, 1.5f, -3.0f)); },
         NONE, Vec3(-1.0f, 0, -3.0f), 12, Vec3(2.0f, 0, 1.5f)},
    };
    // Starts as NONE because no shadow has been left behind before the first frame.
    Vec3 last_fixed_shadow = NONE;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(kept);
        step.change(plain);
        Image image = draw(kept.root, std::string("kept_shadow_") + step.name);
        const RenderStats stats = renderer->stats();
        plain_renderer.draw_frame(plain.root, Vec2i(SIZE, SIZE));
        const Image expected = plain_renderer.screenshot();
        // std::equal reads as many bytes from the second picture as the first one has, so a
        // different width ends the test before that. The comparison allows no tolerance: the kept
        // map must give the very same picture.
        ASSERT_EQ(image.width(), expected.width());
        EXPECT_TRUE(std::equal(image.data(), image.data() + image.data_size(), expected.data()))
            << "the picture differs from the one without fixed nodes";
        EXPECT_EQ(stats.passes[RenderStats::SHADOW].primitives, step.kept_shadow_triangles);

        auto red_at = [&](Vec3 world) {
            Vec2 p = kept.camera->unproject_position(world) * (float(SIZE) / kept.camera->screen_size().x);
            return image.get_pixel(int(p.x), int(p.y)).r;
        };
        // About 0.42 in the shadow and 0.87 in the sun, so the two tolerances cannot overlap.
        const float shaded = srgb(lin(ground.r) * 0.25f), lit = srgb(lin(ground.r) * 1.25f);
        EXPECT_NEAR(red_at(step.moving_shadow), shaded, 0.03f) << "under the moving box";
        if (step.fixed_shadow != NONE) {
            EXPECT_NEAR(red_at(step.fixed_shadow), shaded, 0.03f) << "under the fixed box";
        }
        // Runs only on the steps where the fixed box has just moved or left. A shadow still there
        // would mean that the kept map was not drawn anew.
        if (last_fixed_shadow != NONE && last_fixed_shadow != step.fixed_shadow) {
            EXPECT_NEAR(red_at(last_fixed_shadow), lit, 0.02f) << "where the fixed box stood";
        }
        last_fixed_shadow = step.fixed_shadow;
        // The kept depths come back where the moving things were: no shadow stays behind.
        if (step.moving_left != NONE) {
            EXPECT_NEAR(red_at(step.moving_left), lit, 0.02f) << "where the moving box stood";
        }
    }
}

TEST_F(RendererTest, ToneMappingOfHdrGlow) {
    const Color base = Color::hex("ff8033");
    struct Case {
        Environment::ToneMap map;
        float energy, exposure, white, saturation;
        const char* name;
    };
    // The first filmic case is the reference: each of the two after it changes one value, the
    // exposure or the saturation. The results are read by index below, so the order of the cases
    // matters.
    const Case cases[] = {
        {Environment::ToneMap::LINEAR, 2.0f, 1.0f, 1.0f, 1.0f, "linear"},
        {Environment::ToneMap::FILMIC, 2.0f, 1.0f, 6.0f, 1.0f, "filmic"},
        {Environment::ToneMap::FILMIC, 2.0f, 2.0f, 6.0f, 1.0f, "filmic_exposed"},
        {Environment::ToneMap::FILMIC, 2.0f, 1.0f, 6.0f, 0.0f, "filmic_grey"},
    };
    std::vector<Color> seen;
    for (const Case& c : cases) {
        Node root;
        auto env = kit::add_environment(root, Color{0, 0, 0, 1});
        env->tone_map = c.map;
        env->exposure = c.exposure;
        env->white = c.white;
        env->saturation = c.saturation;
        kit::add_camera(root, Vec3(0, 0, 3), Vec3(0, 0, 0));
        // The albedo itself goes above 1: at energy 2 the base colour becomes about (2, 1.004,
        // 0.4). Red and green are then both past white, which is why the linear case expects
        // exactly 1 for them.
        kit::add_mesh(root, kit::wall_mesh(3, 3),
                      kit::material(Color{base.r * c.energy, base.g * c.energy, base.b * c.energy, 1.0f}));
        seen.push_back(draw(root, std::string("tonemap_") + c.name).get_pixel(SIZE / 2, SIZE / 2));
    }
    // Linear clips the bright channels.
    EXPECT_EQ(seen[0].r, 1.0f);
    EXPECT_EQ(seen[0].g, 1.0f);
    // Filmic keeps them apart and below white, in their order.
    EXPECT_LT(seen[1].r, 0.99f);
    // The gaps of 0.05 show that the curve keeps the hue of a bright orange, where clipping makes
    // red and green equal.
    EXPECT_GT(seen[1].r, seen[1].g + 0.05f);
    EXPECT_GT(seen[1].g, seen[1].b + 0.05f);
    // More exposure is brighter; no saturation is grey.
    EXPECT_GT(seen[2].r, seen[1].r);
    EXPECT_GT(seen[2].g, seen[1].g);
    EXPECT_NEAR(seen[3].r, seen[3].g, 0.01f);
    EXPECT_NEAR(seen[3].g, seen[3].b, 0.01f);
}

TEST_F(RendererTest, ViewportHasItsOwnWorldAndTransparentClear) {
    Node root;
    kit::add_environment(root, BACKGROUND);
    kit::add_camera(root, Vec3(0, 0, 3), Vec3(0, 0, 0));
    kit::add_mesh(root, kit::wall_mesh(0.5f, 0.5f), kit::material(RED));
    auto* viewport = root.add_child(std::make_unique<Viewport3D>());
    // A size unlike the window's, and not square, shows that the viewport draws into a target of
    // its own.
    viewport->set_size(Vec2i(128, 64));
    viewport->set_transparent_background(true);
    const Color green = Color::hex("30c040");
    kit::add_camera(*viewport, Vec3(0, 0, 3), Vec3(0, 0, 0));
    // As wide as the main world's quad would have to be to reach pixel 20 of the main picture. If
    // the two worlds leaked into each other, green would show there.
    kit::add_mesh(*viewport, kit::wall_mesh(3.0f, 0.5f), kit::material(green));

    Image main = draw(root, "viewport_main");
    // The viewport hangs in the tree, so drawing the main frame has already drawn it. Its picture
    // is fetched afterwards, without a second draw.
    Image inner = renderer->viewport_image(*viewport);
    save_artifact(inner, "viewport_inner");
    ASSERT_EQ(inner.width(), 128);
    ASSERT_EQ(inner.height(), 64);
    EXPECT_TRUE(near_color(inner, 64, 32, green));
    // Nothing covers the corner, so the clear must leave alpha 0 as well as black; an opaque clear
    // would fail on alpha alone.
    EXPECT_TRUE(near_color(inner, 2, 2, Color{0, 0, 0, 0}, 0.005f));
    // The main world shows its own quad and not the viewport's wide one.
    EXPECT_TRUE(near_color(main, SIZE / 2, SIZE / 2, RED));
    EXPECT_TRUE(near_color(main, 20, SIZE / 2, BACKGROUND));
    // The renderer's stats cover the main world only, the viewport has its own, and frame_stats
    // adds them up: 1 + 1 = 2.
    EXPECT_EQ(renderer->stats().draw_calls, 1);
    EXPECT_EQ(renderer->frame_stats().draw_calls, 2);
    EXPECT_EQ(viewport->stats().draw_calls, 1);
}

TEST_F(RendererTest, ObjectsOutsideTheViewAreCulled) {
    Node root;
    kit::add_camera(root, Vec3(0, 0, 3), Vec3(0, 0, 0));
    auto mat = kit::material(RED);
    kit::add_mesh(root, kit::box_mesh(), mat, Vec3(0, 0, 0));
    kit::add_mesh(root, kit::box_mesh(), mat, Vec3(0, 0, 10)); // behind the camera
    kit::add_mesh(root, kit::box_mesh(), mat, Vec3(40, 0, 0)); // far to the side
    draw(root, "culling");
    // Culled objects are counted neither as objects nor by their triangles: only the 12 of the box
    // at the origin are left. The tree has no environment, so the frame must also draw without
    // one.
    EXPECT_EQ(renderer->stats().objects, 1);
    EXPECT_EQ(renderer->stats().primitives, 12);
}

TEST_F(RendererTest, MeshUploadsLazilyAndAgainAfterAnEdit) {
    Node root;
    kit::add_environment(root, Color{0, 0, 0, 1});
    kit::add_camera(root, Vec3(0, 0, 3), Vec3(0, 0, 0));
    auto mesh = kit::wall_mesh(3, 3, Color::hex("ff0000"));
    auto m = kit::material(Color{1, 1, 1, 1});
    m->vertex_color = true;
    kit::add_mesh(root, mesh, m);
    // Building the mesh and putting it in the tree makes no GPU copy; the first draw does.
    EXPECT_EQ(mesh->gpu_slot().get(), nullptr);
    EXPECT_TRUE(near_color(draw(root, "mesh_edit_before"), SIZE / 2, SIZE / 2, Color::hex("ff0000")));
    EXPECT_NE(mesh->gpu_slot().get(), nullptr);

    // A copy on purpose: clear_surfaces empties the mesh, and the surface must outlive that to be
    // edited and added again.
    MeshSurface surface = mesh->surface(0);
    for (Color& c : surface.colors) c = Color::hex("0000ff");
    mesh->clear_surfaces();
    mesh->add_surface(surface);
    // Nothing tells the renderer about the edit. It has to notice by itself that its GPU copy is
    // out of date, or the old red would show.
    EXPECT_TRUE(near_color(draw(root, "mesh_edit_after"), SIZE / 2, SIZE / 2, Color::hex("0000ff")));
}

TEST_F(RendererTest, ShaderMaterialWithNamedAndPerNodeUniforms) {
    auto shader = std::make_shared<Shader>(R"(
uniform vec4 deep;
uniform vec4 shallow;
void fragment() {
    ALBEDO = mix(deep.rgb, shallow.rgb, COLOR.r);
    ALPHA = 1.0;
}
)");
    auto water = std::make_shared<ShaderMaterial>(shader);
    // This world has no light, so ALBEDO reaches the picture unchanged only because the material
    // is unshaded.
    water->shading = Material::Shading::UNSHADED;
    water->uniforms.set("deep", Color::hex("103060"));
    water->uniforms.set("shallow", Color::hex("60c0e0"));

    Node root;
    kit::add_environment(root, Color{0, 0, 0, 1});
    kit::add_camera(root, Vec3(0, 0, 3), Vec3(0, 0, 0));
    // Vertex colour red is a factor here, not a colour: 1 gives the shallow colour exactly.
    kit::add_mesh(root, kit::wall_mesh(1, 1, Color{1, 0, 0, 1}), water, Vec3(-0.6f, 0, 0));
    auto* other = kit::add_mesh(root, kit::wall_mesh(1, 1, Color{0, 0, 0, 1}), water, Vec3(0.6f, 0, 0));
    // Both quads share one material, and this value belongs to the one node. Its vertex red of 0
    // makes the mix give `deep` alone, so its picture is exactly the override.
    other->set_instance_uniform("deep", Color::hex("f0e020"));
    Image image = draw(root, "shader_material");
    EXPECT_TRUE(near_color(image, SIZE / 2 - 40, SIZE / 2, Color::hex("60c0e0")));
    EXPECT_TRUE(near_color(image, SIZE / 2 + 40, SIZE / 2, Color::hex("f0e020")));

    // Code that does not compile is reported and its objects are skipped.
    auto broken =
        std::make_shared<ShaderMaterial>(std::make_shared<Shader>("void fragment() { ALBEDO = nope; }"));
    kit::add_mesh(root, kit::wall_mesh(1, 1), broken, Vec3(0, 0, 1));
    Image after = draw(root, "shader_material_broken");
    // Drawing does not fail on the bad shader. The error is kept on the renderer, and the quads
    // with the good shader must still appear.
    EXPECT_NE(renderer->last_shader_error().find("fragment stage"), std::string::npos)
        << renderer->last_shader_error();
    EXPECT_TRUE(near_color(after, SIZE / 2 - 40, SIZE / 2, Color::hex("60c0e0")));
}

TEST_F(RendererTest, RenderSizeFollowsContentScaling) {
    struct Case {
        Vec2 base;
        float scale;
        Vec2i window, expected;
    };
    const Vec2 none(0.0f), low(1280, 720), medium(1600, 900);
    // The window is scaled by the larger of base / window on the two axes, but never up. For 2560
    // by 1080 with base 1280 by 720 the ratios are 0.5 and 0.667, so the size is 1707 by 720,
    // rounded. For 1080 by 1920 the larger ratio is 1.19, so the window's size stays. A zero base
    // leaves only render_scale to act.
    const Case cases[] = {
        {none, 1.0f, {1920, 1080}, {1920, 1080}},  {low, 1.0f, {1920, 1080}, {1280, 720}},
        {low, 1.0f, {2560, 1080}, {1707, 720}},    {low, 1.0f, {1080, 1920}, {1080, 1920}},
        {low, 1.0f, {1440, 2560}, {1280, 2276}},   {low, 1.0f, {640, 360}, {640, 360}},
        {none, 0.5f, {1920, 1080}, {960, 540}},    {medium, 1.0f, {1920, 1080}, {1600, 900}},
        {medium, 1.0f, {2560, 1080}, {2133, 900}}, {medium, 1.0f, {1280, 720}, {1280, 720}},
    };
    for (const Case& c : cases) {
        renderer->settings().base_size = c.base;
        renderer->settings().render_scale = c.scale;
        EXPECT_EQ(renderer->render_size(c.window), c.expected) << c.window.x << "x" << c.window.y;
    }
    // A smaller 3D picture is scaled up to the window when shown.
    renderer->settings().base_size = none;
    // The cases changed the live settings, so both values are set again here. The world is now
    // drawn at 128 by 128, while the screenshot must still have the window's 256.
    renderer->settings().render_scale = 0.5f;
    Node root;
    kit::add_environment(root, BACKGROUND);
    kit::add_camera(root, Vec3(0, 0, 3), Vec3(0, 0, 0));
    kit::add_mesh(root, kit::wall_mesh(1, 1), kit::material(RED));
    Image shown = draw(root, "content_scale_window");
    EXPECT_EQ(shown.width(), SIZE);
    EXPECT_TRUE(near_color(shown, SIZE / 2, SIZE / 2, RED));
    EXPECT_TRUE(near_color(shown, 3, 3, BACKGROUND));
}

TEST_F(RendererTest, SkinnedMeshFollowsItsBones) {
    Node root;
    kit::add_environment(root, Color{0, 0, 0, 1});
    Camera3D* camera = kit::add_camera(root, Vec3(0, 0, 4), Vec3(0, 0, 0));
    auto* skeleton = root.add_child(std::make_unique<Skeleton3D>());
    skeleton->add_bone("lower");
    int upper = skeleton->add_bone("upper");
    // Two stacked quads facing the camera: the lower one bound to the first bone, the upper to the second.
    SurfaceBuilder b;
    kit::add_quad(b, {-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, -1, 0}, {-0.5f, -1, 0}, RED);
    kit::add_quad(b, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}, {-0.5f, 0, 0}, RED);
    MeshSurface surface = b.surface();
    for (size_t v = 0; v < surface.positions.size(); ++v) {
        // add_quad makes two triangles of 6 vertices, so vertices 0 to 5 are the lower quad. The
        // joint numbers are positions in the skin's bind list below, 0 for "lower" and 1 for
        // "upper".
        surface.joints.push_back(glm::u16vec4(v < 6 ? 0 : 1, 0, 0, 0));
        surface.weights.push_back(Vec4(1, 0, 0, 0));
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(surface);
    auto skin = std::make_shared<Skin>();
    // Binds name their bones, which lets the second skeleton use the same skin: it has bones of
    // the same names.
    skin->binds = {{"lower", Transform3D()}, {"upper", Transform3D()}};
    auto* node = skeleton->add_child(std::make_unique<SkinnedMeshInstance3D>());
    node->set_mesh(mesh);
    node->set_skin(skin);
    node->set_material_override(kit::material(Color{1, 1, 1, 1}));
    // Moves the upper quad from x = -0.5..0.5 to 0.5..1.5, so its old and new places do not
    // overlap and can be probed apart.
    skeleton->set_bone_pose_position(upper, Vec3(1.0f, 0, 0));
    skeleton->update();
    // A second figure on the same mesh, posed the other way: each draws with its own joints.
    auto* twin = root.add_child(std::make_unique<Skeleton3D>());
    twin->add_bone("lower");
    twin->set_bone_pose_position(twin->add_bone("upper"), Vec3(-1.0f, 0, 0));
    twin->set_position(Vec3(0, -1.2f, 0));
    twin->update();
    auto* twin_node = twin->add_child(std::make_unique<SkinnedMeshInstance3D>());
    twin_node->set_mesh(mesh);
    twin_node->set_skin(skin);
    twin_node->set_material_override(node->material_override());
    // The unlit round must come first: the light is added to the same tree and stays there for the
    // rest of the test.
    for (bool cast : {false, true}) {
        // With a shadowed light the depth pass skins the same way.
        if (cast) kit::add_light(root, Vec3(0, -1, -1), true);
        Image image = draw(root, cast ? "skinned_lit" : "skinned");
        auto at = [&](Vec3 p) {
            Vec2 s = camera->unproject_position(p) * (float(SIZE) / camera->screen_size().x);
            return image.get_pixel(int(s.x), int(s.y));
        };
        // The figures are drawn in the material's white and not in the red of their vertices,
        // whose luma of 0.36 would fail this bound.
        EXPECT_GT(luma(at({1.0f, 0.5f, 0})), 0.5f) << "the upper half moved right";
        EXPECT_LT(luma(at({-0.2f, 0.5f, 0})), 0.05f) << "and left its old place";
        EXPECT_GT(luma(at({0.0f, -0.5f, 0})), 0.5f) << "the lower half stayed";
        EXPECT_GT(luma(at({-1.0f, -0.7f, 0})), 0.5f) << "the twin's upper half moved left";
        // The twin's upper quad would be here, at x = 0.5..1.5 and y = -1.2..-0.2, if it were
        // drawn with the first figure's joints.
        EXPECT_LT(luma(at({0.8f, -0.7f, 0})), 0.05f);
    }
    // A mesh edited after it was drawn is posed from its new vertices, with its new colours.
    MeshSurface blue = surface;
    for (Color& c : blue.colors) c = BACKGROUND;
    // Halving the heights puts the upper quad at y = 0..0.5, so 0.25 is inside it and 0.75, inside
    // the old one, must now be empty.
    for (Vec3& p : blue.positions) p.y *= 0.5f;
    mesh->clear_surfaces();
    mesh->add_surface(blue);
    auto coloured = kit::material(Color{1, 1, 1, 1});
    coloured->vertex_color = true;
    // Only the first figure gets the new material; the twin keeps the white one it was given
    // before.
    node->set_material_override(coloured);
    Image edited = draw(root, "skinned_edited");
    auto at = [&](Vec3 p) {
        Vec2 s = camera->unproject_position(p) * (float(SIZE) / camera->screen_size().x);
        return edited.get_pixel(int(s.x), int(s.y));
    };
    const Color moved = at({1.0f, 0.25f, 0});
    EXPECT_GT(moved.b, moved.r + 0.2f) << "the moved upper half has the new colour";
    EXPECT_LT(luma(at({1.0f, 0.75f, 0})), 0.05f) << "and the new, lower height";
}

TEST_F(RendererTest, SkinnedMeshFollowsItsWeightsAsEdited) {
    // A quad bound to one bone that moved 1 right; its weights change between drawings.
    Node root;
    kit::add_environment(root, Color{0, 0, 0, 1});
    Camera3D* camera = kit::add_camera(root, Vec3(0, 0, 4), Vec3(0, 0, 0));
    auto* skeleton = root.add_child(std::make_unique<Skeleton3D>());
    skeleton->add_bone("still");
    skeleton->set_bone_pose_position(skeleton->add_bone("moved"), Vec3(1.0f, 0, 0));
    skeleton->update();
    SurfaceBuilder b;
    kit::add_quad(b, {-0.25f, 0.25f, 0}, {0.25f, 0.25f, 0}, {0.25f, -0.25f, 0}, {-0.25f, -0.25f, 0}, RED);
    // Kept untouched as the starting point, so each case differs from the last in joints and
    // weights only.
    const MeshSurface quad = b.surface();
    auto mesh = std::make_shared<Mesh>();
    auto skin = std::make_shared<Skin>();
    skin->binds = {{"still", Transform3D()}, {"moved", Transform3D()}};
    auto* node = skeleton->add_child(std::make_unique<SkinnedMeshInstance3D>());
    node->set_mesh(mesh);
    node->set_skin(skin);
    node->set_material_override(kit::material(Color{1, 1, 1, 1}));
    struct Case {
        const char* name;
        glm::u16vec4 joints;
        Vec4 weights;
        float moved_x; // where the quad's centre is drawn
    };
    // The moved bone pulls by its share: half the weight gives 0.5. The skin has two binds, so
    // joint 7 does not exist and its weight is dropped. Beside the moved joint that gives 1.0,
    // where counting it as an unmoved bone would give 0.5. With no usable weight left, the quad
    // stays where it was modelled.
    const Case cases[] = {
        {"follows the moved bone alone", {1, 0, 0, 0}, {1, 0, 0, 0}, 1.0f},
        {"half on each bone", {0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}, 0.5f},
        {"on a joint the skin lacks", {7, 0, 0, 0}, {1, 0, 0, 0}, 0.0f},
        {"a lacking joint and the moved one", {7, 1, 0, 0}, {1, 1, 0, 0}, 1.0f},
        {"without weight", {1, 0, 0, 0}, {0, 0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        MeshSurface surface = quad;
        surface.joints.assign(surface.positions.size(), c.joints);
        surface.weights.assign(surface.positions.size(), c.weights);
        // The same mesh is edited each time, with equal positions. A renderer that did not notice
        // the new joints and weights would draw the quad where the case before had it.
        mesh->clear_surfaces();
        mesh->add_surface(surface);
        Image image = draw(root, "skinned_weights");
        auto at = [&](float x) {
            Vec2 s = camera->unproject_position(Vec3(x, 0, 0)) * (float(SIZE) / camera->screen_size().x);
            return luma(image.get_pixel(int(s.x), int(s.y)));
        };
        EXPECT_GT(at(c.moved_x), 0.5f) << c.name;
        // The quad reaches 0.25 to each side and the three places are 0.5 apart, so it never
        // covers a neighbour's probe. This also catches a quad that is stretched between the two
        // bones.
        for (float elsewhere : {0.0f, 0.5f, 1.0f}) {
            if (elsewhere != c.moved_x) {
                EXPECT_LT(at(elsewhere), 0.05f) << c.name << " at " << elsewhere;
            }
        }
    }
}

TEST_F(RendererTest, TexturedQuadSamplesItsImageInSrgb) {
    Image image = Image::create(2, 2);
    // Only the grey tells whether the image is decoded from sRGB, since 0 and 1 are the same in
    // both scales. Without decoding, 0.50 would come back as about 0.74.
    const Color texels[4] = {Color::hex("ff0000"), Color::hex("00ff00"), Color::hex("0000ff"),
                             Color::hex("808080")};
    for (int i = 0; i < 4; ++i) image.set_pixel(i % 2, i / 2, texels[i]);
    auto material = kit::material(Color{1, 1, 1, 1});
    // Nearest filtering keeps each texel one flat colour; smoothing would mix neighbours on an
    // image of 2 by 2.
    material->albedo_texture = std::make_shared<Texture2D>(image, Texture2D::Filter::NEAREST);

    SurfaceBuilder b;
    b.set_normal(Vec3(0, 0, 1));
    const Vec3 corners[4] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles, clockwise as the camera sees them, which makes this the front side. Each
    // vertex takes the uv set just before it.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        b.set_uv(uvs[i]);
        b.add_vertex(corners[i]);
    }
    Node root;
    kit::add_environment(root, Color{0, 0, 0, 1});
    Camera3D* camera = kit::add_camera(root, Vec3(0, 0, 3), Vec3(0, 0, 0));
    kit::add_mesh(root, b.commit(), material);
    Image shot = draw(root, "textured_quad");
    // The image's top row at the top of the quad; the grey texel comes back as the same grey.
    const Vec3 at[4] = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}};
    // The points are in the order of the texels, top row first, and each is the centre of its
    // quarter of the quad, as far as possible from the texel borders.
    for (int i = 0; i < 4; ++i) {
        Vec2 p = camera->unproject_position(at[i]) * (float(SIZE) / camera->screen_size().x);
        EXPECT_TRUE(near_color(shot, int(p.x), int(p.y), texels[i])) << "texel " << i;
    }

    // A shader material reads the same texture through a named sampler.
    auto shader = std::make_shared<Shader>(R"(
uniform sampler2D picture;
void fragment() { ALBEDO = texture(picture, UV).rgb; }
)");
    auto custom = std::make_shared<ShaderMaterial>(shader);
    custom->shading = Material::Shading::UNSHADED;
    custom->uniforms.set("picture", material->albedo_texture);
    // The tree holds a single mesh node, so the search by type finds the quad. Its override takes
    // the place of the mesh's own material for the next frame.
    root.find_child_of_type<MeshInstance3D>()->set_material_override(custom);
    Image again = draw(root, "textured_quad_shader");
    for (int i = 0; i < 4; ++i) {
        Vec2 p = camera->unproject_position(at[i]) * (float(SIZE) / camera->screen_size().x);
        EXPECT_TRUE(near_color(again, int(p.x), int(p.y), texels[i])) << "texel " << i;
    }
}

TEST_F(RendererTest, PriorityAndDepthTestOrderTransparentObjects) {
    const Color grey = Color::hex("808080");
    Node root;
    kit::add_environment(root, grey);
    kit::add_camera(root, Vec3(0, 0, 5), Vec3(0, 0, 0), 50.0f);
    auto alpha = [](Color c, int priority, bool depth_test) {
        auto m = kit::material(Color{c.r, c.g, c.b, 0.5f});
        m->transparency = Material::Transparency::ALPHA;
        m->render_priority = priority;
        m->depth_test = depth_test;
        return m;
    };
    const Color blue = Color::hex("2040ff");
    // Left: the far red quad has the higher priority, so it draws last, over the near blue one.
    kit::add_mesh(root, kit::wall_mesh(1.2f, 1.2f), alpha(blue, 0, true), Vec3(-1.0f, 0, 0.5f));
    // This quad is farther away and does test depth, so it shows only if the blue one before it
    // left no depth behind. Sorting by distance alone would put blue on top.
    kit::add_mesh(root, kit::wall_mesh(1.2f, 1.2f), alpha(RED, 1, true), Vec3(-1.0f, 0, 0));
    // Right: a quad behind an opaque wall shows through it when it ignores depth.
    kit::add_mesh(root, kit::wall_mesh(1.2f, 1.2f), kit::material(Color::hex("000000")), Vec3(1.0f, 0, 0.5f));
    // Opaque things are drawn before transparent ones, so the black wall is already there to blend
    // with. With the depth test on, the quad would be hidden and the pixel black; without it, red
    // comes out at about 0.62.
    kit::add_mesh(root, kit::wall_mesh(1.2f, 1.2f), alpha(RED, 0, false), Vec3(1.0f, 0, -0.5f));
    Image image = draw(root, "priority_no_depth");
    EXPECT_TRUE(near_color(image, SIZE / 2 - 50, SIZE / 2, blend(RED, 0.5f, blend(blue, 0.5f, grey))));
    EXPECT_TRUE(near_color(image, SIZE / 2 + 50, SIZE / 2, blend(RED, 0.5f, Color{0, 0, 0, 1})));
}

TEST_F(RendererTest, GpuCopyGoesWithTheLastReference) {
    Node root;
    kit::add_camera(root, Vec3(0, 0, 3), Vec3(0, 0, 0));
    auto* node = kit::add_mesh(root, kit::box_mesh(), kit::material(RED));
    draw(root, "gpu_freeing");
    const auto* gpu = node->mesh()->gpu_slot().get_as<GpuMesh>();
    ASSERT_NE(gpu, nullptr);
    ASSERT_EQ(gpu->surfaces().size(), 1u);
    // The GL names are copied out now, because `gpu` points into the mesh and dangles once the
    // mesh is gone.
    const unsigned buffer = gpu->surfaces()[0].vertices.id();
    const unsigned vertex_array = gpu->surfaces()[0].vertex_array.id();
    EXPECT_TRUE(glIsBuffer(buffer));
    // The node held the only reference: the buffers are deleted with the mesh.
    root.remove_child(node).reset();
    // No frame is drawn in between: the names must be freed at once, which also shows that the
    // renderer holds no reference of its own to the mesh.
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsVertexArray(vertex_array));
}
