#include <gtest/gtest.h>

#include <functional>

#include "art/char_model.h"
#include "art/dragon_mesh.h"
#include "art/meshes.h"
#include "platform/core/scene_tree.h"
#include "platform/render/offscreen_fixture.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_kit.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/viewport_3d.h"

using namespace plat;
using Cls = Defs::Cls;
using Pose = CharModel::Pose;

namespace {

constexpr float TICK = 1.0f / 60.0f;
const Color GROUND = Color::hex("6da04a");
const Color SKY = Color::hex("7fb4d8");

// The figures stand in a scene tree, as in a match: after each tick's animation the skeletons finish
// their poses (the arm modifier, then the bone attachments that carry gear and flair).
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

    Viewport3D* stage(Vec2i size, Vec3 eye, Vec3 target, float fov) {
        auto* vp = tree.root()->add_child(std::make_unique<Viewport3D>("Stage"));
        vp->set_size(size);
        kit::add_environment(*vp, SKY, Color::hex("8890a0"), 0.55f);
        kit::add_light(*vp, Vec3(-0.4f, -1.0f, -0.6f), true, 1.1f);
        camera = kit::add_camera(*vp, eye, target, fov);
        kit::add_mesh(*vp, kit::ground_mesh(40.0f, GROUND), kit::material(GROUND, Material::Shading::TOON));
        return vp;
    }

    static CharModel* figure(Node& parent, int team, int skin, Cls cls, bool upgraded, Vec3 at) {
        auto* m = parent.add_child(std::make_unique<CharModel>());
        m->build(team, 1, skin);
        m->set_position(at);
        m->set_class(cls, upgraded);
        return m;
    }

    // Animates every figure once per tick, as its fighter would, for that many ticks.
    void run(const std::vector<CharModel*>& figures, int ticks, const std::function<void(int, CharModel&)>& pose) {
        for (int t = 0; t < ticks; ++t) {
            for (size_t i = 0; i < figures.size(); ++i) pose(t, *figures[i]);
            tree.step_tick();
        }
    }

    static Vec3 bone_at(const CharModel& m, const char* bone) {
        Skeleton3D* sk = m.skeleton();
        return sk->to_global(sk->bone_global_pose(sk->find_bone(bone)).origin);
    }

    // The figure's own front (+z) and left (+x) at a world point relative to its feet.
    static Vec3 local(const CharModel& m, Vec3 world) { return m.to_local(world); }

    bool shows_figure(const Image& img, Vec3 world) const {
        // The camera works in the interface's units; the picture has its own pixel size.
        Vec2 p = camera->unproject_position(world) * Vec2(float(img.width()), float(img.height())) /
                 camera->screen_size();
        int x = int(p.x), y = int(p.y);
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
        Color c = img.get_pixel(x, y);
        auto near = [&](Color k) { return std::abs(c.r - k.r) + std::abs(c.g - k.g) + std::abs(c.b - k.b) < 0.12f; };
        return !near(SKY) && !near(GROUND);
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

    SceneTree tree;
    Camera3D* camera = nullptr;
};

} // namespace

// The seven classes of one team, upgraded, standing in their idle pose, seen from a match-like angle.
TEST_F(FigureRenderTest, LineupOfTheSevenClasses) {
    Viewport3D* vp = stage(Vec2i(1200, 480), Vec3(0, 4.2f, 7.5f), Vec3(0, 1.0f, 0), 40.0f);
    std::vector<CharModel*> figures;
    for (int c = 0; c < Defs::CLASS_COUNT; ++c)
        figures.push_back(figure(*vp, 0, 0, Cls(c), true, Vec3(-5.4f + 1.8f * float(c), 0, 0)));
    run(figures, 30, [](int, CharModel& m) { m.animate(TICK, 0.0f, Pose::IDLE, 0.0f, false); });
    Image img = draw(*vp, "art_lineup_team0");
    ASSERT_EQ(img.width(), 1200);
    for (CharModel* m : figures) {
        SCOPED_TRACE(m->figure_name());
        ASSERT_TRUE(m->figure() && m->skeleton());
        // Standing where it is placed: the head above the feet, and both show in the picture.
        Vec3 head = bone_at(*m, "head"), foot = bone_at(*m, "foot.l");
        EXPECT_GT(head.y, foot.y + 0.8f);
        EXPECT_LT(flat_dist(head, m->global_position()), 0.3f);
        EXPECT_TRUE(shows_figure(img, head));
        EXPECT_TRUE(shows_figure(img, m->to_global(Vec3(0, 0.9f, 0))));
        // Gear and flair hang where their bones are now, not where the bones were at the class change.
        for (BoneAttachment3D* a : m->gear().attachments())
            EXPECT_LT(glm::distance(a->global_position(), bone_at(*m, a->bone_name().c_str())), 1e-3f)
                << a->name();
    }
    EXPECT_GT(covered(img, GROUND), 0.05f);
}

