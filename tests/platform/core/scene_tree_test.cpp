/*
 * Drives the main loop of SceneTree with small nodes that log their updates or run a script from
 * them. run_frame turns real seconds into a number of ticks followed by one frame update, while
 * step_tick and step_frame run one of the two directly. Tweens, timers, deferred calls and the
 * freeing of queued nodes follow the updates, and many tests change the tree from inside these
 * calls to check who still gets a turn. Scripts capture locals by reference, so logs and counters
 * have to live as long as the tree can call them. The last test compares the update order with a
 * plain walk of the tree over many random changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/rng.h"
#include "platform/core/scene_tree.h"
#include "platform/core/signal.h"
#include "platform/core/weak.h"

using plat::Node;
using plat::SceneTree;
using plat::Timer;

namespace {

// Runs a script on each tick and frame and logs its name.
class Actor : public Node {
public:
    // The log may be null, in which case ticks are counted but not logged.
    Actor(std::string name, std::vector<std::string>* log) : Node(std::move(name)), _log(log) {}
    // The counters are updated ahead of the script, so a script that reads ticks sees the current
    // tick included; the stage test relies on that to act on the first tick alone.
    void on_tick(double delta) override {
        last_tick_delta = delta;
        ++ticks;
        if (_log) _log->push_back(name());
        if (on_tick_fn) on_tick_fn();
    }
    void on_frame(double delta) override {
        last_frame_delta = delta;
        ++frames;
        if (on_frame_fn) on_frame_fn();
    }
    std::function<void()> on_tick_fn;
    std::function<void()> on_frame_fn;
    int ticks = 0;
    int frames = 0;
    double last_tick_delta = 0.0;
    double last_frame_delta = 0.0;

private:
    std::vector<std::string>* _log;
};

// The parent owns the new node. The pointer returned is good until the node is freed or its
// detached owner goes away.
Actor* add_actor(Node* parent, const std::string& name, std::vector<std::string>* log = nullptr) {
    return parent->add_child(std::make_unique<Actor>(name, log));
}

} // namespace

TEST(SceneTree, ParentsUpdateBeforeChildrenInOrder) {
    std::vector<std::string> log;
    SceneTree tree;
    Actor* a = add_actor(tree.root(), "a", &log);
    add_actor(a, "a1", &log);
    add_actor(a, "a2", &log);
    Actor* b = add_actor(tree.root(), "b", &log);
    add_actor(b, "b1", &log);
    tree.step_tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a1", "a2", "b", "b1"}));
    log.clear();
    // Moving b takes its subtree along, so b1 also runs ahead of a.
    tree.root()->move_child(b, 0);
    tree.step_tick();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b1", "a", "a1", "a2"}));
}

// Plain nodes drop out of the updates after their first one; the nodes below them that do update must
// keep their turn in tree order through additions, moves and removals below those plain nodes.
TEST(SceneTree, NodesBelowPlainOnesKeepUpdatingInTreeOrder) {
    std::vector<std::string> log;
    SceneTree tree;
    Node* left = tree.root()->add_child(std::make_unique<Node>("left"));
    Node* deep = left->add_child(std::make_unique<Node>("deep"));
    Actor* a = add_actor(deep, "a", &log);
    Node* right = tree.root()->add_child(std::make_unique<Node>("right"));
    add_actor(right, "b", &log);
    // At the default rate each of these frames holds exactly one tick, so the log gets one a and
    // one b per pass.
    for (int i = 0; i < 3; ++i) tree.run_frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
    EXPECT_EQ(a->frames, 3);

    log.clear();
    // c becomes the last child of left, after deep, so its turn falls between a and b although it
    // was created last.
    add_actor(left, "c", &log); // below a plain node that no longer updates
    // plain comes after b under right, so whatever is hung below it later must run after b.
    Node* plain = right->add_child(std::make_unique<Node>("plain"));
    tree.step_tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "b"}));

    log.clear();
    std::unique_ptr<Node> moved = left->remove_child(deep); // a detached subtree stops updating...
    tree.step_tick();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b"}));
    log.clear();
    plain->add_child(std::move(moved)); // ...and updates again where it goes
    tree.step_tick();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
    tree.run_frame(1.0 / 60);
    // The loop gave three frame updates and this run_frame the fourth; the step_tick calls in
    // between run ticks only.
    EXPECT_EQ(a->frames, 4);
}

TEST(SceneTree, AFrameRunsItsStagesInOrder) {
    class Doomed : public Node {
    public:
        explicit Doomed(std::vector<std::string>* log) : _log(log) {}
        // Leaving the tree is what makes the moment of freeing visible in the log.
        void on_exit_tree() override { _log->push_back("free"); }

    private:
        std::vector<std::string>* _log;
    };
    std::vector<std::string> log;
    SceneTree tree;
    tree.set_input_hook([&] { log.push_back("input"); });
    tree.set_draw_hook([&] { log.push_back("draw"); });
    Actor* a = add_actor(tree.root(), "a");
    Doomed* doomed = tree.root()->add_child(std::make_unique<Doomed>(&log));
    a->on_tick_fn = [&] {
        log.push_back("tick");
        // The frame holds two ticks. Without this return the second one would book the deferred
        // call, timer and tween again and they would be logged twice.
        if (a->ticks > 1) return;
        doomed->queue_free();
        tree.call_deferred([&] { log.push_back("deferred"); });
        // A timer of zero seconds made during a tick still fires in the same frame, because timers
        // are advanced after the ticks.
        tree.create_timer(0.0, [&] { log.push_back("timer"); });
        tree.create_tween()->tween_callback([&] { log.push_back("tween"); });
    };
    a->on_frame_fn = [&] { log.push_back("frame"); };
    // 2/60 s at 60 ticks per second gives two ticks, then a single frame update. doomed is queued
    // in the first tick but leaves only after the deferred call has run.
    tree.run_frame(2.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "tick", "tick", "frame", "tween", "timer", "deferred",
                                             "free", "draw"}));
}

TEST(SceneTree, FreeingAndRemovingDuringAnUpdateSkipsTheNodes) {
    std::vector<std::string> log;
    SceneTree tree;
    Actor* a = add_actor(tree.root(), "a", &log);
    Actor* b = add_actor(tree.root(), "b", &log);
    add_actor(b, "b1", &log);
    Actor* c = add_actor(tree.root(), "c", &log);
    add_actor(tree.root(), "d", &log);
    Actor* self = add_actor(tree.root(), "self", &log);
    add_actor(self, "self1", &log);
    add_actor(tree.root(), "e", &log);

    a->on_tick_fn = [&] {
        b->queue_free();              // a later sibling with a child, queued
        // The returned unique_ptr is dropped, so c is destroyed while the tick is still under way
        // and the pointer c must not be used again.
        tree.root()->remove_child(c); // a later sibling destroyed on the spot
        tree.root()->find_child("d")->queue_free();
    };
    self->on_tick_fn = [&] { self->queue_free(); }; // frees itself: its own child must not run
    tree.step_tick();
    // a and self are logged before their scripts run, so both appear although self queues itself.
    // b, b1, c, d and self1 come later in the order and are skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "self", "e"}));
    // Of the six children of root, b, d and self were queued and c was removed, which leaves a and
    // e. A step_tick on its own thus also frees queued nodes when it ends.
    EXPECT_EQ(tree.root()->child_count(), 2) << "queued nodes are gone after the frame";
}

TEST(SceneTree, QueueingAParentSilencesEveryCallbackOfItsSubtreeAtOnce) {
    SceneTree tree;
    Node* parent = tree.root()->add_child(std::make_unique<Node>("parent"));
    Actor* child = add_actor(parent, "child");
    std::vector<std::string> calls;
    plat::Signal<> hit;
    // Every callback here is bound to child, while only its parent gets queued. The tie must
    // therefore be checked when a callback is due, and must see that an ancestor is on its way
    // out.
    hit.connect([&] { calls.push_back("signal"); }, child);
    tree.create_timer(
        0.0, [&] { calls.push_back("timer"); }, child);
    tree.create_tween(child)->tween_callback([&] { calls.push_back("tween"); });
    tree.call_deferred([&] { calls.push_back("deferred"); }, child);
    child->on_frame_fn = [&] { calls.push_back("frame"); };
    child->on_tick_fn = [&] { calls.push_back("tick"); };

    parent->queue_free();
    // Emitted before any frame has run, so child still exists in memory. The silence comes from
    // the queued state, not from the node being destroyed.
    hit.emit();
    tree.run_frame(1.0 / 60);
    EXPECT_EQ(calls, std::vector<std::string>{});
    EXPECT_EQ(tree.root()->child_count(), 0);
}

TEST(SceneTree, NodesAddedDuringAnUpdateStartOnTheNextOne) {
    std::vector<std::string> log;
    SceneTree tree;
    Actor* a = add_actor(tree.root(), "a", &log);
    Actor* spawned = nullptr;
    a->on_tick_fn = [&] {
        // The new node goes below a, right after it in tree order, so a walk over the live tree
        // would still reach it in this tick. The guard keeps the second tick from adding another
        // one.
        if (!spawned) spawned = add_actor(a, "child", &log);
    };
    tree.step_tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(spawned->ticks, 0);
    // a adds nothing this time, and the child takes its regular turn after it.
    tree.step_tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "child"}));
}

TEST(SceneTree, DeferredCallsRunInOrderAfterTheFrameUpdateAndBeforeFreeing) {
    std::vector<std::string> log;
    SceneTree tree;
    Actor* a = add_actor(tree.root(), "a");
    Actor* gone = add_actor(tree.root(), "gone");
    plat::Weak<Node> weak_a = a;
    a->on_frame_fn = [&] {
        log.push_back("frame");
        tree.call_deferred([&] { log.push_back("first"); });
        tree.call_deferred([&] {
            log.push_back("second");
            // The handle itself already reads as empty for a queued node; existing() still finds
            // it until it is really destroyed.
            EXPECT_TRUE(weak_a.ref().existing()) << "queued nodes still exist while deferred calls run";
            // A call booked while deferred calls are running waits for the next frame. If it
            // joined the current run, a call that books itself again would never let the frame
            // end.
            tree.call_deferred([&] { log.push_back("next frame"); });
        });
        // Booked before gone is queued, yet it must be dropped: the owner is looked at when the
        // call is due, not when it is made.
        tree.call_deferred([&] { log.push_back("owner gone"); }, gone);
        tree.call_deferred([&] { log.push_back("third"); });
        gone->queue_free();
        a->queue_free();
        a->on_frame_fn = nullptr;
    };
    tree.step_frame(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "first", "second", "third"}));
    EXPECT_FALSE(weak_a.ref().existing());
    // a and gone have been freed by now, so this frame has only the left-over deferred call to
    // run.
    tree.step_frame(0.016);
    EXPECT_EQ(log.back(), "next frame");
}

TEST(SceneTree, TicksFollowRealTimeAndScaleOnlyTheirDelta) {
    struct Case {
        double time_scale;
        int tick_rate;
        std::vector<double> frames;
        int ticks;
    };
    // Ticks come from unscaled seconds times the rate. Four frames of 1/120 s at 60 make 2 ticks
    // whatever the scale, and three of 1/60 s at 30 make 1.5, so one runs and half a tick stays
    // pending.
    const std::vector<Case> cases = {
        {1.0, 60, {1.0 / 60, 1.0 / 60, 1.0 / 60}, 3},
        {0.5, 60, {1.0 / 60, 1.0 / 60, 1.0 / 60}, 3}, // slow motion keeps the rate
        {2.0, 60, {1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120}, 2},
        {1.0, 30, {1.0 / 60, 1.0 / 60, 1.0 / 60}, 1},
        {1.0, 60, {1.0}, SceneTree::DEFAULT_MAX_TICKS_PER_FRAME}, // a stall is capped
        {1.0, 60, {-1.0, 1.0 / 60}, 1},                           // a backwards clock counts as no time
    };
    for (const Case& k : cases) {
        SceneTree tree;
        tree.set_time_scale(k.time_scale);
        tree.set_tick_rate(k.tick_rate);
        Actor* a = add_actor(tree.root(), "a");
        double real = 0.0;
        for (double dt : k.frames) {
            tree.run_frame(dt);
            // Mirrors how the tree counts time: a negative step adds nothing and takes nothing
            // back.
            real += dt > 0 ? dt : 0;
        }
        EXPECT_EQ(a->ticks, k.ticks) << k.time_scale << " " << k.tick_rate;
        EXPECT_EQ(tree.tick_count(), static_cast<uint64_t>(k.ticks));
        // The scale changes how much game time one tick covers: 0.5 at 60 ticks per second gives
        // 1/120 s.
        EXPECT_DOUBLE_EQ(a->last_tick_delta, k.time_scale / k.tick_rate);
        // The frame delta is not capped. In the stall case the frame update still receives the
        // whole second, though only the maximum number of ticks ran.
        EXPECT_DOUBLE_EQ(a->last_frame_delta, k.frames.back() * k.time_scale);
        EXPECT_DOUBLE_EQ(tree.real_time(), real) << "real time is never scaled";
    }
}

TEST(SceneTree, SlowMotionSpacesTheTicksButKeepsTheirDelta) {
    struct Case {
        double slow;
        int ticks;          // in 12 frames of 1/60 s
        double frame_delta; // the last frame's delta
    };
    // Unlike the time scale, slow motion shrinks the time that feeds the ticks, so there are fewer
    // of them at full length. With 0.5, 12 frames of 1/60 s add up to 6/60 s, which is 6 ticks.
    // The frame delta shrinks as well, to 0.5/60 s.
    const std::vector<Case> cases = {
        {1.0, 12, 1.0 / 60}, {0.5, 6, 0.5 / 60}, {0.25, 3, 0.25 / 60}, {0.0, 0, 0.0}, // a standstill
        {-1.0, 0, 0.0}, // negative reads as a standstill
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.slow);
        SceneTree tree;
        tree.set_slow_motion(k.slow);
        Actor* a = add_actor(tree.root(), "a");
        bool fired = false;
        // Due after 0.1 s of the 0.2 s that the loop covers, also in the cases where game time
        // stands still.
        tree.create_timer(
            0.1, [&] { fired = true; }, nullptr, Timer::Clock::REAL);
        for (int i = 0; i < 12; ++i) tree.run_frame(1.0 / 60);
        EXPECT_EQ(a->ticks, k.ticks);
        // At a standstill no tick has run, so there is no tick delta to compare.
        if (k.ticks > 0) {
            EXPECT_DOUBLE_EQ(a->last_tick_delta, 1.0 / 60) << "every tick keeps its delta";
        }
        EXPECT_DOUBLE_EQ(a->last_frame_delta, k.frame_delta);
        EXPECT_TRUE(fired) << "real time runs on, so a slow motion can end itself";
        EXPECT_DOUBLE_EQ(tree.real_time(), 12.0 / 60);
    }
}

TEST(SceneTree, TheBacklogOfAStallIsDropped) {
    SceneTree tree;
    Actor* a = add_actor(tree.root(), "a");
    // One second owes 60 ticks, but only the maximum runs. If the rest were kept, the next frame
    // would run the maximum again instead of a single tick.
    tree.run_frame(1.0);
    tree.run_frame(1.0 / 60);
    EXPECT_EQ(a->ticks, SceneTree::DEFAULT_MAX_TICKS_PER_FRAME + 1);
}

TEST(SceneTree, PauseStopsPausableNodesButCountsTicks) {
    SceneTree tree;
    Actor* world = add_actor(tree.root(), "world");
    Actor* menu = add_actor(tree.root(), "menu");
    menu->set_process_mode(Node::ProcessMode::ALWAYS);
    // Has no mode of its own, so it runs during the pause only through the ALWAYS of menu.
    Actor* menu_child = add_actor(menu, "menu child");
    tree.set_paused(true);
    for (int i = 0; i < 3; ++i) tree.run_frame(1.0 / 60);
    EXPECT_EQ(world->ticks + world->frames, 0);
    EXPECT_EQ(menu->ticks, 3);
    EXPECT_EQ(menu_child->frames, 3);
    // The tick count moves on during a pause even though pausable nodes get no update.
    EXPECT_EQ(tree.tick_count(), 3u);
    tree.set_paused(false);
    tree.run_frame(1.0 / 60);
    // One tick, not four: what world missed while paused is not made up for.
    EXPECT_EQ(world->ticks, 1);
}

TEST(SceneTree, SteppingFromInsideAStepIsRejected) {
    SceneTree tree;
    Actor* a = add_actor(tree.root(), "a");
    bool threw = false;
    a->on_tick_fn = [&] {
        // Caught inside the script, so the exception does not pass through the outer step and that
        // step can finish normally.
        try {
            tree.step_tick();
        } catch (const std::logic_error&) {
            threw = true;
        }
    };
    tree.step_tick();
    EXPECT_TRUE(threw);
}

TEST(SceneTree, TimersCountGameOrRealTimeAndHonourPause) {
    using M = Node::ProcessMode;
    struct Case {
        Timer::Clock clock;
        M mode;
        bool owned;
        double time_scale;
        bool paused;
        double seconds;
        int frames_to_fire; // frames of 0.25 s; -1 = not within 20 frames
    };
    // Each frame adds 0.25 s times the scale on the GAME clock and plain 0.25 s on REAL. One
    // second thus takes 4 frames, or 2 at double scale. A timer of 0.6 s fires on the third frame,
    // at 0.75 s, and one of zero seconds on the first. In a pause an INHERIT timer waits with or
    // without an owner, while an ALWAYS timer runs even though its owner is paused.
    const std::vector<Case> cases = {
        {Timer::Clock::GAME, M::INHERIT, false, 1.0, false, 1.0, 4},
        {Timer::Clock::GAME, M::INHERIT, false, 2.0, false, 1.0, 2},
        {Timer::Clock::REAL, M::INHERIT, false, 2.0, false, 1.0, 4},
        {Timer::Clock::GAME, M::INHERIT, false, 1.0, true, 1.0, -1},
        {Timer::Clock::GAME, M::ALWAYS, false, 1.0, true, 1.0, 4},
        {Timer::Clock::GAME, M::INHERIT, true, 1.0, true, 1.0, -1},
        {Timer::Clock::GAME, M::ALWAYS, true, 1.0, true, 0.6, 3},
        {Timer::Clock::GAME, M::INHERIT, false, 1.0, false, 0.0, 1},
    };
    for (const Case& k : cases) {
        SceneTree tree;
        Node* owner = k.owned ? tree.root()->add_child(std::make_unique<Node>("owner")) : nullptr;
        tree.set_time_scale(k.time_scale);
        tree.set_paused(k.paused);
        int fired_at = -1;
        // Declared outside the loop because the callback captures it and records the number of the
        // frame in which it fires.
        int frame = 0;
        tree.create_timer(
            k.seconds, [&] { fired_at = frame; }, owner, k.clock, k.mode);
        // fired_at is set during the step, before frame is incremented, so it holds the firing
        // frame itself. Stopping there or after 20 frames keeps the -1 cases finite.
        for (frame = 1; frame <= 20 && fired_at < 0; ++frame) tree.step_frame(0.25);
        EXPECT_EQ(fired_at, k.frames_to_fire) << "case seconds=" << k.seconds << " scale=" << k.time_scale;
    }
}

TEST(SceneTree, TimersDieWithTheirOwnerAndCanBeCancelled) {
    SceneTree tree;
    Node* owner = tree.root()->add_child(std::make_unique<Node>("owner"));
    int fired = 0;
    tree.create_timer(
        0.5, [&] { ++fired; }, owner);
    uint64_t cancelled = tree.create_timer(0.5, [&] { ++fired; });
    uint64_t kept = tree.create_timer(0.5, [&] {
        fired += 10;
        tree.create_timer(0.0, [&] { fired += 100; }); // made while firing: counts from the next frame
    });
    EXPECT_TRUE(tree.cancel_timer(cancelled));
    // The first call already took the timer out, so a second one finds nothing and returns false.
    EXPECT_FALSE(tree.cancel_timer(cancelled));
    // The timer of this owner is due in the very next frame, but the owner is queued before that,
    // so it never counts.
    owner->queue_free();
    tree.step_frame(1.0);
    // The step of 1.0 s is well past the 0.5 s, yet only the kept timer fires. Neither the owner's
    // nor the cancelled timer adds its 1, and the new timer does not add its 100 yet.
    EXPECT_EQ(fired, 10);
    // A timer that has fired is removed, so there is nothing left to cancel.
    EXPECT_FALSE(tree.cancel_timer(kept));
    tree.step_frame(0.0);
    EXPECT_EQ(fired, 110);
    EXPECT_EQ(tree.timer_count(), 0);
}

TEST(SceneTreeTickHook, RunsBeforeEveryNodeOfEachTickAlsoWhilePaused) {
    struct Recorder : Node {
        std::vector<std::string>* log;
        // ALWAYS lets the node tick during the pause, so the log can show the hook ahead of it
        // there too.
        explicit Recorder(std::vector<std::string>* l) : log(l) { set_process_mode(ProcessMode::ALWAYS); }
        void on_tick(double) override { log->push_back("node"); }
    };
    SceneTree tree;
    std::vector<std::string> log;
    tree.root()->add_child(std::make_unique<Recorder>(&log));
    tree.set_tick_hook([&] { log.push_back("hook"); });
    tree.step_tick();
    tree.set_paused(true);
    // Written in terms of the tick rate so that the frame holds two ticks whatever the default is.
    tree.run_frame(2.0 / tree.tick_rate());
    // The first pair is from the unpaused step_tick, the other two from the two ticks of the
    // paused frame.
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "node", "hook", "node", "hook", "node"}));
}

// Subtrees entering, leaving, coming back elsewhere, freed or reordered, between updates and from inside
// a tick: every update after such changes runs each updating node once, in tree order, as a tree built
// afresh would.
TEST(SceneTree, UpdatesFollowTheTreeOrderThroughEveryChangeOfTheTree) {
    struct Log {
        std::vector<std::string> ticks;
        std::vector<std::string> frames;
    };
    class Logger : public Node {
    public:
        Logger(std::string name, Log* log) : Node(std::move(name)), _log(log) {}
        void on_tick(double) override {
            _log->ticks.push_back(name());
            if (!once) return;
            // The script is moved out and cleared before it runs. It may take this very node out
            // of the tree, and working from a local copy means that nothing of the node is needed
            // after the call.
            std::function<void()> fn = std::move(once);
            once = nullptr;
            fn();
        }
        void on_frame(double) override { _log->frames.push_back(name()); }
        std::function<void()> once; // runs in the next tick of this node

    private:
        Log* _log;
    };
    Log log;
    SceneTree tree;
    // The fixed seed makes the changes of every round repeatable, so a failure comes back at the
    // same round number.
    plat::Rng rng(19);
    // Owns the subtrees that are out of the tree until a later change puts them back. Being
    // declared after the tree, it is destroyed before it.
    std::vector<std::unique_ptr<Node>> detached;
    // References instead of pointers, because such a node may be freed before its script is
    // cleaned up.
    std::vector<plat::NodeRef> waiting; // nodes given a change to make in their next tick
    int made = 0;

    // The yardstick for the test: a plain recursive walk, parent first and children in order, that
    // leaves out a queued node with everything below it. The root is always the first entry.
    auto in_tree = [&] {
        std::vector<Node*> out;
        std::function<void(Node*)> walk = [&](Node* n) {
            if (n->is_queued_for_deletion()) return;
            out.push_back(n);
            for (Node* c : n->children()) walk(c);
        };
        walk(tree.root());
        return out;
    };
    // Keeps only the nodes that log, in walk order. Plain nodes are walked for their children but
    // never show up in a log.
    auto expected = [&] {
        std::vector<std::string> names;
        for (Node* n : in_tree())
            if (dynamic_cast<Logger*>(n)) names.push_back(n->name());
        return names;
    };
    // The list must not be empty, since the upper bound is its size minus one. Lists that start
    // with the root never are.
    auto pick = [&](const std::vector<Node*>& nodes) { return nodes[size_t(rng.randi_range(0, int(nodes.size()) - 1))]; };
    // Builds a detached subtree of one to three nodes: a logging or plain top with up to two
    // logging children. The running number gives each node its own name, so equal logs mean the
    // same nodes in the same order.
    auto make = [&]() -> std::unique_ptr<Node> {
        std::string name = "n" + std::to_string(made++);
        std::unique_ptr<Node> n;
        if (rng.randf() < 0.6f)
            n = std::make_unique<Logger>(name, &log);
        else
            n = std::make_unique<Node>(name);
        for (int i = rng.randi_range(0, 2); i > 0; --i)
            n->add_child(std::make_unique<Logger>("n" + std::to_string(made++), &log));
        return n;
    };
    // One change somewhere in the tree.
    auto change = [&] {
        std::vector<Node*> nodes = in_tree();
        // Leaves out the root, which has no parent to be removed from or reordered under.
        std::vector<Node*> movable(nodes.begin() + 1, nodes.end());
        float roll = rng.randf();
        // One roll picks the change: about 35 % add, 20 % detach, 20 % put back, 10 % queue, 7 %
        // reorder, and the rest schedule a change for a tick. With only the root left it always
        // adds, so the later branches can count on a movable node.
        if (roll < 0.35f || movable.empty()) {
            // Keeps the tree small. An addition brings up to three nodes, so a tree of 59 can
            // reach 62 before growth stops.
            if (nodes.size() < 60) pick(nodes)->add_child(make());
        } else if (roll < 0.55f) {
            Node* n = pick(movable);
            detached.push_back(n->parent()->remove_child(n));
        } else if (roll < 0.75f && !detached.empty()) {
            size_t i = size_t(rng.randi_range(0, int(detached.size()) - 1));
            // The target comes from the walk of the tree and so cannot lie inside the detached
            // subtree, which rules out a node becoming its own ancestor.
            pick(nodes)->add_child(std::move(detached[i]));
            detached.erase(detached.begin() + std::ptrdiff_t(i));
        } else if (roll < 0.85f) {
            pick(movable)->queue_free();
        } else if (roll < 0.92f) {
            Node* n = pick(movable);
            n->parent()->move_child(n, rng.randi_range(0, n->parent()->child_count() - 1));
        } else {
            // The change happens inside the next tick, from a node's own update.
            std::vector<Logger*> loggers;
            for (Node* n : movable)
                if (auto* l = dynamic_cast<Logger*>(n)) loggers.push_back(l);
            if (loggers.empty()) return;
            Logger* l = loggers[size_t(rng.randi_range(0, int(loggers.size()) - 1))];
            waiting.push_back(l->ref());
            // l is copied because it is local to this call, while the script runs later, during
            // step_tick. The generator, make and detached outlive it and are used by reference.
            l->once = [&, l] {
                if (rng.randf() < 0.5f)
                    l->parent()->add_child(make());
                else
                    detached.push_back(l->parent()->remove_child(l)); // leaves during its own tick
            };
        }
    };

    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        for (int i = rng.randi_range(0, 3); i > 0; --i) change();
        tree.step_tick(); // may change the tree from inside
        for (plat::NodeRef ref : waiting)
            if (auto* l = dynamic_cast<Logger*>(ref.existing())) l->once = nullptr;
        waiting.clear();
        // Drops what the first tick logged: the tree could change halfway through it, so its order
        // has no single right answer.
        log = {};
        // Taken after the first tick, once its changes are made and queued nodes are gone. No
        // script is left, so the tree stays the same through both steps below.
        std::vector<std::string> want = expected();
        tree.step_tick();
        ASSERT_EQ(log.ticks, want);
        // The frame updates must visit the same nodes in the same order as the ticks.
        tree.step_frame(1.0 / 60);
        ASSERT_EQ(log.frames, want);
    }
}
