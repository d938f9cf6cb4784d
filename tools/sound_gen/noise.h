#pragma once

#include <cstdint>

namespace snd {

// A seeded generator of our own (xorshift64*), so every build draws the same noise.
class Noise {
public:
    explicit Noise(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    uint64_t next() {
        _state ^= _state >> 12;
        _state ^= _state << 25;
        _state ^= _state >> 27;
        return _state * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // White noise in [-1, 1).
    float white() { return float(unit() * 2.0 - 1.0); }

private:
    uint64_t _state;
};

} // namespace snd
