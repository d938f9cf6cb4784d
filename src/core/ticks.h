#pragma once

#include <algorithm>
#include <cmath>

// The rules advance in a fixed tick, 60 a second. Countdowns the rules compare count whole ticks, so a
// countdown ends on the same tick on every machine and at any frame rate, with no tolerance to pick;
// seconds stay for what is shown and for the network rows.
struct Ticks {
    static constexpr int RATE = 60;

    // The ticks a span of seconds lasts: the first whole tick at or past it, with room for the float's
    // rounding, so 0.5 s is exactly 30 ticks and 0.51 s is 31.
    static int of(double seconds) { return int(std::ceil(seconds * RATE - SLACK)); }
    // The whole ticks a step of dt seconds advances (one for the fixed tick).
    static int step(double dt) {
        const double x = dt * RATE;
        // Rounded half away from zero as lround does, by hand for the usual steps: lround is a library
        // call, and every countdown of every fighter runs each tick.
        if (x >= 0.0 && x < 1.0e9) {
            const int i = int(x);
            return x - double(i) >= 0.5 ? i + 1 : i;
        }
        return int(std::lround(x));
    }
    static float seconds(int ticks) { return float(ticks) / float(RATE); }

private:
    static constexpr double SLACK = 1e-3; // of a tick; far more than a float's error, far less than a tick
};

// A countdown of whole ticks. It is set in seconds, as the rules and the tests write their times, and
// reads as the seconds left for what is shown and sent; only run counts it down.
class Countdown {
public:
    Countdown() = default;
    Countdown(double seconds) : _ticks(std::max(0, Ticks::of(seconds))) {}

    // One step of dt seconds; a countdown stops at zero.
    void run(double dt) { _ticks = std::max(0, _ticks - Ticks::step(dt)); }
    // Runs on for at least `seconds` from now; a longer time left stays.
    void at_least(double seconds) { _ticks = std::max(_ticks, Ticks::of(seconds)); }
    bool running() const { return _ticks > 0; }
    int ticks() const { return _ticks; }
    float seconds() const { return Ticks::seconds(_ticks); }
    // The seconds left without a float's rounding, for a clock sent to the network and set from it again.
    double exact_seconds() const { return double(_ticks) / Ticks::RATE; }
    operator float() const { return seconds(); }

private:
    int _ticks = 0;
};
