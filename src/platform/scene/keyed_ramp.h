#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/math/math.h"

namespace plat {

// Values keyed by offsets in 0 to 1, kept in offset order and joined linearly; held before the first key
// and after the last. The shared core of curves (floats) and gradients (colours).
template <class V> class KeyedRamp {
public:
    // Offsets are clamped to 0 to 1; a key at an offset already used goes after the ones there.
    void add(float offset, V value) {
        offset = clamp(offset, 0.0f, 1.0f);
        auto it = std::upper_bound(_keys.begin(), _keys.end(), offset,
                                   [](float o, const Key& k) { return o < k.offset; });
        _keys.insert(it, Key{offset, value});
    }
    int count() const { return static_cast<int>(_keys.size()); }
    // The value at offset; `none` without keys.
    V sample(float offset, V none) const {
        if (_keys.empty()) return none;
        if (offset <= _keys.front().offset) return _keys.front().value;
        for (size_t i = 1; i < _keys.size(); ++i) {
            const Key& a = _keys[i - 1];
            const Key& b = _keys[i];
            if (offset < b.offset) {
                float span = b.offset - a.offset;
                return span > 0.0f ? mix(a.value, b.value, (offset - a.offset) / span) : b.value;
            }
        }
        return _keys.back().value;
    }

private:
    struct Key {
        float offset;
        V value;
    };

    static V mix(const V& a, const V& b, float t) {
        if constexpr (std::is_same_v<V, float>)
            return a + (b - a) * t;
        else
            return a.lerp(b, t);
    }

    std::vector<Key> _keys;
};

} // namespace plat
