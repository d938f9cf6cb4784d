#pragma once

#include <cstdint>
#include <vector>

namespace plat {

class Node;

// A reference to a node by slot and generation. A slot's generation changes when its node is destroyed,
// so a stale reference never matches a later node that reuses the slot. Checking costs one array load.
struct NodeRef {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a node

    // The node unless it was destroyed or queued for freeing.
    Node* live() const;
    // The node unless it was destroyed (queued nodes still answer).
    Node* existing() const;
    bool operator==(const NodeRef&) const = default;
};

// The process-wide table of node slots behind NodeRef and Weak. Nodes are created and freed on one thread.
class NodeSlots {
public:
    static NodeRef acquire(Node* node);
    static void release(NodeRef ref);
    static void mark_queued(NodeRef ref);

private:
    friend struct NodeRef;
    struct Slot {
        Node* node = nullptr;
        uint32_t generation = 1;
        bool queued = false;
    };
    inline static std::vector<Slot> _slots;
    inline static std::vector<uint32_t> _free;
};

inline Node* NodeRef::live() const {
    if (generation == 0) return nullptr;
    const NodeSlots::Slot& s = NodeSlots::_slots[index];
    return s.generation == generation && !s.queued ? s.node : nullptr;
}

inline Node* NodeRef::existing() const {
    if (generation == 0) return nullptr;
    const NodeSlots::Slot& s = NodeSlots::_slots[index];
    return s.generation == generation ? s.node : nullptr;
}

} // namespace plat
