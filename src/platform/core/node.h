#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node_slots.h"
#include "platform/core/value.h"

namespace plat {

class SceneTree;

// An object in the tree. A parent owns its children and keeps them in order; the tree updates a parent
// before its children, in child order. Subclasses override the hooks; 3D and UI subclasses add their
// own state (transform, visibility) on top.
class Node {
public:
    enum class ProcessMode { INHERIT, PAUSABLE, ALWAYS, DISABLED };

    Node();
    explicit Node(std::string name);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }

    Node* parent() const { return _parent; }

    // Takes ownership and appends the child; returns it for convenience. Adding an ancestor of this
    // node is a programming error.
    template <class T> T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        _add_child(std::move(child));
        return raw;
    }
    // Detaches the child (it leaves the tree first) and hands it back; null when it is not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves a child to an index; a negative index counts from the end (-1 is last). Out of range clamps.
    void move_child(Node* child, int index);

    // A copy of the child list, so a loop over it may add, remove or free children.
    std::vector<Node*> children() const;
    int child_count() const { return static_cast<int>(_children.size()); }
    // Null when out of range.
    Node* get_child(int index) const;
    int index_in_parent() const;

    // Depth-first in child order; nodes queued for freeing are skipped.
    Node* find_child(std::string_view name, bool recursive = true) const;
    template <class T> T* find_child_of_type(bool recursive = true) const {
        for (const auto& c : _children) {
            if (c->_queued) continue;
            if (T* t = dynamic_cast<T*>(c.get())) return t;
            if (recursive)
                if (T* t = c->find_child_of_type<T>(true)) return t;
        }
        return nullptr;
    }

    // Entering runs parent first; ready runs once per node, children first; exiting runs children
    // first. A node is inside the tree during all three.
    virtual void on_enter_tree() {}
    virtual void on_exit_tree() {}
    virtual void on_ready() {}
    // The fixed-rate simulation tick and the per-frame update; delta is already time-scaled. The defaults
    // do nothing and take the node off the tree's list for that update the first time they run, so the
    // tree walks only nodes that do something; an override never calls them.
    virtual void on_tick(double delta);
    virtual void on_frame(double delta);

    bool is_inside_tree() const { return _tree != nullptr; }
    SceneTree* tree() const { return _tree; }

    void set_meta(const std::string& key, Value value);
    Value get_meta(std::string_view key, const Value& def = {}) const;
    bool has_meta(std::string_view key) const;
    void remove_meta(std::string_view key);
    // Every metadata entry, in key order.
    const std::map<std::string, Value, std::less<>>& meta_entries() const { return _meta; }

    ProcessMode process_mode() const { return _process_mode; }
    void set_process_mode(ProcessMode mode);
    // Whether ticks, frames, timers and tweens run for this node now: inside the tree, not queued for
    // freeing, not disabled, and not stopped by the pause.
    bool can_process() const;

    // Stops every tick, frame, signal, timer, tween and deferred call to this node and its subtree at
    // once, makes handles to them answer null and frees them at the end of the frame (on_exit_tree still
    // runs then). Calling it again does nothing. Outside a tree the node is only marked; it is freed by
    // its owner, or at the end of a frame once it enters a tree.
    void queue_free();
    bool is_queued_for_deletion() const { return _queued; }

    // Unique among nodes ever created (slot and generation).
    uint64_t id() const { return (static_cast<uint64_t>(_ref.generation) << 32) | _ref.index; }
    NodeRef ref() const { return _ref; }

    // Runs when this node gets or loses its parent, and when a parent that places its children (a 3D
    // node) moves; nodes placed relative to their parent override it.
    virtual void on_parent_moved() {}

private:
    friend class SceneTree;
    friend class UpdateOrder;

    void _add_child(std::unique_ptr<Node> child);
    void _update_effective_mode();
    void _mark_queued();
    void _propagate_enter(SceneTree* tree);
    void _propagate_ready();
    void _propagate_exit();
    // The two updates the tree calls: the fixed tick and the frame update.
    enum Update { TICK, FRAME, UPDATE_COUNT };
    // The nodes of this subtree that still take the update, in update order.
    void _collect(Update update, std::vector<NodeRef>& out) const;
    void _drop_update(Update update);
    void _add_to_updating_counts(const std::array<int, UPDATE_COUNT>& counts, int sign);

    std::string _name;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    SceneTree* _tree = nullptr;
    std::map<std::string, Value, std::less<>> _meta;
    ProcessMode _process_mode = ProcessMode::INHERIT;
    ProcessMode _effective_mode = ProcessMode::PAUSABLE; // never INHERIT
    NodeRef _ref;
    bool _queued = false;
    bool _ready_done = false;
    // Per update, whether the tree still calls it on this node, and how many nodes of this subtree,
    // itself included, still take it, so the order walk skips subtrees that take none.
    std::array<bool, UPDATE_COUNT> _takes_update{true, true};
    std::array<int, UPDATE_COUNT> _updating_in_subtree{1, 1};
    // Per update, whether the tree's update order holds this node's entry for its present stay.
    std::array<bool, UPDATE_COUNT> _listed{false, false};
};

// Whether something with its own process mode (a timer, a tween) runs now: INHERIT follows the owner
// node, or the pause when it has none.
bool can_process_as(Node::ProcessMode mode, const Node* owner, bool paused);

} // namespace plat
