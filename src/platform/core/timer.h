#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/node.h"

namespace plat {

// A one-shot countdown owned by the scene tree. It runs in game time (scaled) or real time, follows its
// own process mode or its owner's, and dies without firing when its owner is freed.
class Timer {
public:
    enum class Clock { GAME, REAL };

    Timer(uint64_t id, double seconds, std::function<void()> fn, Node* owner, Clock clock,
          Node::ProcessMode mode);

    // Counts down by the frame's game or real delta when it may run now and fires at zero. Returns false
    // once it is done: fired, cancelled or orphaned. The timer must not be touched after a firing call
    // returns false, since the callback may have created timers.
    bool advance(double game_delta, double real_delta, bool paused);
    void cancel() { _done = true; }
    bool is_done() const { return _done || (_has_owner && !_owner.live()); }

    uint64_t id() const { return _id; }
    double time_left() const { return _left; }

private:
    uint64_t _id;
    double _left;
    std::function<void()> _fn;
    NodeRef _owner;
    bool _has_owner;
    Clock _clock;
    Node::ProcessMode _mode;
    bool _done = false;
};

} // namespace plat
