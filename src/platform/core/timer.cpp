/*
 * Counts down once and fires: advance drops ended timers, holds those that may not run, then
 * subtracts the chosen delta.
 */
#include "platform/core/timer.h"

#include <utility>

namespace plat {

// Zero or negative seconds fire on the first permitted advance. _has_owner tells a freed owner
// from none at all.
Timer::Timer(uint64_t id, double seconds, std::function<void()> fn, Node* owner, Clock clock,
             Node::ProcessMode mode)
    : _id(id), _left(seconds > 0.0 ? seconds : 0.0), _fn(std::move(fn)),
      _owner(owner ? owner->ref() : NodeRef{}), _has_owner(owner != nullptr), _clock(clock), _mode(mode) {}

bool Timer::advance(double game_delta, double real_delta, bool paused) {
    if (is_done()) return false;
    if (!can_process_as(_mode, _has_owner ? _owner.live() : nullptr, paused)) return true;
    _left -= _clock == Clock::GAME ? game_delta : real_delta;
    if (_left > 0.0) return true;
    _left = 0.0;
    _done = true;
    // Moved out first: the callback may add timers and so move this one.
    std::function<void()> fn = std::move(_fn);
    if (fn) fn();
    return false;
}

} // namespace plat
