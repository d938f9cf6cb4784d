/*
 * Checks that for_each_alive walks a snapshot of a node list, skipping members that die during the
 * loop while the body edits the list itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/node_snapshot.h"
#include "platform/core/scene_tree.h"

using plat::Node;
using plat::SceneTree;

namespace {
class Fighter : public Node {
public:
    using Node::Node;
    int hp = 1;
};
} // namespace

TEST(NodeSnapshot, LoopSurvivesTheBodyChangingTheListAndFreeingMembers) {
    SceneTree tree;
    std::vector<Fighter*> fighters;
    for (const char* n : {"a", "b", "c", "d", "e"})
        fighters.push_back(tree.root()->add_child(std::make_unique<Fighter>(n)));
    std::vector<std::string> seen;
    plat::for_each_alive(fighters, [&](Fighter* f) {
        seen.push_back(f->name());
        if (f->name() == "a") {
            // Once b is erased, index 1 holds c. b is merely queued for deletion while c is
            // destroyed at once, and neither may be visited.
            Fighter* b = fighters[1];
            std::erase(fighters, b); // dies and leaves the list
            b->queue_free();
            Fighter* c = fighters[1];
            std::erase(fighters, c);
            tree.root()->remove_child(c); // destroyed outright
            fighters.push_back(tree.root()->add_child(std::make_unique<Fighter>("late")));
            std::reverse(fighters.begin(), fighters.end());
        }
        if (f->name() == "d") {
            // A nested loop over the same list takes its own snapshot.
            int inner = 0;
            plat::for_each_alive(fighters, [&](Fighter*) { ++inner; });
            // The list is now late, e, d, a. The outer loop keeps its old order and never sees
            // "late".
            EXPECT_EQ(inner, 4);
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "d", "e"}));
}
