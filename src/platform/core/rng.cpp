/*
 * Advances one 64-bit state through randi() and builds the other results on it, so the order of
 * calls decides what later ones return. below() may take several draws; randfn() takes two.
 */
#include "platform/core/rng.h"

#include <chrono>
#include <cmath>
#include <random>

namespace plat {

static constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;

void Rng::set_seed(uint64_t seed, uint64_t stream) {
    _seed = seed;
    _state = 0;
    _inc = (stream << 1) | 1;
    // From state 0 this step leaves _state equal to _inc, before the seed is added.
    randi();
    _state += seed;
    randi();
}

void Rng::randomize() {
    std::random_device device;
    uint64_t entropy = (uint64_t(device()) << 32) ^ device();
    uint64_t clock = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    set_seed(entropy ^ (clock * MULTIPLIER));
}

uint32_t Rng::randi() {
    uint64_t old = _state;
    _state = old * MULTIPLIER + _inc;
    uint32_t xorshifted = uint32_t(((old >> 18) ^ old) >> 27);
    uint32_t rot = uint32_t(old >> 59);
    // The mask turns a shift by 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

float Rng::randf() {
    return float(randi() >> 8) * (1.0f / 16777216.0f);
}

uint32_t Rng::below(uint32_t count) {
    if (count == 0) return 0;
    // 2^32 mod count: values under it would make the low results more likely.
    uint32_t threshold = uint32_t(-count) % count;
    // For count 6 the threshold is 4, so draws 0 to 3 are thrown away.
    for (;;) {
        uint32_t r = randi();
        if (r >= threshold) return r % count;
    }
}

int Rng::randi_range(int from, int to) {
    if (from > to) std::swap(from, to);
    uint64_t span = uint64_t(int64_t(to) - int64_t(from)) + 1;
    // The full int range spans 2^32, which would become 0 as a uint32_t, so it takes a raw draw.
    uint32_t offset = span > 0xffffffffULL ? randi() : below(uint32_t(span));
    return int(int64_t(from) + int64_t(offset));
}

float Rng::randf_range(float from, float to) {
    return from + (to - from) * randf();
}

float Rng::randfn(float mean, float deviation) {
    // 1 − randf() lies in (0, 1], so the logarithm is finite.
    double u1 = 1.0 - double(randf());
    // Separate statements fix the order of the two draws.
    double u2 = double(randf());
    double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    return mean + deviation * float(z);
}

bool Rng::chance(float p) {
    return randf() < p;
}

Rng& Rng::global() {
    static Rng rng = [] {
        Rng r;
        r.randomize();
        return r;
    }();
    return rng;
}

} // namespace plat
