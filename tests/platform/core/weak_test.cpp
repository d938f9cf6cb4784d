/*
 * Checks that a Weak handle answers null once its node is queued for freeing or destroyed, and
 * keeps answering while the node merely changes owner or parent. Nodes start in a unique_ptr, pass
 * into a SceneTree and are watched through handles made from raw pointers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/scene_tree.h"
#include "platform/core/weak.h"

using plat::Node;
using plat::SceneTree;
using plat::Weak;

namespace {
class Unit : public Node {
public:
    using Node::Node;
    int hp = 10;
};
} // namespace

TEST(Weak, AnswersNullOnceFreedQueuedOrDestroyed) {
    SceneTree tree;
    Unit* u = tree.root()->add_child(std::make_unique<Unit>("u"));
    Weak<Unit> w = u;
    // Made from the other handle, not from the raw pointer, so the two must die together when u is
    // queued.
    Weak<Node> base = w;
    EXPECT_EQ(w.get(), u);
    EXPECT_EQ(w->hp, 10);
    EXPECT_EQ(base.get(), u);
    EXPECT_TRUE(w == Weak<Unit>(u));

    u->queue_free();
    EXPECT_FALSE(w);
    EXPECT_EQ(base.get(), nullptr);
    EXPECT_EQ(Weak<Unit>(u).get(), nullptr) << "a handle made after queueing is dead too";

    Unit* v = tree.root()->add_child(std::make_unique<Unit>("v"));
    Weak<Unit> wv = v;
    tree.root()->remove_child(v); // destroyed here
    EXPECT_FALSE(wv);
    // Fill freed slots with new nodes: old handles must never see them.
    tree.step_frame(0.0);
    std::vector<Unit*> fresh;
    for (int i = 0; i < 8; ++i) fresh.push_back(tree.root()->add_child(std::make_unique<Unit>("n")));
    EXPECT_FALSE(w);
    EXPECT_FALSE(wv);
    EXPECT_FALSE(Weak<Unit>());
    EXPECT_FALSE(Weak<Unit>(nullptr));
}

TEST(Weak, StaysValidAcrossMovesAndOutsideATree) {
    SceneTree tree;
    auto owned = std::make_unique<Unit>("u");
    Weak<Unit> w = owned.get();
    EXPECT_TRUE(w);
    Unit* u = tree.root()->add_child(std::move(owned));
    Node* other = tree.root()->add_child(std::make_unique<Node>("other"));
    // remove_child returns ownership and add_child takes it over; dropping that result would
    // destroy the node, as the test above does.
    other->add_child(tree.root()->remove_child(u));
    EXPECT_EQ(w.get(), u);
}
