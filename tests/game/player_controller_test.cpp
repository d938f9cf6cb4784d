#include "control_world.h"

#include "game/player_controller.h"
#include "units/kits/class_kit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using plat::GamepadAxis;
using plat::Key;
using plat::MouseButton;
using plat::Vec2;
using plat::Vec3;

constexpr float DT = 1.0f / 60.0f;

// Counts what the player controller hands the fighter tick by tick: each interact and drop request
// (taken here, as the fighter would) and each rising edge of the attack.
struct Probe : Controller {
    explicit Probe(plat::Input& input) : inner(input) {}
    PlayerController inner;
    int interacts = 0;
    int drops = 0;
    int attack_edges = 0;
    int ticks = 0;
    bool prev_attack = false;

    void drive(Unit& u, float delta) override {
        inner.drive(u, delta);
        ++ticks;
        if (u.interact_pressed) ++interacts;
        if (u.drop_pressed) ++drops;
        u.interact_pressed = u.drop_pressed = false;
        if (u.primary_held && !prev_attack) ++attack_edges;
        prev_attack = u.primary_held;
    }
};

TEST(PlayerController, EachTapIsSeenByExactlyOneTickAtEveryFrameRate) {
    for (int fps : {24, 30, 60, 75, 144, 240}) {
        SCOPED_TRACE(fps);
        ControlWorld w;
        ASSERT_NE(w.me, nullptr);
        w.play();
        auto probe = std::make_unique<Probe>(w.input);
        Probe* p = probe.get();
        w.me->controller = std::move(probe);

        const int taps = 6;
        const int gap = fps / 3 + 2; // frames between taps, always more than one tick apart
        for (int f = 0; f < taps * gap + fps; ++f) {
            if (f % gap == 0 && f < taps * gap) {
                w.key(Key::E, true);
                w.key(Key::Q, true);
                w.key(Key::J, true);
            } else if (f % gap == 1) { // released on the very next frame: shorter than a tick at high rates
                w.key(Key::E, false);
                w.key(Key::Q, false);
                w.key(Key::J, false);
            }
            w.tree.run_frame(1.0 / fps);
        }
        EXPECT_EQ(p->interacts, taps);
        EXPECT_EQ(p->drops, taps);
        EXPECT_EQ(p->attack_edges, taps);
        EXPECT_NEAR(p->ticks, (taps * gap + fps) * 60 / fps, 2);
    }
}

TEST(PlayerController, StickVectorsUseOneRadialDeadZoneRescaled) {
    struct Row {
        float x, y;
        float want_len;
    };
    const Row rows[] = {
        {0.2f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f},        {0.625f, 0.0f, 0.5f},
        {1.0f, 0.0f, 1.0f}, {0.0f, -0.625f, 0.5f},      {0.6f, 0.8f, 1.0f},
        {1.0f, 1.0f, 1.0f}, {-0.4f, 0.3f, 1.0f / 3.0f}, {0.15f, 0.15f, 0.0f},
    };
    ControlWorld w;
    w.play();
    PlayerController* c = w.give_player_controller();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y);
        w.stick(GamepadAxis::LEFT_X, r.x, GamepadAxis::LEFT_Y, r.y);
        w.input.begin_tick();
        c->drive(*w.me, DT);
        Vec2 m = w.me->move_input;
        EXPECT_NEAR(glm::length(m), r.want_len, 1e-4f);
        if (r.want_len > 0.0f) { // the direction is kept: x to world x, y (down) to world z
            Vec2 raw = glm::normalize(Vec2(r.x, r.y));
            EXPECT_NEAR(glm::dot(glm::normalize(m), raw), 1.0f, 1e-4f);
        }
    }
    w.stick(GamepadAxis::LEFT_X, 0.0f, GamepadAxis::LEFT_Y, 0.0f);
    // Two keys together make a unit diagonal: up is world -z.
    w.key(Key::W, true);
    w.key(Key::D, true);
    w.input.begin_tick();
    c->drive(*w.me, DT);
    EXPECT_NEAR(w.me->move_input.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(w.me->move_input.y, -std::sqrt(0.5f), 1e-4f);
}

