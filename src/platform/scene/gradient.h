#pragma once

#include <vector>

#include "platform/math/math.h"

namespace plat {

// Colours over 0 to 1, mixed linearly between stops; held before the first stop and after the last.
// Without stops it is opaque white everywhere.
class Gradient {
public:
    Gradient() = default;
    // From `from` at 0 to `to` at 1.
    static Gradient linear(Color from, Color to);

    // Stops are kept in offset order; offsets are clamped to 0 to 1.
    void add_stop(float offset, Color color);
    int stop_count() const { return static_cast<int>(_stops.size()); }
    Color sample(float offset) const;

private:
    struct Stop {
        float offset;
        Color color;
    };
    std::vector<Stop> _stops;
};

} // namespace plat
