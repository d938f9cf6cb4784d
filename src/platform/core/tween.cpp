/*
 * Runs tweeners grouped in steps and shapes progress with easing curves. New tweeners pass through
 * _append, which puts them in the last step or opens another. step starts the current group,
 * advances its members and carries unused time into the next group or loop; advance puts the pause
 * check in front of it. Once _valid is false nothing sets it back, so an ended tween stays ended.
 */
#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat {

namespace {

// With this value the BACK curve dips to about -0.1 near t = 0.42 before it rises.
constexpr double BACK_OVERSHOOT = 1.70158;

// Four parabolas of equal width factor, with low points at 0, 0.75, 0.9375 and 0.984375. They meet
// at height 1, and the last reaches exactly 1 at t = 1.
double bounce_out(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" curve of each transition; the others are derived from it where that is exact.
double ease_in(double t, Tween::Trans trans) {
    using T = Tween::Trans;
    switch (trans) {
    case T::LINEAR:
        return t;
    case T::SINE:
        return 1.0 - std::cos(t * std::numbers::pi / 2.0);
    case T::QUAD:
        return t * t;
    case T::CUBIC:
        return t * t * t;
    case T::QUART:
        return t * t * t * t;
    case T::EXPO:
        // The power alone would give about 0.001 at t = 0, so the start is set to 0 explicitly.
        return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
    case T::BACK:
        return (BACK_OVERSHOOT + 1.0) * t * t * t - BACK_OVERSHOOT * t * t;
    case T::ELASTIC:
        if (t <= 0.0 || t >= 1.0) return t;
        return -std::pow(2.0, 10.0 * t - 10.0) *
               std::sin((10.0 * t - 10.75) * (2.0 * std::numbers::pi / 3.0));
    case T::BOUNCE:
        return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}

// Waits for delay plus duration and reports the overrun: 0.5 s advanced by 0.7 leaves 0.2 for the
// next step.
class IntervalTweener : public Tween::Tweener {
public:
    explicit IntervalTweener(double seconds) { _duration = seconds > 0.0 ? seconds : 0.0; }

private:
    bool advance(double dt, double* left) override {
        _elapsed += dt;
        if (_elapsed < total_time()) return true;
        _done = true;
        *left = _elapsed - total_time();
        return false;
    }
};

// Has no duration, so it fires as soon as its delay has passed, once per run of its step.
class CallbackTweener : public Tween::Tweener {
public:
    explicit CallbackTweener(std::function<void()> fn) : _fn(std::move(fn)) {}

private:
    bool advance(double dt, double* left) override {
        _elapsed += dt;
        if (_elapsed < _delay) return true;
        _done = true;
        *left = _elapsed - _delay;
        if (_fn) _fn();
        return false;
    }
    std::function<void()> _fn;
};

} // namespace

// OUT is the IN curve turned around, and IN_OUT is half of each. For QUAD at t = 0.25, IN gives
// 0.0625, OUT 0.4375 and IN_OUT 0.125. t is clamped but the result is not: BACK and ELASTIC leave
// [0, 1] on the way.
double Tween::interpolate(double t, Trans trans, Ease ease) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
    case Ease::IN:
        return ease_in(t, trans);
    case Ease::OUT:
        return 1.0 - ease_in(1.0 - t, trans);
    case Ease::IN_OUT:
        if (trans == Trans::BACK) {
            // The usual in-out back overshoots by 1.525 times as much on each half.
            constexpr double s = BACK_OVERSHOOT * 1.525;
            double u = 2.0 * t;
            if (u < 1.0) return u * u * ((s + 1.0) * u - s) / 2.0;
            u -= 2.0;
            return (u * u * ((s + 1.0) * u + s) + 2.0) / 2.0;
        }
        return t < 0.5 ? ease_in(2.0 * t, trans) / 2.0 : 1.0 - ease_in(2.0 - 2.0 * t, trans) / 2.0;
    }
    return t;
}

Tween::Tween(Node* bound) : _bound(bound ? bound->ref() : NodeRef{}), _has_bound(bound != nullptr) {}

