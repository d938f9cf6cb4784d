#pragma once

#include <concepts>
#include <utility>
#include <vector>

#include "platform/core/node.h"

namespace plat {

// Handles to the nodes of a list as it stood when taken; a node freed or queued for freeing since then
// reads as null. Buffers are pooled, so taking a snapshot in a per-tick loop does not allocate once warm.
class NodeSnapshot {
public:
    template <class T>
    requires std::derived_from<T, Node>
    explicit NodeSnapshot(const std::vector<T*>& list) : _refs(_take()) {
        _refs.reserve(list.size());
        for (const T* n : list) _refs.push_back(n ? n->ref() : NodeRef{});
    }
    ~NodeSnapshot() {
        _refs.clear();
        _pool.push_back(std::move(_refs));
    }
    NodeSnapshot(const NodeSnapshot&) = delete;
    NodeSnapshot& operator=(const NodeSnapshot&) = delete;

    size_t size() const { return _refs.size(); }
    Node* live(size_t i) const { return _refs[i].live(); }

private:
    static std::vector<NodeRef> _take() {
        if (_pool.empty()) return {};
        std::vector<NodeRef> refs = std::move(_pool.back());
        _pool.pop_back();
        return refs;
    }

    inline static std::vector<std::vector<NodeRef>> _pool;
    std::vector<NodeRef> _refs;
};

// Calls fn(node) for each node of list as it stood when the loop began, skipping those freed or queued
// for freeing meanwhile. The body may add to, remove from or reorder list; nodes added are not visited.
template <class T, class Fn>
requires std::derived_from<T, Node>
void for_each_alive(const std::vector<T*>& list, Fn&& fn) {
    NodeSnapshot snapshot(list);
    for (size_t i = 0; i < snapshot.size(); ++i)
        if (Node* n = snapshot.live(i)) fn(static_cast<T*>(n));
}

} // namespace plat
