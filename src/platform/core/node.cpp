/*
 * Keeps a tree in which each parent owns its children, and carries entering, readiness, leaving
 * and deferred freeing through it. Attaching a subtree first settles its counts, mode and queued
 * marks, then runs the enter hooks from parent to child and the ready hooks from child to parent;
 * detaching runs the exit hooks children first. Hooks may change the tree, so the walks hold
 * NodeRefs and look each node up again before touching it. Every node also counts the updating
 * nodes in its subtree, which lets collection skip idle branches.
 */
#include "platform/core/node.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/scene_tree.h"

namespace plat {

namespace {

std::vector<NodeRef> child_refs(const std::vector<std::unique_ptr<Node>>& children) {
    std::vector<NodeRef> refs;
    refs.reserve(children.size());
    for (const auto& c : children) refs.push_back(c->ref());
    return refs;
}

} // namespace

Node::Node() : _ref(NodeSlots::acquire(this)) {}

Node::Node(std::string name) : _name(std::move(name)), _ref(NodeSlots::acquire(this)) {}

Node::~Node() {
    // Children go first, so no child ever sees a half-destroyed parent.
    _children.clear();
    NodeSlots::release(_ref);
}

void Node::_add_child(std::unique_ptr<Node> child) {
    if (!child) return;
    if (child->_parent) throw std::logic_error("add_child: the node already has a parent");
    // The walk starts at this node itself, so adding a node to itself is refused as well.
    for (const Node* n = this; n; n = n->_parent)
        if (n == child.get()) throw std::logic_error("add_child: a node cannot become its own descendant");
    Node* c = child.get();
    c->_parent = this;
    _children.push_back(std::move(child));
    // The subtree's totals go to this node and all its ancestors: a branch with three ticking
    // nodes adds 3 to each. remove_child takes the same amount off.
    _add_to_updating_counts(c->_updating_in_subtree, 1);
    c->on_parent_moved();
    c->_update_effective_mode();
    // Joining a parent that is queued for freeing queues the newcomer and its whole subtree too.
    if (_queued) c->_mark_queued();
    if (_tree) {
        _tree->_subtree_entered(*c);
        NodeRef ref = c->ref();
        c->_propagate_enter(_tree);
        // An enter hook may have freed or detached the new child, so it is looked up again and
        // made ready only if it is still in a tree.
        if (Node* again = ref.existing(); again && again->_tree) again->_propagate_ready();
    }
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == _children.end()) return nullptr;
    // Detach first, so exit hooks that touch the child list see the final state.
    std::unique_ptr<Node> owned = std::move(*it);
    _children.erase(it);
    owned->_parent = nullptr;
    // The subtraction starts at the old parent. The detached node keeps its own totals, so they
    // are right when it is added elsewhere.
    _add_to_updating_counts(owned->_updating_in_subtree, -1);
    owned->on_parent_moved();
    // With no parent left, an inheriting node falls back to PAUSABLE.
    owned->_update_effective_mode();
    // The update order keeps its entries for this subtree; the tree skips nodes that left it.
    if (owned->_tree) owned->_propagate_exit();
    return owned;
}

void Node::move_child(Node* child, int index) {
    int from = child ? child->index_in_parent() : -1;
    if (from < 0 || child->_parent != this) return;
    int count = child_count();
    // Negative indexes count from the end: with four children -1 becomes 3. What is still out of
    // range is clamped.
    if (index < 0) index += count;
    index = std::clamp(index, 0, count - 1);
    if (index == from) return;
    // Only the span between the two places rotates, so the other children keep their order: moving
    // A to 2 in A B C D gives B C A D.
    if (index > from)
        std::rotate(_children.begin() + from, _children.begin() + from + 1, _children.begin() + index + 1);
    else
        std::rotate(_children.begin() + index, _children.begin() + from, _children.begin() + from + 1);
    if (_tree) _tree->_structure_changed();
}

std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(_children.size());
    for (const auto& c : _children) out.push_back(c.get());
    return out;
}

Node* Node::get_child(int index) const {
    if (index < 0 || index >= child_count()) return nullptr;
    return _children[index].get();
}

int Node::index_in_parent() const {
    if (!_parent) return -1;
    const auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& c : _children) {
        // A queued child is passed over with its whole subtree, so a replacement of the same name
        // is found instead.
        if (c->_queued) continue;
        if (c->_name == name) return c.get();
        // The search goes depth first: a match deep under the first child wins over the second
        // child itself.
        if (recursive)
            if (Node* found = c->find_child(name, true)) return found;
    }
    return nullptr;
}

void Node::set_meta(const std::string& key, Value value) {
    _meta.insert_or_assign(key, std::move(value));
}

Value Node::get_meta(std::string_view key, const Value& def) const {
    auto it = _meta.find(key);
    return it == _meta.end() ? def : it->second;
}