// The seven in their action poses: the knight's shield is raised before its chest in BLOCK, the egg
// carrier holds both hands above its head.
TEST_F(FigureRenderTest, LineupInActionPoses) {
    Viewport3D* vp = stage(Vec2i(1200, 480), Vec3(0, 4.2f, 7.5f), Vec3(0, 1.0f, 0), 40.0f);
    const Pose poses[] = {Pose::SWING, Pose::CAST, Pose::BLOCK, Pose::WINDUP, Pose::CHANNEL, Pose::CARRY, Pose::LUNGE};
    std::vector<CharModel*> figures;
    for (int c = 0; c < Defs::CLASS_COUNT; ++c)
        figures.push_back(figure(*vp, 1, c % 6, Cls(c), c % 2 == 0, Vec3(-5.4f + 1.8f * float(c), 0, 0)));
    run(figures, 12, [&](int t, CharModel& m) {
        size_t c = size_t(m.cls());
        m.animate(TICK, 0.0f, poses[c], float(t) / 24.0f, false, 0.8f, 0.5f);
    });
    Image img = draw(*vp, "art_lineup_actions_team1");

    CharModel* knight = figures[size_t(Cls::KNIGHT)];
    Vec3 shield = local(*knight, bone_at(*knight, "handslot.l"));
    EXPECT_GT(shield.y, 1.0f) << "the shield is raised to the chest";
    EXPECT_GT(shield.z, 0.25f) << "before the body";
    EXPECT_TRUE(shows_figure(img, knight->to_global(shield)));

    CharModel* carrier = figures[5];
    ASSERT_EQ(carrier->cls(), Cls(5));
    for (const char* hand : {"hand.l", "hand.r"})
        EXPECT_GT(bone_at(*carrier, hand).y, bone_at(*carrier, "head").y) << hand;
}

// A dragon whelp of each of two colours.
TEST_F(FigureRenderTest, Whelp) {
    Viewport3D* vp = stage(Vec2i(640, 480), Vec3(5.5f, 4.5f, 8.5f), Vec3(0, 0.9f, 0), 45.0f);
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
    EXPECT_GT(covered(img, GROUND), 0.05f);
}

// The upgraded knight's gold horns stand out beside its helmet and the gold crest base shows under the
// plume: hiding either changes the picture of the head.
TEST_F(FigureRenderTest, TheUpgradedKnightsHornsAndCrestShowOnTheHelmet) {
    Viewport3D* vp = stage(Vec2i(480, 360), Vec3(0, 1.35f, 2.0f), Vec3(0, 1.15f, 0), 35.0f);
    CharModel* knight = figure(*vp, 0, 0, Cls::KNIGHT, true, Vec3(0.0f));
    run({knight}, 10, [](int, CharModel& m) { m.animate(TICK, 0.0f, Pose::IDLE, 0.0f, false); });
    std::vector<MeshInstance3D*> horns, crest;
    for (BoneAttachment3D* socket : knight->flair().sockets()) {
        if (socket->bone_name() != "head") continue;
        for (Node* n : socket->children())
            if (auto* part = dynamic_cast<MeshInstance3D*>(n)) {
                if (part->mesh() == Meshes::cone(6)) horns.push_back(part);
                if (part->mesh() == Meshes::cylinder(8)) crest.push_back(part);
            }
    }
    ASSERT_EQ(horns.size(), 2u);
    ASSERT_EQ(crest.size(), 1u);
    const Image shown = draw(*vp, "art_knight_upgraded_head");
    auto pixels_lost_without = [&](const std::vector<MeshInstance3D*>& parts) {
        for (MeshInstance3D* p : parts) p->hide();
        Image img = draw(*vp, "art_knight_head_without_part");
        for (MeshInstance3D* p : parts) p->show();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                Color a = img.get_pixel(x, y), b = shown.get_pixel(x, y);
                n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f;
            }
        return n;
    };
    EXPECT_GT(pixels_lost_without(horns), 400) << "horns hidden in the helmet";
    EXPECT_GT(pixels_lost_without(crest), 100) << "crest base hidden in the helmet";
}