TEST(PlayerController, ResetsLevelsButNeverClearsTheOneShots) {
    ControlWorld w;
    PlayerController* c = w.give_player_controller();
    FakeHud hud;
    c->hud = &hud;
    w.key(Key::J, true);
    w.key(Key::W, true);
    w.input.begin_tick();

    enum class Case { INTRO, PLAYING, BLOCKED };
    for (Case k : {Case::INTRO, Case::PLAYING, Case::BLOCKED}) {
        SCOPED_TRACE(int(k));
        if (k != Case::INTRO) w.play();
        hud.blocking = k == Case::BLOCKED;
        Unit& u = *w.me;
        u.move_input = Vec2(0.7f, 0.0f);
        u.primary_held = u.special_held = true;
        u.interact_pressed = u.drop_pressed = true;
        u.aim_dir = Vec3(1.0f, 0.0f, 0.0f);
        u.aim_point = Vec3(5.0f, 0.0f, 5.0f);
        c->drive(u, DT);
        EXPECT_TRUE(u.interact_pressed);
        EXPECT_TRUE(u.drop_pressed);
        EXPECT_FALSE(u.special_held);
        if (k == Case::PLAYING) {
            EXPECT_TRUE(u.primary_held); // the J key
            EXPECT_NEAR(u.move_input.y, -1.0f, 1e-5f);
        } else { // no input is read, and the aim stays
            EXPECT_FALSE(u.primary_held);
            EXPECT_EQ(u.move_input, Vec2(0.0f));
            EXPECT_EQ(u.aim_dir, Vec3(1.0f, 0.0f, 0.0f));
            EXPECT_EQ(u.aim_point, Vec3(5.0f, 0.0f, 5.0f));
        }
    }
}

TEST(PlayerController, TouchControlsFeedTheSameBlock) {
    ControlWorld w;
    w.play();
    PlayerController* c = w.give_player_controller();
    FakeTouch touch;
    c->touch = &touch;
    Unit& u = *w.me;

    // A touch the platform also reports as a left click never attacks; the attack key still does.
    w.mouse(MouseButton::LEFT, true);
    w.input.begin_tick();
    c->drive(u, DT);
    EXPECT_FALSE(u.primary_held);
    w.mouse(MouseButton::LEFT, false);
    w.input.begin_tick();
    w.key(Key::J, true);
    w.input.begin_tick();
    c->drive(u, DT);
    EXPECT_TRUE(u.primary_held);
    w.key(Key::J, false);

    touch.move = Vec2(0.0f, 0.8f);
    touch.aim = Vec2(-1.0f, 0.0f);
    touch.special = true;
    touch.pending = {"interact", "follow"};
    w.key(Key::A, true); // the stick of the touch controls replaces the keys
    w.input.begin_tick();
    c->drive(u, DT);
    EXPECT_EQ(u.move_input, Vec2(0.0f, 0.8f));
    EXPECT_NEAR(u.aim_dir.x, -1.0f, 1e-5f);
    EXPECT_TRUE(u.special_held);
    EXPECT_TRUE(u.interact_pressed);
    EXPECT_TRUE(touch.pending.empty());
    EXPECT_EQ(c->assist_target.get(), nullptr);

    touch.move = Vec2(0.04f, 0.0f); // a resting thumb leaves the keys in charge
    w.input.begin_tick();
    c->drive(u, DT);
    EXPECT_NEAR(u.move_input.x, -1.0f, 1e-5f);
}

