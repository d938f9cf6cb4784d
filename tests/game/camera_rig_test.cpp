/*
 * Drives the camera rig by hand in a headless match and compares its focus, zoom, shake and
 * projected points with worked numbers. Most checks call on_frame on the rig alone, so the
 * fighters do not move by themselves and a position or velocity set by a test stays as it was. The
 * rig reads its options from the recording services, which is why a test sets the zoom option
 * before it makes the rig. In demo mode the rig picks its own targets, and those checks change the
 * match's fighters, eggs and dragons between frames.
 */
#include "control_world.h"

#include "game/camera_rig.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "world/level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using plat::Vec2;
using plat::Vec3;

constexpr float DT = 1.0f / 60.0f;

// A positive dy zooms in, which means a smaller zoom value and a camera closer to the focus.
plat::InputEvent wheel(float dy) {
    plat::InputEvent e;
    e.type = plat::InputEvent::Type::MOUSE_WHEEL;
    e.delta = Vec2(0.0f, dy);
    return e;
}

// The zoom is divided by the factor, so spreading the fingers (above 1) brings the camera closer:
// 1.0 / 1.25 = 0.8.
plat::InputEvent pinch(float factor) {
    plat::InputEvent e;
    e.type = plat::InputEvent::Type::MAGNIFY;
    e.factor = factor;
    return e;
}

// The world point in the middle of the map, on the ground.
Vec3 middle(const Match& m) {
    Vec2 size = m.map->world_size();
    return m.map->on_ground(Vec3(size.x * 0.5f, 0.0f, size.y * 0.5f));
}

TEST(CameraRig, SetupTakesTheZoomOptionAndStandsAtTheTiltedOffset) {
    ControlWorld w;
    // Has to come before add_camera, since setup is what reads the option.
    w.services.zoom_option = 0.7f;
    CameraRig* rig = w.add_camera();
    ASSERT_NE(rig->cam, nullptr);
    EXPECT_TRUE(rig->cam->is_current());
    EXPECT_FLOAT_EQ(rig->cam->fov(), 40.0f);
    EXPECT_FLOAT_EQ(rig->zoom, 0.7f);
    EXPECT_EQ(rig->focus, w.me->global_position());
    Vec3 off = rig->cam->global_position() - rig->focus;
    // The offset at zoom 1 is 13.5 up and 10.6 back; times 0.7 that gives 9.45 and 7.42. Its
    // length, sqrt(13.5^2 + 10.6^2) = 17.16, is checked in hundredths at the end of this test.
    EXPECT_NEAR(off.y, 9.45f, 1e-3f);
    EXPECT_NEAR(off.z, 7.42f, 1e-3f);
    // It looks at the focus: the screen's middle shows it.
    Vec2 mid = rig->cam->screen_size() * 0.5f;
    EXPECT_NEAR(glm::distance(rig->world_to_screen(rig->focus), mid), 0.0f, 0.05f);

    // Without a local player it looks at the middle of the map.
    Unit* player = w.match->player;
    w.match->player = nullptr;
    CameraRig* other = w.match->add_child(std::make_unique<CameraRig>());
    other->setup(w.match);
    Vec2 size = w.match->map->world_size();
    EXPECT_EQ(other->focus, Vec3(size.x * 0.5f, 0.0f, size.y * 0.5f));
    // The player is put back because the match still runs with its first rig after this.
    w.match->player = player;
    EXPECT_EQ(std::lround(glm::length(CameraRig::offset()) * 100.0f), 1716);
}

