#pragma once

#include <vector>

namespace plat {

// A value over 0 to 1 given by points and joined by straight lines; held flat before the first point
// and after the last. Without points it is 1 everywhere.
class Curve {
public:
    Curve() = default;
    // From `from` at 0 to `to` at 1.
    static Curve linear(float from, float to);

    // Points are kept in offset order; offsets are clamped to 0 to 1.
    void add_point(float offset, float value);
    int point_count() const { return static_cast<int>(_points.size()); }
    float sample(float offset) const;

private:
    struct Point {
        float offset;
        float value;
    };
    std::vector<Point> _points;
};

} // namespace plat