TEST(PlayerController, MouseAimsThroughTheCameraAndTheStickTakesOver) {
    ControlWorld w;
    w.play();
    PlayerController* c = w.give_player_controller();
    CameraRig* rig = w.add_camera();
    Unit& u = *w.me;
    Vec3 pos = u.global_position();

    Vec3 target = pos + Vec3(3.0f, 0.0f, -1.0f);
    w.pointer(rig->world_to_screen(target));
    w.input.begin_tick();
    c->drive(u, DT);
    EXPECT_NEAR(glm::distance(u.aim_point, target), 0.0f, 1e-2f);
    EXPECT_NEAR(glm::dot(u.aim_dir, glm::normalize(Vec3(3.0f, 0.0f, -1.0f))), 1.0f, 1e-4f);
    EXPECT_EQ(u.aim_dir.y, 0.0f);

    // Pointing at the ground within 0.2 m of the fighter leaves the aim as it was.
    Vec3 kept_dir = u.aim_dir, kept_point = u.aim_point;
    w.pointer(rig->world_to_screen(pos + Vec3(0.1f, 0.0f, 0.05f)));
    w.input.begin_tick();
    c->drive(u, DT);
    EXPECT_EQ(u.aim_dir, kept_dir);
    EXPECT_EQ(u.aim_point, kept_point);

    // The right stick switches mouse aim off; a pointer nudge of up to 2 px does not switch it on again.
    Vec2 at = w.input.get_mouse_position();
    w.stick(GamepadAxis::RIGHT_X, 0.0f, GamepadAxis::RIGHT_Y, -1.0f);
    w.input.begin_tick();
    c->drive(u, DT);
    EXPECT_FALSE(c->mouse_aim());
    EXPECT_NEAR(u.aim_dir.z, -1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(u.aim_point, pos + Vec3(0.0f, 0.0f, -7.0f)), 0.0f, 1e-4f);
    w.stick(GamepadAxis::RIGHT_X, 0.0f, GamepadAxis::RIGHT_Y, 0.0f);
    w.pointer(at + Vec2(1.5f, 1.0f));
    w.input.begin_tick();
    c->drive(u, DT);
    EXPECT_FALSE(c->mouse_aim());
    w.pointer(rig->world_to_screen(target));
    w.input.begin_tick();
    c->drive(u, DT);
    EXPECT_TRUE(c->mouse_aim());
    EXPECT_NEAR(glm::distance(u.aim_point, target), 0.0f, 1e-2f);
}

TEST(PlayerController, AimAssistPicksByDistanceAngleAndCarry) {
    struct Foe {
        float dist, deg;
        bool egg;
    };
    struct Row {
        std::vector<Foe> foes;
        int want; // index into foes, -1 for none
    };
    ControlWorld w;
    w.play();
    PlayerController* c = w.give_player_controller();
    Unit& u = *w.me;
    // A gamepad player: one flick of the right stick turns mouse aim off, so the assist does the aiming.
    w.stick(GamepadAxis::RIGHT_X, 0.0f, GamepadAxis::RIGHT_Y, -1.0f);
    w.input.begin_tick();
    c->drive(u, DT);
    w.stick(GamepadAxis::RIGHT_X, 0.0f, GamepadAxis::RIGHT_Y, 0.0f);
    ASSERT_FALSE(c->mouse_aim());
    // The distances of the examples fit any melee range from 1.2 to 2.0 m.
    const float range = u.kit->attack_range();
    ASSERT_GE(range, 1.2f);
    ASSERT_LE(range, 2.0f);
    const float close = range + 0.9f, reach = range + 2.5f;
    const Row rows[] = {
        {{{3.0f, 20.0f, false}, {2.0f, 60.0f, false}}, 1}, // scores 4.0 and 2.72
        {{{3.0f, 20.0f, false}}, 0},
        {{{3.0f, 80.0f, false}}, -1}, // beyond close range only 75 degrees count
        {{{2.0f, 80.0f, false}}, 0},  // within close range any angle does
        {{{2.0f, 170.0f, false}}, 0},
        {{{close + 0.1f, 10.0f, false}, {close + 1.5f, -10.0f, true}},
         1}, // an egg carrier counts 2.5 m nearer
        {{{close + 0.1f, 10.0f, false}, {close + 1.5f, -10.0f, false}}, 0},
        {{{reach + 0.1f, 0.0f, false}}, -1},
    };
    std::vector<Unit*> enemies;
    for (Unit* e : w.match->units)
        if (e->team != u.team) enemies.push_back(e);
    ASSERT_GE(enemies.size(), 2u);
    Vec3 pos = u.global_position();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "first foe " << r.foes[0].dist << " m " << r.foes[0].deg << " deg");
        for (size_t i = 0; i < enemies.size(); ++i) {
            Vec3 p = pos + Vec3(40.0f, 0.0f, 0.0f); // out of reach unless placed
            if (i < r.foes.size())
                p = pos + plat::rotated(Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f),
                                        plat::deg_to_rad(r.foes[i].deg)) *
                              r.foes[i].dist;
            enemies[i]->set_global_position(p);
            enemies[i]->carry = i < r.foes.size() && r.foes[i].egg ? Defs::Carry::EGG : Defs::Carry::NONE;
        }
        c->assist_target = nullptr;
        u.facing = Vec3(0.0f, 0.0f, 1.0f);
        w.input.begin_tick();
        c->drive(u, DT);
        if (r.want < 0) {
            EXPECT_EQ(c->assist_target.get(), nullptr);
            EXPECT_NEAR(u.aim_dir.z, 1.0f, 1e-5f); // along the facing
        } else {
            Unit* want = enemies[size_t(r.want)];
            EXPECT_EQ(c->assist_target.get(), want);
            EXPECT_EQ(u.aim_point, want->global_position());
            EXPECT_NEAR(glm::dot(u.aim_dir, glm::normalize(plat::flat(want->global_position() - pos))), 1.0f,
                        1e-4f);
        }
    }
}