TEST(CameraRig, WheelAndPinchZoomWithinTheLimits) {
    struct Row {
        const char* what;
        std::vector<plat::InputEvent> events;
        float want;
    };
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // The zoom is held between 0.7 and 1.4, and one net step in from 1.0 gives 0.92. A pinch of 2
    // would give 0.5 and stops at 0.7; one of 0.5 would give 2.0 and stops at 1.4. Factors that
    // are zero, negative or NaN leave the zoom alone, as a NaN wheel step does.
    const Row rows[] = {
        {"ten wheel steps up", std::vector<plat::InputEvent>(10, wheel(1.0f)), 0.7f},
        {"ten wheel steps down", std::vector<plat::InputEvent>(10, wheel(-1.0f)), 1.4f},
        {"one step each way", {wheel(1.0f), wheel(1.0f), wheel(-1.0f)}, 0.92f},
        {"pinch spread 2", {pinch(2.0f)}, 0.7f},
        {"pinch together 0.5", {pinch(0.5f)}, 1.4f},
        {"pinch 1.25", {pinch(1.25f)}, 0.8f},
        {"broken pinches", {pinch(0.0f), pinch(-2.0f), pinch(NaN), wheel(NaN), wheel(0.0f)}, 1.0f},
    };
    ControlWorld w;
    CameraRig* rig = w.add_camera();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        rig->zoom = 1.0f;
        for (const plat::InputEvent& e : r.events) rig->handle_input(e);
        EXPECT_NEAR(rig->zoom, r.want, 1e-5f);
    }
    EXPECT_FLOAT_EQ(float(w.settings->camera_zoom), 1.0f); // the option stays

    rig->zoom = 1.0f; // no zoom while the match is paused
    w.tree.set_paused(true);
    EXPECT_FALSE(rig->handle_input(wheel(1.0f)));
    EXPECT_FLOAT_EQ(rig->zoom, 1.0f);
}

TEST(CameraRig, TraumaIsScaledLimitedAndDecays) {
    ControlWorld w;
    CameraRig* rig = w.add_camera();
    // 0.7 + 0.7 would be 1.4; the sum is capped at 1.
    rig->add_trauma(0.7f);
    rig->add_trauma(0.7f);
    EXPECT_FLOAT_EQ(rig->trauma(), 1.0f);
    for (int n : {6, 12, 24}) {
        SCOPED_TRACE(n);
        // Fills up to the cap whatever the last round left, so each round starts from exactly 1.
        rig->add_trauma(1.0f);
        for (int i = 0; i < n; ++i) rig->on_frame(DT);
        // Trauma falls by 1.8 a second, or 0.03 a frame: 6 frames leave 0.82 and 24 leave 0.28.
        EXPECT_NEAR(rig->trauma(), 1.0f - 1.8f * float(n) * DT, 1e-4f);
    }
    for (int i = 0; i < 34; ++i) rig->on_frame(DT); // 0.567 s: a full shake is gone
    EXPECT_EQ(rig->trauma(), 0.0f);

    w.services.shake_option = 0.0f;
    // The shake option scales what is added, so at 0 even a full hit leaves no trauma.
    rig->add_trauma(1.0f);
    EXPECT_EQ(rig->trauma(), 0.0f);
}

TEST(CameraRig, JitterAtHalfTraumaStaysWithinItsBound) {
    ControlWorld w;
    CameraRig* rig = w.add_camera();
    MatchWorld::place(w.me, middle(*w.match));
    rig->focus = w.me->global_position();
    float largest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        // Topped up so that the frame's decay leaves exactly 0.5.
        rig->add_trauma(0.5f - rig->trauma() + 1.8f * DT);
        rig->on_frame(DT);
        ASSERT_NEAR(rig->trauma(), 0.5f, 1e-5f);
        // What remains after taking away the focus and the zoomed offset is the shake alone.
        Vec3 jitter = rig->cam->global_position() - (rig->focus + CameraRig::offset() * rig->zoom);
        for (int a = 0; a < 3; ++a) {
            EXPECT_LE(std::fabs(jitter[a]), 0.15f + 1e-4f);
            largest = std::max(largest, std::fabs(jitter[a]));
        }
    }
    // Without this, a rig that does not shake at all would pass the upper bound above.
    EXPECT_GT(largest, 0.1f);
}