bool Node::has_meta(std::string_view key) const {
    return _meta.find(key) != _meta.end();
}

void Node::remove_meta(std::string_view key) {
    if (auto it = _meta.find(key); it != _meta.end()) _meta.erase(it);
}

void Node::set_process_mode(ProcessMode mode) {
    _process_mode = mode;
    _update_effective_mode();
}

void Node::_update_effective_mode() {
    if (_process_mode != ProcessMode::INHERIT)
        _effective_mode = _process_mode;
    else
        _effective_mode = _parent ? _parent->_effective_mode : ProcessMode::PAUSABLE;
    // Runs after this node's own mode is set, because inheriting children read it. Under an ALWAYS
    // node an inheriting child becomes ALWAYS, and so do inheriting nodes below it.
    for (const auto& c : _children) c->_update_effective_mode();
}

bool Node::can_process() const {
    if (!_tree || _queued) return false;
    switch (_effective_mode) {
    case ProcessMode::ALWAYS:
        return true;
    case ProcessMode::PAUSABLE:
        return !_tree->is_paused();
    default:
        return false;
    }
}

// INHERIT defers to the owner, so an owner that is queued or outside a tree gives false even when
// nothing is paused. The other modes ignore the owner.
bool can_process_as(Node::ProcessMode mode, const Node* owner, bool paused) {
    switch (mode) {
    case Node::ProcessMode::INHERIT:
        return owner ? owner->can_process() : !paused;
    case Node::ProcessMode::PAUSABLE:
        return !paused;
    case Node::ProcessMode::ALWAYS:
        return true;
    default:
        return false;
    }
}

void Node::queue_free() {
    if (_queued) return;
    _mark_queued();
    // Outside a tree only the mark is set; _propagate_enter hands the node over once it enters
    // one.
    if (_tree) _tree->_queue_for_free(_ref);
}

void Node::_mark_queued() {
    // Stopping here relies on everything below a marked node being marked already, which
    // _add_child upholds for late arrivals.
    if (_queued) return;
    _queued = true;
    NodeSlots::mark_queued(_ref);
    for (const auto& c : _children) c->_mark_queued();
}

// Each step re-checks the child list through references: a hook may add, remove or free children.
void Node::_propagate_enter(SceneTree* tree) {
    _tree = tree;
    if (_queued) tree->_queue_for_free(_ref);
    on_enter_tree();
    // The list is taken after the hook and so includes children the hook added. Those entered
    // through _add_child already, and the comparison of trees keeps them from entering twice.
    for (NodeRef r : child_refs(_children)) {
        Node* c = r.existing();
        if (c && c->_parent == this && _tree == tree && c->_tree != tree) c->_propagate_enter(tree);
    }
}

void Node::_propagate_ready() {
    for (NodeRef r : child_refs(_children)) {
        Node* c = r.existing();
        if (c && c->_parent == this && c->_tree && c->_tree == _tree) c->_propagate_ready();
    }
    // Leaving the tree does not reset the flag, so a node that is added again gets no second
    // on_ready. It is set before the call so that a hook which re-enters this walk cannot repeat
    // it.
    if (_tree && !_ready_done) {
        _ready_done = true;
        on_ready();
    }
}

void Node::_propagate_exit() {
    std::vector<NodeRef> refs = child_refs(_children);
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        Node* c = it->existing();
        if (c && c->_parent == this && c->_tree) c->_propagate_exit();
    }
    // The hook still sees the tree; the pointer is cleared last.
    on_exit_tree();
    if (_tree) _tree->_node_left(*this);
    _tree = nullptr;
}

void Node::on_tick(double delta) {
    (void)delta;
    // Reached when a subclass does not override the hook, or calls this one: the node then gives
    // up the update after its first call.
    _drop_update(TICK);
}

void Node::on_frame(double delta) {
    (void)delta;
    _drop_update(FRAME);
}

void Node::_drop_update(Update update) {
    // Without this return a second call would take the node off the ancestors' counts twice.
    if (!_takes_update[update]) return;
    _takes_update[update] = false;
    std::array<int, UPDATE_COUNT> one{};
    one[update] = 1;
    _add_to_updating_counts(one, -1);
    // The update order keeps its entry, which the tree skips from now on.
}

void Node::_add_to_updating_counts(const std::array<int, UPDATE_COUNT>& counts, int sign) {
    for (Node* n = this; n; n = n->_parent)
        for (int u = 0; u < UPDATE_COUNT; ++u) n->_updating_in_subtree[u] += sign * counts[u];
}

void Node::_collect(Update update, std::vector<NodeRef>& out) const {
    if (_takes_update[update]) out.push_back(_ref);
    // A count of zero rules out a whole branch. The result lists parents before children and
    // siblings in child order.
    for (const auto& c : _children)
        if (c->_updating_in_subtree[update] > 0) c->_collect(update, out);
}

} // namespace plat