TEST(PlayerController, ShoutsGoToTheHostOnAClientAndToTheTeamOtherwise) {
    for (bool client : {false, true}) {
        SCOPED_TRACE(client);
        ControlWorld w;
        w.play();
        PlayerController* c = w.give_player_controller();
        FakeHud hud;
        c->hud = &hud;
        std::vector<std::string> shouted;
        std::vector<std::pair<std::string, plat::Value>> sent;
        c->shouted.connect([&](Unit& who, const std::string& kind) {
            EXPECT_EQ(&who, w.me);
            shouted.push_back(kind);
        });
        c->send_action.connect(
            [&](const std::string& kind, const plat::Value& v) { sent.emplace_back(kind, v); });
        w.match->net_client = client;
        w.key(Key::DIGIT_1, true); // follow
        w.key(Key::DIGIT_3, true); // defend
        w.key(Key::DIGIT_4, true); // the first emote
        w.input.begin_tick();
        c->drive(*w.me, DT);
        w.input.begin_tick(); // still held: no second shout
        c->drive(*w.me, DT);

        EXPECT_EQ(hud.shouts, (std::vector<std::string>{"follow", "defend"}));
        int whistles = 0;
        for (const std::string& s : w.services.sounds) whistles += s == "whistle" ? 1 : 0;
        EXPECT_EQ(whistles, 2);
        if (client) {
            EXPECT_TRUE(shouted.empty());
            ASSERT_EQ(sent.size(), 3u);
            EXPECT_EQ(sent[0].first, "shout");
            EXPECT_EQ(sent[0].second, plat::Value("follow"));
            EXPECT_EQ(sent[1].second, plat::Value("defend"));
            EXPECT_EQ(sent[2].first, "emote");
            EXPECT_EQ(sent[2].second, plat::Value(0));
        } else {
            EXPECT_EQ(shouted, (std::vector<std::string>{"follow", "defend"}));
            EXPECT_TRUE(sent.empty());
        }
    }
}

} // namespace

namespace {

TEST(PlayerController, AnInteractPressDuringAHopWaitsForTheLanding) {
    ControlWorld w;
    w.play();
    w.give_player_controller();
    Unit* u = w.me;
    Vec3 from = u->global_position();
    u->start_transit(from + Vec3(2.0f, 0.0f, 0.0f), 0.5f, 1.0f, false, false); // 30 ticks
    w.step(3);
    ASSERT_TRUE(u->in_transit());
    w.key(Key::E, true);
    w.step();
    w.key(Key::E, false);
    int waited = 0;
    while (u->in_transit() && waited < 100) {
        EXPECT_TRUE(u->interact_pressed);
        w.step();
        ++waited;
    }
    EXPECT_GT(waited, 10);
    // The tick that lands may still be the hop's last; at most one more takes the request.
    if (u->interact_pressed) w.step();
    EXPECT_FALSE(u->interact_pressed);
    w.step(5);
    EXPECT_FALSE(u->interact_pressed); // one press, one request
}

} // namespace
