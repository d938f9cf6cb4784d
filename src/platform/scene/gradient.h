#pragma once

#include "platform/math/math.h"
#include "platform/scene/keyed_ramp.h"

namespace plat {

// Colours over 0 to 1, mixed linearly between stops; held before the first stop and after the last.
// Without stops it is opaque white everywhere.
class Gradient {
public:
    Gradient() = default;
    // From `from` at 0 to `to` at 1.
    static Gradient linear(Color from, Color to);

    // Stops are kept in offset order; offsets are clamped to 0 to 1.
    void add_stop(float offset, Color color) { _stops.add(offset, color); }
    int stop_count() const { return _stops.count(); }
    Color sample(float offset) const { return _stops.sample(offset, Color{1.0f, 1.0f, 1.0f, 1.0f}); }

private:
    KeyedRamp<Color> _stops;
};

} // namespace plat
