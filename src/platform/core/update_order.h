#pragma once

#include <vector>

#include "platform/core/node.h"

namespace plat {

class SceneTree;

// The nodes of one tree that take one update (the tick or the frame), in update order: parent first,
// then children in order. A subtree that enters is put in its place and nodes that left are dropped the
// next time the list is asked for, so nodes coming and going (shots, bodies) never make the whole tree be
// walked; reordering children, or many entries at once, still rebuild the list from the tree.
class UpdateOrder {
public:
    UpdateOrder(const SceneTree* tree, Node::Update update) : _tree(tree), _update(update) {}

    // The list, brought up to date. Entries may name nodes that were freed or left meanwhile, or no longer
    // take the update: the caller checks each one.
    const std::vector<NodeRef>& nodes(const Node& root);
    // Rebuild from the tree next time.
    void invalidate();
    // The subtree of `node` entered the tree (the node just became a child in it).
    void entered(const Node& node);
    // The node is leaving the tree.
    void left(Node& node);

private:
    void _rebuild(const Node& root);
    // Drops the entries of nodes that left or no longer take the update.
    void _compact();
    // Puts the subtree in place; false when some of it is listed already and only a rebuild can tell
    // where everything goes.
    bool _insert(const Node& node);
    bool _collect_new(const Node& node, std::vector<NodeRef>& out) const;
    // The first listed node after the subtree of `node` in update order, or null.
    const Node* _next_listed_after(const Node& node) const;
    const Node* _first_listed_in(const Node& node) const;
    bool _is_listed(const Node& node) const;

    // Up to this many subtrees entering between two updates are put in place one by one.
    static constexpr size_t MAX_ENTERED = 64;

    const SceneTree* _tree;
    Node::Update _update;
    std::vector<NodeRef> _nodes;
    std::vector<NodeRef> _entered; // roots of the subtrees that entered since, oldest first
    bool _dirty = true;
    bool _gaps = false; // some listed node left
};

} // namespace plat