TEST(CameraRig, FocusGlidesAfterThePlayerWithLookAheadAndLead) {
    ControlWorld w;
    CameraRig* rig = w.add_camera();
    Unit* u = w.me;
    Vec3 start = middle(*w.match);
    MatchWorld::place(u, start);
    rig->focus = start;

    // The fighter is moved without a velocity, so there is no look-ahead and the plain glide can
    // be measured. After 12 frames, 0.2 s, the gap is 4 * e^-1.2, about 1.2.
    u->set_global_position(start + Vec3(4.0f, 0.0f, 0.0f));
    for (int n = 1; n <= 12; ++n) {
        rig->on_frame(DT);
        // Frame-rate independent: the gap shrinks by e^(-6 t).
        EXPECT_NEAR(glm::distance(rig->focus, u->global_position()), 4.0f * std::exp(-6.0f * float(n) * DT),
                    1e-3f);
    }

    struct Row {
        const char* what;
        Vec3 velocity;
        bool attacking;
        Vec3 want; // relative to the fighter
    };
    // Running shifts the focus by a quarter of the ground velocity: 4 and -2 give 1 and -0.5, and
    // the upward 3 is left out. Attacking shifts it 1.2 along the aim.
    const Row rows[] = {
        {"resting", Vec3(0.0f), false, Vec3(0.0f)},
        {"running", Vec3(4.0f, 3.0f, -2.0f), false, Vec3(1.0f, 0.0f, -0.5f)},
        {"attacking", Vec3(0.0f), true, Vec3(-1.2f, 0.0f, 0.0f)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        u->set_velocity(r.velocity);
        u->primary_held = r.attacking;
        u->aim_dir = Vec3(-1.0f, 0.0f, 0.0f);
        // Five seconds of glide shrink the gap by e^-30, so what is left is the settled position.
        for (int i = 0; i < 300; ++i) rig->on_frame(DT);
        EXPECT_NEAR(glm::distance(rig->focus, u->global_position() + r.want), 0.0f, 1e-3f);
    }
}

TEST(CameraRig, FocusStaysInsideTheMap) {
    ControlWorld w;
    CameraRig* rig = w.add_camera();
    Vec2 size = w.match->map->world_size();
    struct Row {
        Vec3 at;
        float want_x, want_z;
    };
    // The focus keeps 10 from both sides in x, but 4 from the low edge in z and 8 from the high
    // one. The second row puts the fighter outside the map, and the focus still stops at these
    // margins.
    const Row rows[] = {
        {Vec3(2.0f, 0.0f, size.y - 1.0f), 10.0f, size.y - 8.0f},
        {Vec3(size.x + 30.0f, 0.0f, -20.0f), size.x - 10.0f, 4.0f},
    };
    for (const Row& r : rows) {
        w.me->set_global_position(r.at);
        for (int i = 0; i < 300; ++i) rig->on_frame(DT);
        EXPECT_FLOAT_EQ(rig->focus.x, r.want_x);
        EXPECT_FLOAT_EQ(rig->focus.z, r.want_z);
    }
}

TEST(CameraRig, ADeadPlayerIsWatchedWhereItFellUntilShortlyBeforeItsRespawn) {
    ControlWorld w;
    CameraRig* rig = w.add_camera();
    Unit* u = w.me;
    Vec3 fell = middle(*w.match);
    MatchWorld::place(u, fell);
    rig->focus = fell;
    u->alive = false;
    // on_frame is called without ticking the match, so the respawn time stays at the value set
    // here for all 60 frames.
    u->respawn_t = 3.0f;
    u->set_global_position(fell + Vec3(5.0f, 0.0f, 0.0f)); // the body no longer counts
    for (int i = 0; i < 60; ++i) rig->on_frame(DT);
    EXPECT_EQ(rig->focus, fell);

    // Close enough to the respawn that the focus leaves the place of death and glides to the
    // team's spawn point; 3.0 above was still too early.
    u->respawn_t = 1.1f;
    Vec3 home = w.match->level->spawn_point(u->team);
    float before = glm::distance(rig->focus, home);
    rig->on_frame(DT);
    EXPECT_LT(glm::distance(rig->focus, home), before);
    for (int i = 0; i < 600; ++i) rig->on_frame(DT);
    EXPECT_NEAR(plat::flat_dist(rig->focus, home), 0.0f, 0.05f);
    u->alive = true;
}

TEST(CameraRig, ScreenAndGroundRoundTrip) {
    ControlWorld w;
    CameraRig* rig = w.add_camera();
    MatchWorld::place(w.me, middle(*w.match));
    rig->focus = w.me->global_position();
    // A frame of no time moves the camera over the focus just set, without any glide or decay.
    rig->on_frame(0.0);
    const Vec3 f = rig->focus;
    // The height of the plane matters: the same screen point meets the ground at a different x and
    // z for each one, so the round trip has to use the height the point was made with.
    for (float plane : {0.0f, 1.5f, -0.4f})
        for (Vec3 off :
             {Vec3(0.0f), Vec3(6.0f, 0.0f, -3.0f), Vec3(-9.0f, 0.0f, 5.0f), Vec3(2.0f, 0.0f, -12.0f)}) {
            SCOPED_TRACE(testing::Message() << plane << " " << off.x << "," << off.z);
            Vec3 p(f.x + off.x, plane, f.z + off.z);
            ASSERT_TRUE(rig->is_visible_point(p));
            Vec3 back = rig->screen_to_ground(rig->world_to_screen(p), plane);
            EXPECT_FLOAT_EQ(back.y, plane);
            EXPECT_NEAR(glm::distance(back, p), 0.0f, 2e-3f);
        }
    EXPECT_TRUE(rig->is_visible_point(f + Vec3(500.0f, 0.0f, 0.0f))); // far off to the side, but ahead
    // The camera stands on the +z side and looks towards -z, so a point 20 further along +z is
    // behind it.
    EXPECT_FALSE(rig->is_visible_point(rig->cam->global_position() + Vec3(0.0f, 5.0f, 20.0f)));
}

TEST(CameraRig, TheDemoFollowsLivingFightersAndSwingsAtAFixedDistance) {
    ControlWorld w;
    w.match->demo = true;
    CameraRig* rig = w.add_camera();
    rig->zoom = 0.7f; // ignored in the demo
    rig->on_frame(DT);
    Unit* first = dynamic_cast<Unit*>(rig->demo_target());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->alive);
    float dist = glm::distance(rig->cam->global_position(), rig->focus);
    // The demo uses a fixed factor of 1.1, which gives 1.1 * 17.16, about 18.9, in place of the
    // 0.7 set above.
    EXPECT_NEAR(dist, 1.1f * glm::length(CameraRig::offset()), 1e-3f);

    // Everybody but one is down: the next pick, after the 7 s hold, is the one left standing.
    Unit* last = w.match->units.back() == first ? w.match->units.front() : w.match->units.back();
    for (Unit* u : w.match->units) u->alive = u == last;
    // One frame and 6.9 s make about 6.92 s, still under the hold of 7; the next step of 0.15
    // passes it. The first target is down by now and is kept all the same until the hold ends.
    for (int i = 0; i < 69; ++i) rig->on_frame(0.1); // 6.9 s more: still the first
    EXPECT_EQ(rig->demo_target(), first);
    rig->on_frame(0.15);
    EXPECT_EQ(rig->demo_target(), last);
    for (Unit* u : w.match->units) u->alive = true;
}


