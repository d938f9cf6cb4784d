#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace plat {

// Seeded random numbers that come out the same on every build and every peer.
//
// The generator is PCG32 (O'Neill, "PCG: A Family of Simple Fast Space-Efficient Statistically Good
// Algorithms for Random Number Generation", 2014), variant XSH RR: a 64-bit linear congruential state
// (multiplier 6364136223846793005) with a 32-bit output formed by an xorshift and a data-dependent
// rotation. Seeding follows the reference: state = 0, step, state += seed, step; the increment is
// (stream << 1) | 1. Everything else is built from whole 32-bit draws with integer arithmetic, so a
// sequence depends only on the seed:
// - randf: the top 24 bits of one draw times 2^-24, so every value is exact in [0, 1);
// - bounded integers: rejection of the low, biased part of the 32-bit range (never modulo bias);
// - randfn: Box-Muller from two randf draws.
class Rng {
public:
    explicit Rng(uint64_t seed = 0, uint64_t stream = DEFAULT_STREAM) { set_seed(seed, stream); }

    void set_seed(uint64_t seed, uint64_t stream = DEFAULT_STREAM);
    uint64_t seed() const { return _seed; }
    // A seed from the system's entropy source and the clock.
    void randomize();

    // A random non-negative 32-bit whole number, every value equally likely.
    uint32_t randi();
    // A random float in [0, 1).
    float randf();
    // A whole number from `from` to `to`, both included; the bounds may come in either order.
    int randi_range(int from, int to);
    // A float in [from, to) (from + (to − from) · randf()).
    float randf_range(float from, float to);
    // A normally distributed float.
    float randfn(float mean = 0.0f, float deviation = 1.0f);
    // True with probability p (randf() < p): never for p <= 0, always for p >= 1.
    bool chance(float p);
    // A whole number in [0, count), every value equally likely; 0 when count is 0.
    uint32_t below(uint32_t count);

    // Fisher-Yates from the back: for i from size − 1 down to 1, swap item i with item below(i + 1).
    template <class T> void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) {
            size_t j = below(uint32_t(i));
            std::swap(items[i - 1], items[j]);
        }
    }

    // One item with equal chances (one draw, below(size)); an empty list gives T{} and draws nothing.
    template <class T> T pick(const std::vector<T>& items) {
        if (items.empty()) return T{};
        return items[below(uint32_t(items.size()))];
    }

    // The process-wide generator, randomised on first use, for choices no peer needs to agree on.
    static Rng& global();

    // Gives the reference's default increment 1442695040888963407.
    static constexpr uint64_t DEFAULT_STREAM = 0x0a02bdbf7bb3c0a7ULL;

private:
    uint64_t _state = 0;
    uint64_t _inc = 1;
    uint64_t _seed = 0;
};

} // namespace plat