// Joins the last step if parallel is on and chain() was not called; the first tweener has no step
// to join. Both one-time flags are cleared either way, so they affect a single tweener.
void Tween::_append(std::unique_ptr<Tweener> tweener) {
    bool join = (_parallel_next || _parallel_all) && !_chain_next && !_steps.empty();
    _parallel_next = false;
    _chain_next = false;
    if (!join) _steps.emplace_back();
    _steps.back().push_back(std::move(tweener));
}

Tween::Tweener& Tween::tween_interval(double seconds) {
    auto tweener = std::make_unique<IntervalTweener>(seconds);
    // Taken before the pointer is moved. The object stays at its heap address while the step
    // vectors grow, so the caller can go on configuring it.
    Tweener& ref = *tweener;
    _append(std::move(tweener));
    return ref;
}

Tween::Tweener& Tween::tween_callback(std::function<void()> fn) {
    auto tweener = std::make_unique<CallbackTweener>(std::move(fn));
    Tweener& ref = *tweener;
    _append(std::move(tweener));
    return ref;
}

Tween& Tween::parallel() {
    _parallel_next = true;
    return *this;
}

Tween& Tween::set_parallel(bool parallel) {
    _parallel_all = parallel;
    return *this;
}

Tween& Tween::chain() {
    _chain_next = true;
    return *this;
}

Tween& Tween::set_loops(int loops) {
    _loops = loops > 0 ? loops : 0;
    return *this;
}

Tween& Tween::set_trans(Trans trans) {
    _trans = trans;
    return *this;
}

Tween& Tween::set_ease(Ease ease) {
    _ease = ease;
    return *this;
}

Tween& Tween::set_process_mode(Node::ProcessMode mode) {
    _mode = mode;
    return *this;
}

// Records the loss of the bound node in _valid, so later calls stop without asking the node again.
bool Tween::_alive() {
    if (_valid && _has_bound && !_bound.live()) _valid = false;
    return _valid;
}

// Sums the longest tweener of each step: steps of {1, 2} and {0.5} seconds make 2.5.
double Tween::_loop_length() const {
    double total = 0.0;
    for (const auto& group : _steps) {
        double longest = 0.0;
        for (const auto& t : group) longest = std::max(longest, t->total_time());
        total += longest;
    }
    return total;
}

bool Tween::advance(double dt, bool paused) {
    if (!_alive()) return false;
    // A held tween returns true because it is still alive, only not moving.
    if (!can_process_as(_mode, _has_bound ? _bound.live() : nullptr, paused)) return true;
    return step(dt);
}

bool Tween::step(double dt) {
    if (!_alive()) return false;
    // A tween with nothing to run ends on its first step, even when set to loop forever.
    if (_steps.empty()) {
        _valid = false;
        return false;
    }
    double remaining = dt > 0.0 ? dt : 0.0;
    for (;;) {
        if (!_step_started) {
            _step_started = true;
            // Resets elapsed time and done flags, without which a second loop would find every
            // tweener finished.
            for (auto& t : _steps[_current]) t->start();
        }
        bool running = false;
        // The smallest leftover belongs to the tweener that ended last. With 1 s and 2 s side by
        // side, step(2.5) leaves 1.5 and 0.5, and 0.5 is carried on.
        double least_left = remaining;
        // By index and re-checked after each tweener: a setter or callback may add tweeners, kill the
        // tween or free its node.
        for (size_t i = 0; i < _steps[_current].size(); ++i) {
            Tweener* t = _steps[_current][i].get();
            // Finished in an earlier call, while a longer one in the same step still runs.
            if (t->_done) continue;
            double left = 0.0;
            if (t->advance(remaining, &left))
                running = true;
            else
                least_left = std::min(least_left, left);
            if (!_alive()) return false;
        }
        if (running) return true;
        remaining = least_left;
        _step_started = false;
        if (++_current < _steps.size()) continue;
        _current = 0;
        ++_loops_done;
        if (_loops > 0 && _loops_done >= _loops) {
            _valid = false;
            return false;
        }
        // A loop without length uses up no time, so going round again would never end; it gives
        // control back after one pass.
        if (_loop_length() <= 0.0) return true;
    }
}

} // namespace plat
