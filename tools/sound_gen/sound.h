#pragma once

#include <cstddef>
#include <vector>

namespace snd {

// Every file is written at the rate the game's mixer runs at.
constexpr int RATE = 48000;

// A mono sound as floats, full scale +-1.
using Buffer = std::vector<float>;

inline size_t frames(double seconds) {
    return size_t(seconds * RATE + 0.5);
}
inline double time_of(size_t i) {
    return double(i) / RATE;
}

} // namespace snd
