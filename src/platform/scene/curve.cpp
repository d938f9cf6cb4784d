#include "platform/scene/curve.h"

#include <algorithm>

#include "platform/math/math.h"

namespace plat {

Curve Curve::linear(float from, float to) {
    Curve c;
    c.add_point(0.0f, from);
    c.add_point(1.0f, to);
    return c;
}

void Curve::add_point(float offset, float value) {
    offset = clamp(offset, 0.0f, 1.0f);
    auto it = std::upper_bound(_points.begin(), _points.end(), offset,
                               [](float o, const Point& p) { return o < p.offset; });
    _points.insert(it, Point{offset, value});
}

float Curve::sample(float offset) const {
    if (_points.empty()) return 1.0f;
    if (offset <= _points.front().offset) return _points.front().value;
    for (size_t i = 1; i < _points.size(); ++i) {
        const Point& a = _points[i - 1];
        const Point& b = _points[i];
        if (offset < b.offset) {
            float span = b.offset - a.offset;
            return span > 0.0f ? a.value + (b.value - a.value) * ((offset - a.offset) / span) : b.value;
        }
    }
    return _points.back().value;
}

} // namespace plat
