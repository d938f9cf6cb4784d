/*
 * Pins down how nodes behave in a tree: child order and ownership, lookup, metadata, lifecycle
 * hooks, pause modes and queued deletion. Tests that need hooks, pausing or freeing hang their
 * nodes on a local SceneTree, while the rest work on loose nodes. Ownership goes in through
 * add_child as a unique_ptr and comes back out of remove_child; the raw pointers the tests keep
 * are valid only while some owner still holds the node. Queued nodes stay in memory until
 * step_frame, so checks that read them through raw pointers come before that call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"
#include "platform/core/weak.h"

using plat::Node;
using plat::SceneTree;

namespace {

// Records every hook into a shared log as "<name>:<hook>".
class LogNode : public Node {
public:
    // The log is borrowed, so it has to outlive any node that can still run a hook. The lifecycle
    // test declares it before the tree, which is therefore destroyed first.
    LogNode(std::string name, std::vector<std::string>* log) : Node(std::move(name)), _log(log) {}
    void on_enter_tree() override { _log->push_back(name() + ":enter"); }
    void on_exit_tree() override { _log->push_back(name() + ":exit"); }
    void on_ready() override { _log->push_back(name() + ":ready"); }
    void on_tick(double) override { _log->push_back(name() + ":tick"); }

private:
    std::vector<std::string>* _log;
};

// Adds nothing but a distinct type, so that a search by type can tell it from plain nodes.
class Marker : public Node {
public:
    using Node::Node;
};

// Lists direct children only, in child order, so one comparison checks both membership and order.
std::vector<std::string> names(const Node& n) {
    std::vector<std::string> out;
    for (Node* c : n.children()) out.push_back(c->name());
    return out;
}

} // namespace

TEST(Node, ChildrenAreOwnedOrderedAndMovable) {
    Node root("root");
    Node* a = root.add_child(std::make_unique<Node>("a"));
    Node* b = root.add_child(std::make_unique<Node>("b"));
    Node* c = root.add_child(std::make_unique<Node>("c"));
    EXPECT_EQ(a->parent(), &root);
    EXPECT_EQ(root.child_count(), 3);
    EXPECT_EQ(root.get_child(1), b);
    // An index outside 0..2 gives null on either side; a negative one does not count from the end
    // here, unlike in move_child below.
    EXPECT_EQ(root.get_child(3), nullptr);
    EXPECT_EQ(root.get_child(-1), nullptr);

    struct Case {
        Node* child;
        int index;
        std::vector<std::string> order;
    };
    // The cases share one root, so each starts from the order the previous one left. The index is
    // the position after the move: from a, b, c, moving a to 1 gives b, a, c. An index past the
    // end, such as 99, means last. Negative values count from the end, so with three children -1
    // is last and -3 is first: a, c, b becomes b, a, c.
    for (const Case& k : std::vector<Case>{{c, 0, {"c", "a", "b"}},
                                           {c, -1, {"a", "b", "c"}},
                                           {a, 1, {"b", "a", "c"}},
                                           {b, 99, {"a", "c", "b"}},
                                           {b, -3, {"b", "a", "c"}}}) {
        root.move_child(k.child, k.index);
        EXPECT_EQ(names(root), k.order) << "move " << k.child->name() << " to " << k.index;
    }

    // The returned pointer must be kept, because it is now the sole owner of a and the checks
    // below still read through the raw pointer.
    std::unique_ptr<Node> taken = root.remove_child(a);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(names(root), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(root.remove_child(a), nullptr) << "not a child any more";
    EXPECT_EQ(root.remove_child(nullptr), nullptr);
}

TEST(Node, AddingAnAncestorIsRejected) {
    auto top = std::make_unique<Node>("top");
    Node* mid = top->add_child(std::make_unique<Node>("mid"));
    Node* low = mid->add_child(std::make_unique<Node>("low"));
    // Accepting this would make top its own descendant, a ring of owners with nothing outside to
    // release it. The node passed in is the grandparent of low, so looking at the direct parent
    // alone would not catch it.
    EXPECT_THROW(low->add_child(std::move(top)), std::logic_error);
}

TEST(Node, FindsChildrenByNameAndTypeDepthFirst) {
    Node root("root");
    Node* a = root.add_child(std::make_unique<Node>("a"));
    // Both nodes named x sit two levels below root, one under a and one under b. Which one a deep
    // search returns therefore depends on a coming before b, and a search of direct children from
    // root finds neither.
    Node* deep = a->add_child(std::make_unique<Node>("x"));
    Node* b = root.add_child(std::make_unique<Node>("b"));
    Node* shallow = b->add_child(std::make_unique<Node>("x"));
    Marker* marker = b->add_child(std::make_unique<Marker>("m"));

    EXPECT_EQ(root.find_child("x"), deep) << "depth first in child order";
    EXPECT_EQ(root.find_child("x", false), nullptr);
    EXPECT_EQ(b->find_child("x", false), shallow);
    EXPECT_EQ(root.find_child("root"), nullptr) << "a node is not its own child";
    EXPECT_EQ(root.find_child_of_type<Marker>(), marker);
    EXPECT_EQ(root.find_child_of_type<Marker>(false), nullptr);
}

TEST(Node, MetadataByKey) {
    Node n;
    EXPECT_FALSE(n.has_meta("team"));
    // The second argument is what a missing key yields; without one the result is nil, as the last
    // check shows.
    EXPECT_EQ(n.get_meta("team", 7).as_int(), 7);
    n.set_meta("team", 2);
    // Setting a key again replaces its value, so the later read gives 3.
    n.set_meta("team", 3);
    n.set_meta("label", "gate");
    EXPECT_EQ(n.get_meta("team").as_int(), 3);
    EXPECT_EQ(n.get_meta("label").as_string(), "gate");
    n.remove_meta("team");
    EXPECT_FALSE(n.has_meta("team"));
    EXPECT_TRUE(n.get_meta("team").is_nil());
}

TEST(Node, LifecycleHooksRunInTreeOrder) {
    std::vector<std::string> log;
    SceneTree tree;
    auto p = std::make_unique<LogNode>("p", &log);
    LogNode* pp = p.get();
    // add_child returns the node it was given, so the chained call puts a1 under a, not under p.
    p->add_child(std::make_unique<LogNode>("a", &log))->add_child(std::make_unique<LogNode>("a1", &log));
    p->add_child(std::make_unique<LogNode>("b", &log));
    EXPECT_TRUE(log.empty()) << "nothing runs outside a tree";

    tree.root()->add_child(std::move(p));
    // Enter runs from parents down to children, and ready follows only once the whole subtree has
    // entered, from children up to parents. A ready hook can thus rely on everything below its
    // node being ready already.
    EXPECT_EQ(log, (std::vector<std::string>{"p:enter", "a:enter", "a1:enter", "b:enter", "a1:ready",
                                             "a:ready", "b:ready", "p:ready"}));
    EXPECT_TRUE(pp->is_inside_tree());
    EXPECT_EQ(pp->tree(), &tree);

    log.clear();
    // Leaving runs in the exact reverse of entering. The nodes survive because back owns them,
    // which keeps pp valid for the checks and lets the same subtree enter again.
    std::unique_ptr<Node> back = tree.root()->remove_child(pp);
    EXPECT_EQ(log, (std::vector<std::string>{"b:exit", "a1:exit", "a:exit", "p:exit"}));
    EXPECT_FALSE(pp->find_child("a1")->is_inside_tree());

    log.clear();
    tree.root()->add_child(std::move(back));
    EXPECT_EQ(log, (std::vector<std::string>{"p:enter", "a:enter", "a1:enter", "b:enter"}))
        << "ready only once";
}

TEST(Node, HookThatRemovesASiblingDuringEnterIsSafe) {
    // Entering "a" destroys its sibling "b" before "b" is reached.
    class Remover : public Node {
    public:
        using Node::Node;
        // The returned unique_ptr is dropped, so b is destroyed while the tree is still entering
        // the children of p. That shifts c from index 2 to index 1, and c must still be entered.
        void on_enter_tree() override { parent()->remove_child(parent()->find_child("b", false)); }
    };
    SceneTree tree;
    auto p = std::make_unique<Node>("p");
    p->add_child(std::make_unique<Remover>("a"));
    p->add_child(std::make_unique<Node>("b"));
    Node* c = p->add_child(std::make_unique<Node>("c"));
    tree.root()->add_child(std::move(p));
    EXPECT_TRUE(c->is_inside_tree());
    EXPECT_EQ(tree.root()->find_child("b"), nullptr);
}

TEST(Node, ProcessModesResolveThroughParents) {
    using M = Node::ProcessMode;
    struct Case {
        M parent;
        M child;
        bool paused;
        bool runs;
    };
    // Each row is parent mode, child mode, paused, runs. A child with a mode of its own follows
    // that mode whatever its parent has, so ALWAYS runs even under DISABLED. INHERIT takes the
    // mode of the parent, and with nothing but INHERIT above it the node pauses with the tree.
    const std::vector<Case> cases = {
        {M::INHERIT, M::INHERIT, false, true}, {M::INHERIT, M::INHERIT, true, false},
        {M::ALWAYS, M::INHERIT, true, true},   {M::ALWAYS, M::PAUSABLE, true, false},
        {M::PAUSABLE, M::ALWAYS, true, true},  {M::DISABLED, M::INHERIT, false, false},
        {M::DISABLED, M::ALWAYS, false, true}, {M::INHERIT, M::DISABLED, false, false},
    };
    for (const Case& k : cases) {
        SceneTree tree;
        Node* p = tree.root()->add_child(std::make_unique<Node>("p"));
        Node* c = p->add_child(std::make_unique<Node>("c"));
        c->set_process_mode(k.child);
        p->set_process_mode(k.parent); // set after the child: a parent change must reach inheriting children
        tree.set_paused(k.paused);
        EXPECT_EQ(c->can_process(), k.runs) << int(k.parent) << " " << int(k.child) << " " << k.paused;
    }
}

TEST(Node, MovedSubtreeTakesItsNewParentsMode) {
    SceneTree tree;
    Node* always = tree.root()->add_child(std::make_unique<Node>("always"));
    always->set_process_mode(Node::ProcessMode::ALWAYS);
    Node* plain = tree.root()->add_child(std::make_unique<Node>("plain"));
    Node* c = plain->add_child(std::make_unique<Node>("c"));
    tree.set_paused(true);
    EXPECT_FALSE(c->can_process());
    // c still has INHERIT, so its mode has to be resolved again under the new parent, here while
    // the tree is already paused.
    always->add_child(plain->remove_child(c));
    EXPECT_TRUE(c->can_process());
}

TEST(Node, QueueFreeIsImmediateForHandlesAndIdempotent) {
    SceneTree tree;
    Node* p = tree.root()->add_child(std::make_unique<Node>("p"));
    Node* c = p->add_child(std::make_unique<Node>("c"));
    plat::Weak<Node> wp = p;
    plat::Weak<Node> wc = c;
    // Copied now because p is destroyed by step_frame, and the id is compared after that.
    uint64_t id = p->id();

    p->queue_free();
    p->queue_free();
    EXPECT_TRUE(p->is_queued_for_deletion());
    EXPECT_TRUE(c->is_queued_for_deletion()) << "the subtree goes with it";
    // Handles turn empty as soon as the node is queued, not when it is destroyed. The raw pointers
    // p and c remain readable until the frame ends.
    EXPECT_FALSE(wp);
    EXPECT_EQ(wc.get(), nullptr);
    EXPECT_FALSE(c->can_process());
    EXPECT_EQ(tree.root()->find_child("c"), nullptr);
    EXPECT_EQ(tree.root()->child_count(), 1) << "still there until the end of the frame";

    tree.step_frame(0.0);
    EXPECT_EQ(tree.root()->child_count(), 0);

    // The slot is reused by the next node, but old handles and ids never match it.
    Node* next = tree.root()->add_child(std::make_unique<Node>("next"));
    EXPECT_FALSE(wp);
    EXPECT_NE(next->id(), id);
}

TEST(Node, QueuedNodeOutsideTreeIsFreedOnceItEnters) {
    SceneTree tree;
    auto loose = std::make_unique<Node>("loose");
    loose->add_child(std::make_unique<Node>("kid"));
    // Outside a tree no frame end comes to free the node, so the unique_ptr goes on owning it and
    // only the queued mark is set.
    loose->queue_free();
    plat::Weak<Node> handle = loose.get();
    EXPECT_FALSE(handle);
    // Entering does not free the node at once: it is an ordinary child, can take children, and
    // goes at the end of the next frame.
    Node* raw = tree.root()->add_child(std::move(loose));
    EXPECT_EQ(tree.root()->get_child(0), raw);
    Node* added_late = raw->add_child(std::make_unique<Node>("late"));
    EXPECT_TRUE(added_late->is_queued_for_deletion()) << "children of a queued node are queued too";
    tree.step_frame(0.0);
    EXPECT_EQ(tree.root()->child_count(), 0);
}
