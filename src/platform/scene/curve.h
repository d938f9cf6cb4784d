#pragma once

#include "platform/scene/keyed_ramp.h"

namespace plat {

// A value over 0 to 1 given by points and joined by straight lines; held flat before the first point
// and after the last. Without points it is 1 everywhere.
class Curve {
public:
    Curve() = default;
    // From `from` at 0 to `to` at 1.
    static Curve linear(float from, float to);

    // Points are kept in offset order; offsets are clamped to 0 to 1.
    void add_point(float offset, float value) { _points.add(offset, value); }
    int point_count() const { return _points.count(); }
    float sample(float offset) const { return _points.sample(offset, 1.0f); }

private:
    KeyedRamp<float> _points;
};

} // namespace plat
