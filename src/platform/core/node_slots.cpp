/*
 * Gives each node a table slot, reusing the most recently released one before the table grows.
 */
#include "platform/core/node_slots.h"

namespace plat {

NodeRef NodeSlots::acquire(Node* node) {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.push_back({});
    }
    // Taken after push_back, which may move the slots.
    Slot& s = _slots[index];
    s.node = node;
    s.queued = false;
    return {index, s.generation};
}

void NodeSlots::release(NodeRef ref) {
    Slot& s = _slots[ref.index];
    s.node = nullptr;
    s.queued = false;
    // Skip 0 on wrap-around: it marks an empty reference.
    if (++s.generation == 0) s.generation = 1;
    // The generation has already changed, so old references cannot match the next node.
    _free.push_back(ref.index);
}

void NodeSlots::mark_queued(NodeRef ref) {
    _slots[ref.index].queued = true;
}

} // namespace plat
