/*
 * Checks the easing curves and how a Tween spends the time it is given. Tweeners form steps that
 * run one after another, and those within a step run side by side; step(dt) advances them and
 * returns false once the tween is finished or killed. The early tests call step directly, while
 * the later ones let a SceneTree own the tweens and drive them through step_frame, which adds node
 * binding, pausing and time scale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"

using plat::Node;
using plat::SceneTree;
using plat::Tween;
using Trans = Tween::Trans;
using Ease = Tween::Ease;

namespace {

// A float property with a log of every value set.
struct Prop {
    float value = 0.0f;
    std::vector<float> sets;
    std::function<float()> get() {
        return [this] { return value; };
    }
    std::function<void(const float&)> set() {
        return [this](const float& v) {
            value = v;
            sets.push_back(v);
        };
    }
};

} // namespace

TEST(Tween, EasingCurvesHitKnownPoints) {
    struct Case {
        Trans trans;
        Ease ease;
        double t;
        double expected;
    };
    // For QUAD at 0.5, IN gives 0.5 * 0.5 = 0.25 and OUT mirrors it to 1 - 0.25 = 0.75. BACK may
    // go below 0 and ELASTIC above 1, so only the time is clamped, not the result.
    const std::vector<Case> cases = {
        {Trans::LINEAR, Ease::IN, 0.3, 0.3},         {Trans::QUAD, Ease::IN, 0.5, 0.25},
        {Trans::QUAD, Ease::OUT, 0.5, 0.75},         {Trans::CUBIC, Ease::IN, 0.5, 0.125},
        {Trans::CUBIC, Ease::IN_OUT, 0.25, 0.0625},  {Trans::QUART, Ease::IN, 0.5, 0.0625},
        {Trans::SINE, Ease::IN, 0.5, 0.29289321881}, {Trans::SINE, Ease::OUT, 0.5, 0.70710678118},
        {Trans::EXPO, Ease::IN, 0.5, 0.03125},       {Trans::EXPO, Ease::OUT, 0.5, 0.96875},
        {Trans::BACK, Ease::IN, 0.5, -0.0876975},    {Trans::BACK, Ease::IN_OUT, 0.25, -0.09968184375},
        {Trans::ELASTIC, Ease::OUT, 0.5, 1.015625},  {Trans::BOUNCE, Ease::OUT, 0.5, 0.765625},
        {Trans::BOUNCE, Ease::IN, 0.5, 0.234375},    {Trans::QUAD, Ease::IN, 1.5, 1.0}, // clamped
    };
    for (const Case& k : cases)
        EXPECT_NEAR(Tween::interpolate(k.t, k.trans, k.ease), k.expected, 1e-9)
            << int(k.trans) << "/" << int(k.ease) << " at " << k.t;

    for (Trans trans : {Trans::LINEAR, Trans::SINE, Trans::QUAD, Trans::CUBIC, Trans::QUART, Trans::EXPO,
                        Trans::BACK, Trans::ELASTIC, Trans::BOUNCE}) {
        for (Ease ease : {Ease::IN, Ease::OUT, Ease::IN_OUT}) {
            // The ends must be exact for all curves. For EXPO, the formula 2^(10(t - 1)) fits
            // 0.03125 at one half but would give about 0.001 at 0, so it cannot be used there
            // unchanged.
            EXPECT_NEAR(Tween::interpolate(0.0, trans, ease), 0.0, 1e-12) << int(trans) << "/" << int(ease);
            EXPECT_NEAR(Tween::interpolate(1.0, trans, ease), 1.0, 1e-12) << int(trans) << "/" << int(ease);
        }
        // In-out is point-symmetric about the middle.
        for (double t : {0.1, 0.3, 0.45})
            EXPECT_NEAR(Tween::interpolate(t, trans, Ease::IN_OUT) +
                            Tween::interpolate(1.0 - t, trans, Ease::IN_OUT),
                        1.0, 1e-9)
                << int(trans) << " at " << t;
    }
}

TEST(Tween, StepsReadTheirStartValueWhenTheyStart) {
    Prop p;
    Tween tw;
    tw.tween_property<float>(p.get(), p.set(), 10.0f, 1.0);
    tw.tween_interval(0.5);
    tw.tween_property<float>(p.get(), p.set(), 0.0f, 1.0);
    p.value = 4.0f; // set after building: the first step still starts here
    tw.step(0.5);
    // Halfway from 4 to 10.
    EXPECT_FLOAT_EQ(p.value, 7.0f);
    tw.step(0.75); // first step ends at 1.0; 0.25 of the interval passes
    EXPECT_FLOAT_EQ(p.value, 10.0f);
    p.value = 100.0f; // moved by someone else during the interval
    tw.step(0.5);     // interval ends at 1.5; 0.25 into the last step
    // The last step read 100 when it began, not the 10 left by the first step, so a quarter of the
    // way to 0 is 75.
    EXPECT_FLOAT_EQ(p.value, 75.0f);
    // The clock is now at 2.25 of 2.5, so the tween is still running. The next call passes the
    // end, sets the exact target and returns false.
    EXPECT_TRUE(tw.step(0.5));
    EXPECT_FALSE(tw.step(0.5));
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    EXPECT_FALSE(tw.is_valid());
}

TEST(Tween, DelayedTweenerStartsFromTheValueAfterItsDelay) {
    Prop p;
    Tween tw;
    tw.tween_property<float>(p.get(), p.set(), 10.0f, 1.0).delay(0.5);
    tw.step(0.25);
    EXPECT_TRUE(p.sets.empty()) << "nothing is set during the delay";
    p.value = 6.0f;
    tw.step(0.75);
    // The clock is at 1.0, which is 0.5 past the delay: halfway from 6 to 10.
    EXPECT_FLOAT_EQ(p.value, 8.0f);
}

TEST(Tween, LeftoverTimeCarriesIntoTheNextStepAndParallelStepsWaitForTheLongest) {
    Prop a, b, c;
    std::vector<std::string> log;
    Tween tw;
    tw.tween_property<float>(a.get(), a.set(), 1.0f, 1.0);
    // parallel() puts the next tweener into the step of the one before it. The first step
    // therefore holds a, b and the delayed callback and lasts 2.0, as long as b.
    tw.parallel().tween_property<float>(b.get(), b.set(), 1.0f, 2.0);
    tw.parallel().tween_callback([&] { log.push_back("side by side"); }).delay(0.5);
    tw.tween_callback([&] { log.push_back("after both"); });
    tw.tween_property<float>(c.get(), c.set(), 1.0f, 1.0);
    tw.step(1.5);
    EXPECT_FLOAT_EQ(a.value, 1.0f);
    // After 1.5 of its 2.0 seconds b is at 0.75 and holds back the next step, though a is done.
    EXPECT_FLOAT_EQ(b.value, 0.75f);
    EXPECT_EQ(log, (std::vector<std::string>{"side by side"}));
    size_t a_sets = a.sets.size();
    tw.step(1.0); // b ends at 2.0, the callback runs, c gets the other 0.5
    EXPECT_EQ(a.sets.size(), a_sets) << "a finished tweener is not run again";
    EXPECT_EQ(log, (std::vector<std::string>{"side by side", "after both"}));
    EXPECT_FLOAT_EQ(c.value, 0.5f);
}

TEST(Tween, SetParallelUntilChain) {
    Prop a, b, c;
    Tween tw;
    // From here on, new tweeners share one step until chain() makes the next one start a new step.
    tw.set_parallel();
    tw.tween_property<float>(a.get(), a.set(), 1.0f, 1.0);
    tw.tween_property<float>(b.get(), b.set(), 1.0f, 1.0);
    tw.chain().tween_property<float>(c.get(), c.set(), 1.0f, 1.0);
    tw.step(0.5);
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_FLOAT_EQ(b.value, 0.5f);
    EXPECT_TRUE(c.sets.empty());
}

TEST(Tween, LoopsRereadStartValuesAndZeroLengthLoopsRunOncePerStep) {
    Prop p;
    Tween tw;
    tw.set_loops(3);
    // from() fixes the start for every round. Without it the second round would read the 1.0 left
    // by the first and not move at all.
    tw.tween_property<float>(p.get(), p.set(), 1.0f, 1.0).from(0.0f);
    tw.step(2.5);
    // 2.5 seconds cover two full rounds and half of the third.
    EXPECT_FLOAT_EQ(p.value, 0.5f);
    EXPECT_EQ(tw.loops_done(), 2);
    EXPECT_FALSE(tw.step(1.0));
    EXPECT_EQ(tw.loops_done(), 3);

    int calls = 0;
    Tween forever;
    // Without a count the tween repeats endlessly. A round with only a callback takes no time, so
    // step must stop after one round or it would never return.
    forever.set_loops();
    forever.tween_callback([&] { ++calls; });
    EXPECT_TRUE(forever.step(0.1));
    EXPECT_TRUE(forever.step(0.1));
    EXPECT_EQ(calls, 2);
}

TEST(Tween, KillFromACallbackStopsAtOnce) {
    Prop p;
    Tween tw;
    tw.set_parallel();
    // The callback comes first in the step, so the tweener after it shows whether the kill takes
    // effect within the same call.
    tw.tween_callback([&] { tw.kill(); });
    tw.tween_property<float>(p.get(), p.set(), 1.0f, 1.0);
    EXPECT_FALSE(tw.step(0.5));
    EXPECT_TRUE(p.sets.empty());
    EXPECT_FALSE(tw.step(0.5));
}

TEST(Tween, EmptyTweenFinishes) {
    Tween tw;
    EXPECT_FALSE(tw.step(0.1));
    EXPECT_FALSE(tw.is_valid());
}

TEST(Tween, AnimatesVectorsAndColours) {
    plat::Vec2 v2(0.0f);
    plat::Vec3 v3(1.0f, 2.0f, 3.0f);
    plat::Color col{0.0f, 0.0f, 0.0f, 1.0f};
    Tween tw;
    tw.set_parallel();
    tw.tween_property<plat::Vec2>([&] { return v2; }, [&](const plat::Vec2& v) { v2 = v; },
                                  plat::Vec2(2.0f, -4.0f), 1.0);
    tw.tween_property<plat::Vec3>([&] { return v3; }, [&](const plat::Vec3& v) { v3 = v; }, plat::Vec3(3.0f),
                                  1.0);
    tw.tween_property<plat::Color>([&] { return col; }, [&](const plat::Color& c) { col = c; },
                                   plat::Color{1.0f, 0.5f, 0.0f, 0.0f}, 1.0);
    // Each component moves by itself, alpha included. Half of these distances is exact in binary,
    // which allows plain equality below.
    tw.step(0.5);
    EXPECT_EQ(v2, plat::Vec2(1.0f, -2.0f));
    EXPECT_EQ(v3, plat::Vec3(2.0f, 2.5f, 3.0f));
    EXPECT_EQ(col, (plat::Color{0.5f, 0.25f, 0.0f, 0.5f}));
}

TEST(Tween, TreeTweensOverlapOnOnePropertyAndTheLaterWins) {
    SceneTree tree;
    Prop p;
    // The tree keeps the tween alive, so the returned pointer can be dropped.
    tree.create_tween()->tween_property<float>(p.get(), p.set(), 10.0f, 1.0);
    tree.step_frame(0.5);
    EXPECT_FLOAT_EQ(p.value, 5.0f);
    // A second tween takes over halfway; both run, the later one writes last each frame.
    auto back = tree.create_tween();
    back->tween_property<float>(p.get(), p.set(), 0.0f, 1.0);
    tree.step_frame(0.25);
    // The first sets 7.5, then the second starts from 7.5 and moves a quarter of the way to 0.
    EXPECT_FLOAT_EQ(p.value, 7.5f * 0.75f);
    tree.step_frame(0.25);
    // The first tween reached 1.0 in this frame and was removed. The second is at 0.5 and still
    // running.
    EXPECT_EQ(tree.tween_count(), 1) << "the first finished";
    tree.step_frame(0.5);
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    EXPECT_EQ(tree.tween_count(), 0);
    EXPECT_FALSE(back->is_valid()) << "a kept pointer stays safe after the tree drops the tween";
}

TEST(Tween, BoundTweenDiesWithItsNodeAtOnce) {
    SceneTree tree;
    Node* owner = tree.root()->add_child(std::make_unique<Node>("owner"));
    Prop p, q;
    auto tw = tree.create_tween(owner);
    tw->set_parallel();
    tw->tween_property<float>(p.get(), p.set(), 1.0f, 1.0);
    // Placed between p and q on purpose: at 0.75 seconds p has been set for this frame when the
    // callback runs, and q would come next.
    tw->tween_callback([&] { owner->queue_free(); }).delay(0.5);
    tw->tween_property<float>(q.get(), q.set(), 1.0f, 1.0);
    tree.step_frame(0.25);
    size_t q_sets = q.sets.size();
    tree.step_frame(0.5); // the callback frees the node: the tweener after it must not run
    EXPECT_EQ(q.sets.size(), q_sets);
    EXPECT_FALSE(tw->is_valid());
    float stopped = p.value;
    // The node is gone by now, and the value of p must not move again.
    tree.step_frame(0.5);
    EXPECT_FLOAT_EQ(p.value, stopped);
    EXPECT_EQ(tree.tween_count(), 0);
}

TEST(Tween, PauseModeOfItsOwnOrItsNode) {
    using M = Node::ProcessMode;
    struct Case {
        bool bound;
        M node_mode;
        M tween_mode;
        bool runs_paused;
    };
    // An unbound tween that inherits stops with the tree, while a bound one follows its node. A
    // mode of its own beats the node's: with an ALWAYS node, a PAUSABLE tween still stops.
    const std::vector<Case> cases = {
        {false, M::INHERIT, M::INHERIT, false}, {false, M::INHERIT, M::ALWAYS, true},
        {true, M::INHERIT, M::INHERIT, false},  {true, M::ALWAYS, M::INHERIT, true},
        {true, M::ALWAYS, M::PAUSABLE, false},  {true, M::DISABLED, M::INHERIT, false},
    };
    for (const Case& k : cases) {
        SceneTree tree;
        Node* node = tree.root()->add_child(std::make_unique<Node>("n"));
        node->set_process_mode(k.node_mode);
        Prop p;
        auto tw = tree.create_tween(k.bound ? node : nullptr);
        tw->set_process_mode(k.tween_mode);
        tw->tween_property<float>(p.get(), p.set(), 1.0f, 1.0);
        // Paused before the first frame, so p can only leave 0 if the tween runs during the pause.
        tree.set_paused(true);
        tree.step_frame(0.5);
        EXPECT_EQ(p.value > 0.0f, k.runs_paused)
            << k.bound << " " << int(k.node_mode) << " " << int(k.tween_mode);
    }
}

TEST(Tween, FollowsTheTimeScale) {
    SceneTree tree;
    tree.set_time_scale(0.5);
    Prop p;
    tree.create_tween()->tween_property<float>(p.get(), p.set(), 1.0f, 1.0);
    // One second at scale 0.5 advances the tween by 0.5.
    tree.step_frame(1.0);
    EXPECT_FLOAT_EQ(p.value, 0.5f);
}
