/*
 * Checks which slots a Signal calls, in what order, and which stay connected when the list
 * changes, above all during an emit. Slots append to a log or raise a counter, so a single
 * comparison covers both calls and skips. A SceneTree owns the receiver nodes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/core/signal.h"
#include "platform/core/weak.h"

using plat::Node;
using plat::SceneTree;
using plat::Signal;

TEST(Signal, ConnectDisconnectOneShotAndBoundArguments) {
    Signal<int, const std::string&> hit;
    std::vector<std::string> log;
    uint64_t a =
        hit.connect([&](int n, const std::string& s) { log.push_back("a" + std::to_string(n) + s); });
    int bound = 7;
    hit.connect([&, bound](int n, const std::string&) { log.push_back("b" + std::to_string(n + bound)); });
    // The third argument makes this one-shot: it fires on the first emit and is gone by the
    // second. The null receiver ties it to no node.
    hit.connect([&](int, const std::string&) { log.push_back("once"); }, nullptr, true);
    EXPECT_NE(a, 0u);
    hit.emit(1, "x");
    hit.emit(2, "y");
    EXPECT_TRUE(hit.disconnect(a));
    EXPECT_FALSE(hit.disconnect(a));
    EXPECT_FALSE(hit.is_connected(a));
    hit.emit(3, "z");
    EXPECT_EQ(log, (std::vector<std::string>{"a1x", "b8", "once", "a2y", "b9", "b10"}));
    EXPECT_EQ(hit.connection_count(), 1);
}

TEST(Signal, ReceiversFreedBeforeOrDuringAnEmitAreSkippedAndDropped) {
    SceneTree tree;
    Node* first = tree.root()->add_child(std::make_unique<Node>("first"));
    Node* second = tree.root()->add_child(std::make_unique<Node>("second"));
    Node* third = tree.root()->add_child(std::make_unique<Node>("third"));
    Node* destroyed = tree.root()->add_child(std::make_unique<Node>("destroyed"));
    Signal<> ping;
    std::vector<std::string> log;
    ping.connect(
        [&] {
            log.push_back("first");
            first->queue_free();                  // frees itself
            second->queue_free();                 // and a later receiver
            tree.root()->remove_child(destroyed); // and destroys another outright
        },
        first);
    ping.connect([&] { log.push_back("second"); }, second);
    ping.connect([&] { log.push_back("destroyed"); }, destroyed);
    ping.connect([&] { log.push_back("third"); }, third);
    ping.emit();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    // The connections of all three freed receivers are already dropped when emit returns, before
    // step_frame runs.
    EXPECT_EQ(ping.connection_count(), 1);
    tree.step_frame(0.0);
    ping.emit();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "third"}));
}

TEST(Signal, ConnectAndDisconnectDuringAnEmit) {
    Signal<> s;
    std::vector<std::string> log;
    // Declared before the first slot, which captures it by reference and reads the id only when it
    // runs.
    uint64_t later = 0;
    s.connect([&] {
        log.push_back("a");
        s.disconnect(later);
        s.connect([&] { log.push_back("new"); });
    });
    later = s.connect([&] { log.push_back("later"); });
    s.connect([&] { log.push_back("c"); });
    s.emit();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"})) << "new connections wait for the next emit";
    log.clear();
    s.emit();
    // This emit reaches the "new" slot added by the first one; the slot that "a" adds now waits in
    // turn.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "new"}));
}

TEST(Signal, NestedEmitCallsAOneShotOnce) {
    Signal<> s;
    int once = 0;
    int depth = 0;
    s.connect([&] {
        // Only the outer call emits again. The inner emit uses up the one-shot, so the outer one
        // must skip it afterwards.
        if (depth++ == 0) s.emit();
    });
    s.connect([&] { ++once; }, nullptr, true);
    s.emit();
    EXPECT_EQ(once, 1);
}

TEST(Signal, DestroyingTheSignalDuringItsEmitIsSafe) {
    auto s = std::make_unique<Signal<>>();
    int after = 0;
    // This destroys the signal while its emit is on the stack, so emit must not use the object
    // once the slot returns.
    s->connect([&] { s.reset(); });
    s->connect([&] { ++after; });
    s->emit();
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(after, 0);
}
