#pragma once

#include <concepts>
#include <cstdint>

#include "platform/core/node.h"

namespace plat {

// A handle to a node that answers null once the node is freed or queued for freeing. Checking it is one
// array load and a compare; it never walks the tree.
template <class T> class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* node) : _ref(node ? static_cast<const Node*>(node)->ref() : NodeRef{}) {}
    template <class U>
    requires std::derived_from<U, T> Weak(const Weak<U>& other) : _ref(other.ref()) {}

    T* get() const { return static_cast<T*>(_ref.live()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return _ref.live() != nullptr; }

    void reset() { _ref = {}; }
    NodeRef ref() const { return _ref; }
    bool operator==(const Weak& other) const { return _ref == other._ref; }

private:
    NodeRef _ref;
};

} // namespace plat
