/*
 * Keeps a flat list of the nodes that take one update, so that asking for it need not walk the
 * tree each time. Entering, leaving and invalidating only record what changed: a pending subtree
 * root, a cleared _listed flag or _dirty. The next call to nodes() settles it all: it drops stale
 * entries, inserts the pending subtrees, and falls back to a full rebuild when one can't be
 * inserted. Insertion trusts the _listed flags instead of searching _nodes, so the two must agree
 * by then.
 */
#include "platform/core/update_order.h"

#include <algorithm>

namespace plat {

const std::vector<NodeRef>& UpdateOrder::nodes(const Node& root) {
    if (!_dirty && (_gaps || !_entered.empty())) {
        // Has to come before the insertions: a node that left and came back still has its old
        // entry, and once _insert sets its flag again that entry would pass for valid and the node
        // would be listed twice.
        _compact();
        for (const NodeRef& ref : _entered) {
            const Node* node = ref.existing();
            if (node && node->_tree == _tree && !_insert(*node)) {
                _dirty = true;
                break;
            }
        }
        _entered.clear();
    }
    if (_dirty) _rebuild(root);
    return _nodes;
}

void UpdateOrder::invalidate() {
    _dirty = true;
    _entered.clear();
}

void UpdateOrder::entered(const Node& node) {
    if (_dirty) return;
    if (_entered.size() >= MAX_ENTERED) {
        invalidate();
        return;
    }
    _entered.push_back(node._ref);
}

void UpdateOrder::left(Node& node) {
    if (!node._listed[_update]) return;
    node._listed[_update] = false;
    _gaps = true;
}

void UpdateOrder::_rebuild(const Node& root) {
    // The old flags are cleared first, since nodes missing from the new list would otherwise keep
    // theirs.
    for (const NodeRef& ref : _nodes)
        if (Node* node = ref.existing()) node->_listed[_update] = false;
    _nodes.clear();
    root._collect(_update, _nodes);
    for (const NodeRef& ref : _nodes) ref.existing()->_listed[_update] = true;
    _entered.clear();
    _dirty = false;
    _gaps = false;
}

void UpdateOrder::_compact() {
    std::erase_if(_nodes, [this](const NodeRef& ref) {
        Node* node = ref.existing();
        if (node && node->_listed[_update] && !node->_takes_update[_update]) node->_listed[_update] = false;
        return !node || !node->_listed[_update];
    });
    _gaps = false;
}

bool UpdateOrder::_is_listed(const Node& node) const {
    return node._listed[_update] && node._takes_update[_update];
}

bool UpdateOrder::_insert(const Node& node) {
    // Already in place when it entered inside a subtree that was put in place before.
    if (node._listed[_update]) return true;
    std::vector<NodeRef> added;
    // Collecting changes neither the list nor the flags, so giving up here leaves both as they
    // were.
    if (!_collect_new(node, added)) return false;
    if (added.empty()) return true;
    auto at = _nodes.end();
    if (const Node* next = _next_listed_after(node)) at = std::find(_nodes.begin(), _nodes.end(), next->_ref);
    _nodes.insert(at, added.begin(), added.end());
    for (const NodeRef& ref : added) ref.existing()->_listed[_update] = true;
    return true;
}

bool UpdateOrder::_collect_new(const Node& node, std::vector<NodeRef>& out) const {
    if (node._listed[_update]) return false;
    if (node._takes_update[_update]) out.push_back(node._ref);
    for (const auto& c : node._children)
        if (c->_updating_in_subtree[_update] > 0 && !_collect_new(*c, out)) return false;
    return true;
}

const Node* UpdateOrder::_next_listed_after(const Node& node) const {
    // Climbs from the node to the root and tries the later siblings at each level; null means that
    // nothing listed follows, and _insert then appends.
    for (const Node* n = &node; n->_parent; n = n->_parent) {
        const auto& siblings = n->_parent->_children;
        // Entering nodes are mostly the last child, so the search for it starts from the end.
        auto it = std::find_if(siblings.rbegin(), siblings.rend(),
                               [n](const std::unique_ptr<Node>& c) { return c.get() == n; });
        // base() of the reverse iterator is the element after the match, so n itself is skipped.
        for (auto next = it.base(); next != siblings.end(); ++next)
            if ((*next)->_updating_in_subtree[_update] > 0)
                if (const Node* found = _first_listed_in(**next)) return found;
    }
    return nullptr;
}

const Node* UpdateOrder::_first_listed_in(const Node& node) const {
    if (_is_listed(node)) return &node;
    for (const auto& c : node._children)
        if (c->_updating_in_subtree[_update] > 0)
            if (const Node* found = _first_listed_in(*c)) return found;
    return nullptr;
}

} // namespace plat
