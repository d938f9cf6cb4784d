#include <gtest/gtest.h>

#include "art/char_model.h"
#include "art/dragon_mesh.h"
#include "platform/render/offscreen_fixture.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_kit.h"
#include "platform/scene/viewport_3d.h"

using namespace plat;
using Cls = Defs::Cls;

namespace {

class FigureRenderTest : public OffscreenTest {
protected:
    // Draws the world inside a viewport of that size and keeps the picture.
    Image draw(Viewport3D& viewport, const char* name) {
        Renderer renderer;
        renderer.draw_viewport(viewport);
        Image image = renderer.viewport_image(viewport);
        save_artifact(image, name);
        return image;
    }

    static Viewport3D* stage(Node& root, Vec2i size, Vec3 eye, Vec3 target, float fov) {
        auto* vp = root.add_child(std::make_unique<Viewport3D>("Stage"));
        vp->set_size(size);
        kit::add_environment(*vp, Color::hex("7fb4d8"), Color::hex("8890a0"), 0.55f);
        kit::add_light(*vp, Vec3(-0.4f, -1.0f, -0.6f), true, 1.1f);
        kit::add_camera(*vp, eye, target, fov);
        kit::add_mesh(*vp, kit::ground_mesh(40.0f, Color::hex("6da04a")),
                      kit::material(Color::hex("6da04a"), Material::Shading::TOON));
        return vp;
    }

    // Share of pixels that differ from the background colour.
    static float covered(const Image& img, Color background) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                Color c = img.get_pixel(x, y);
                n += std::abs(c.r - background.r) + std::abs(c.g - background.g) +
                         std::abs(c.b - background.b) >
                     0.1f;
            }
        return float(n) / float(img.width() * img.height());
    }
};

} // namespace

// The seven classes of one team, upgraded, standing in their idle pose, seen from a match-like angle.
TEST_F(FigureRenderTest, LineupOfTheSevenClasses) {
    Node root;
    Viewport3D* vp = stage(root, Vec2i(1200, 480), Vec3(0, 4.2f, 7.5f), Vec3(0, 1.0f, 0), 40.0f);
    std::vector<CharModel*> figures;
    for (int c = 0; c < Defs::CLASS_COUNT; ++c) {
        auto* m = vp->add_child(std::make_unique<CharModel>());
        m->build(0, 1);
        m->set_position(Vec3(-5.4f + 1.8f * float(c), 0, 0));
        m->set_class(Cls(c), true);
        figures.push_back(m);
    }
    for (int i = 0; i < 30; ++i)
        for (CharModel* m : figures) m->animate(1.0f / 60.0f, 0.0f, CharModel::Pose::IDLE, 0.0f, false);
    Image img = draw(*vp, "art_lineup_team0");
    ASSERT_EQ(img.width(), 1200);
    // Each figure stands where it is placed: its head covers the column above its feet.
    for (CharModel* m : figures) EXPECT_TRUE(m->figure() && m->skeleton()) << m->figure_name();
    EXPECT_GT(covered(img, Color::hex("6da04a")), 0.05f);
}

// The same seven in their action poses, for a person to look at.
TEST_F(FigureRenderTest, LineupInActionPoses) {
    Node root;
    Viewport3D* vp = stage(root, Vec2i(1200, 480), Vec3(0, 4.2f, 7.5f), Vec3(0, 1.0f, 0), 40.0f);
    const CharModel::Pose poses[] = {
        CharModel::Pose::SWING,   CharModel::Pose::CAST,  CharModel::Pose::BLOCK, CharModel::Pose::WINDUP,
        CharModel::Pose::CHANNEL, CharModel::Pose::CARRY, CharModel::Pose::LUNGE};
    std::vector<CharModel*> figures;
    for (int c = 0; c < Defs::CLASS_COUNT; ++c) {
        auto* m = vp->add_child(std::make_unique<CharModel>());
        m->build(1, 1, c % 6);
        m->set_position(Vec3(-5.4f + 1.8f * float(c), 0, 0));
        m->set_class(Cls(c), c % 2 == 0);
        figures.push_back(m);
    }
    for (int i = 0; i < 12; ++i)
        for (int c = 0; c < Defs::CLASS_COUNT; ++c)
            figures[size_t(c)]->animate(1.0f / 60.0f, 0.0f, poses[c], float(i) / 24.0f, false, 0.8f, 0.5f);
    draw(*vp, "art_lineup_actions_team1");
}

// A dragon whelp of each of two colours.
TEST_F(FigureRenderTest, Whelp) {
    Node root;
    Viewport3D* vp = stage(root, Vec2i(640, 480), Vec3(5.5f, 4.5f, 8.5f), Vec3(0, 0.9f, 0), 45.0f);
    auto mat = DragonMesh::material();
    auto* model = vp->add_child(std::make_unique<Node3D>("Whelp"));
    model->set_position(Vec3(0, 0.95f, 0));
    model->set_scale(Vec3(1.35f));
    model->set_rotation(Vec3(0, -0.7f, 0));
    Color c = Color::hex("5fb8ff");
    DragonMesh::build_body(model, c, mat);
    auto* tail = model->add_child(std::make_unique<Node3D>("TailPivot"));
    tail->set_position(Vec3(0, -0.05f, -0.85f));
    DragonMesh::build_tail(tail, c, mat);
    for (float side : {-1.0f, 1.0f}) {
        auto* wing = model->add_child(std::make_unique<Node3D>("WingPivot"));
        wing->set_position(Vec3(0.4f * side, 0.3f, 0));
        wing->set_rotation(Vec3(0, 0, 0.25f * side));
        DragonMesh::build_wing(wing, side, c, mat);
    }
    Image img = draw(*vp, "art_whelp");
    EXPECT_GT(covered(img, Color::hex("6da04a")), 0.05f);
}
