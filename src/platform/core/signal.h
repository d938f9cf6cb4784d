#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/node.h"

namespace plat {

// A list of callbacks. A connection with a receiving node is skipped and dropped once that node is freed
// or queued for freeing. Emitting is safe while a callback frees receivers, connects, disconnects, emits
// again or destroys the signal itself; connections made during an emit are first called on the next one.
template <class... Args> class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        for (EmitGuard* g = _guards; g; g = g->outer) g->destroyed = true;
    }

    // Returns an id for disconnect (never 0). Bound arguments go in the callback's captures.
    uint64_t connect(Callback fn, Node* receiver = nullptr, bool one_shot = false) {
        if (!_guards) _compact();
        uint64_t id = ++_last_id;
        _slots.push_back(std::make_unique<Slot>(
            Slot{id, std::move(fn), receiver ? receiver->ref() : NodeRef{}, receiver != nullptr, one_shot}));
        return id;
    }

    // False when no such live connection exists.
    bool disconnect(uint64_t id) {
        for (auto& s : _slots) {
            if (s->id == id && !s->removed) {
                s->removed = true;
                if (!_guards) _compact();
                return true;
            }
        }
        return false;
    }

    void disconnect_all() {
        for (auto& s : _slots) s->removed = true;
        if (!_guards) _compact();
    }

    bool is_connected(uint64_t id) const {
        for (const auto& s : _slots)
            if (s->id == id) return _alive(*s);
        return false;
    }

    int connection_count() const {
        int n = 0;
        for (const auto& s : _slots) n += _alive(*s) ? 1 : 0;
        return n;
    }

    void emit(Args... args) {
        EmitGuard guard(this);
        // Slots are heap objects, so a connect during the loop never moves a callback that is running.
        size_t count = _slots.size();
        for (size_t i = 0; i < count; ++i) {
            Slot& s = *_slots[i];
            if (!_alive(s)) {
                s.removed = true;
                continue;
            }
            if (s.one_shot) s.removed = true;
            s.fn(args...);
            if (guard.destroyed) return;
        }
    }

private:
    struct Slot {
        uint64_t id;
        Callback fn;
        NodeRef receiver;
        bool has_receiver;
        bool one_shot;
        bool removed = false;
    };
    // One per running emit, innermost first; the destructor marks them so emits stop touching the signal.
    struct EmitGuard {
        explicit EmitGuard(Signal* signal) : signal(signal), outer(signal->_guards) {
            signal->_guards = this;
        }
        ~EmitGuard() {
            if (destroyed) return;
            signal->_guards = outer;
            if (!outer) signal->_compact();
        }
        Signal* signal;
        EmitGuard* outer;
        bool destroyed = false;
    };

    static bool _alive(const Slot& s) { return !s.removed && (!s.has_receiver || s.receiver.live()); }

    void _compact() {
        std::erase_if(_slots, [](const std::unique_ptr<Slot>& s) { return !_alive(*s); });
    }

    std::vector<std::unique_ptr<Slot>> _slots;
    EmitGuard* _guards = nullptr;
    uint64_t _last_id = 0;
};

} // namespace plat
