#include "platform/scene/gradient.h"

#include <algorithm>

namespace plat {

Gradient Gradient::linear(Color from, Color to) {
    Gradient g;
    g.add_stop(0.0f, from);
    g.add_stop(1.0f, to);
    return g;
}

void Gradient::add_stop(float offset, Color color) {
    offset = clamp(offset, 0.0f, 1.0f);
    auto it = std::upper_bound(_stops.begin(), _stops.end(), offset,
                               [](float o, const Stop& s) { return o < s.offset; });
    _stops.insert(it, Stop{offset, color});
}

Color Gradient::sample(float offset) const {
    if (_stops.empty()) return Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (offset <= _stops.front().offset) return _stops.front().color;
    for (size_t i = 1; i < _stops.size(); ++i) {
        const Stop& a = _stops[i - 1];
        const Stop& b = _stops[i];
        if (offset < b.offset) {
            float span = b.offset - a.offset;
            return span > 0.0f ? a.color.lerp(b.color, (offset - a.offset) / span) : b.color;
        }
    }
    return _stops.back().color;
}

} // namespace plat