TEST(CameraRig, TheDemoWatchesAnEggsCarrierFirstThenAWhelpAndDropsAFreedWhelpAtOnce) {
    ControlWorld w(MatchWorld::config("meadow", 2));
    Match* m = w.match;
    m->demo = true;
    // Eggs are made by hand, one at each team's nest, if the match was built without them; the
    // checks below use the first two.
    if (m->eggs.empty())
        for (int t = 0; t < m->team_count; ++t) {
            Egg* e = m->add_actor(std::make_unique<Egg>());
            e->setup(t, m->level->nests[size_t(t)]);
            m->eggs.push_back(e);
        }
    CameraRig* rig = w.add_camera();
    Unit* thief = m->units[0];
    m->eggs[1]->take(thief);
    rig->on_frame(DT);
    EXPECT_EQ(rig->demo_target(), thief);

    // With the egg back home, the next pick after the hold is the whelp.
    m->eggs[1]->return_home(nullptr);
    Dragon* whelp = m->eggs[0]->hatch_whelp(2);
    m->dragons.push_back(whelp);
    m->refresh_combatants();
    // One long step uses up the whole hold, so the rig has to pick again in this frame.
    rig->on_frame(CameraRig::DEMO_HOLD);
    EXPECT_EQ(rig->demo_target(), whelp);

    // A whelp that goes is replaced on the very next frame, not after the rest of the hold.
    m->dragons.clear();
    m->refresh_combatants();
    // The whelp leaves the match's lists before it vanishes, and the tree's frame comes before the
    // rig's. The rig therefore meets a target that is gone while nearly all of its hold is left.
    whelp->vanish();
    w.tree.step_frame(DT);
    rig->on_frame(DT);
    auto* next = dynamic_cast<Unit*>(rig->demo_target());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->alive);
}

} // namespace
