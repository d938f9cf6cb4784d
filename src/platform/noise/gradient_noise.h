#pragma once

#include <array>
#include <cstdint>

namespace plat {

// Seeded 2D gradient noise (Perlin's improved noise, 2002, reduced to two dimensions), identical on every
// build: only additions, multiplications and floor, with no library functions.
//
// - The lattice hash is a 256-entry permutation of 0..255, shuffled by Rng(seed).
// - Each lattice point takes one of eight unit gradients, 45 degrees apart.
// - The blend is the quintic fade 6t^5 - 15t^4 + 10t^3.
// - One octave is scaled by sqrt(2), so values lie in [-1, 1].
// - With more octaves, octave k samples at frequency * 2^k with weight 0.5^k, and the sum is divided by
//   the total weight, so values stay in [-1, 1].
// Integer lattice points give 0 for one octave.
class GradientNoise {
public:
    explicit GradientNoise(uint64_t seed = 0, float frequency = 0.01f, int octaves = 1);

    void set_seed(uint64_t seed);
    uint64_t seed() const { return _seed; }
    void set_frequency(float frequency) { _frequency = frequency; }
    float frequency() const { return _frequency; }
    // At least 1, at most 16.
    void set_octaves(int octaves);
    int octaves() const { return _octaves; }

    // The noise at (x, y), before scaling by the frequency; roughly in [-1, 1]. Non-finite input gives 0.
    float get(float x, float y) const;

private:
    float _octave(float x, float y) const;

    std::array<uint8_t, 256> _perm{};
    uint64_t _seed = 0;
    float _frequency = 0.01f;
    int _octaves = 1;
};

} // namespace plat
