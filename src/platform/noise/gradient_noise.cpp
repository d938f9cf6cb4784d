/*
 * Computes repeatable noise from a seed. get scales the point by the frequency and sums the
 * octaves; each octave hashes the four corners of the point's lattice cell through the permutation
 * table and blends their gradient products. The constructor fills that table through set_seed, so
 * get can be called right away.
 */
#include "platform/noise/gradient_noise.h"

#include "platform/core/rng.h"

#include <cmath>
#include <vector>

namespace plat {

namespace {

constexpr float DIAG = 0.70710678118654752f;
constexpr float GRAD_X[8] = {1.0f, DIAG, 0.0f, -DIAG, -1.0f, -DIAG, 0.0f, DIAG};
constexpr float GRAD_Y[8] = {0.0f, DIAG, 1.0f, DIAG, 0.0f, -DIAG, -1.0f, -DIAG};
// At a cell's centre each corner is 0.7071 away, so four gradients pointing straight at it blend
// to 0.7071, which this factor brings to 1.
constexpr float SCALE = 1.41421356237309505f;

float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

GradientNoise::GradientNoise(uint64_t seed, float frequency, int octaves) : _frequency(frequency) {
    set_seed(seed);
    set_octaves(octaves);
}

void GradientNoise::set_seed(uint64_t seed) {
    _seed = seed;
    // Shuffling starts from the identity order, so the table depends on the seed alone and not on
    // earlier seeds.
    std::vector<uint8_t> perm(256);
    for (int i = 0; i < 256; ++i) perm[size_t(i)] = uint8_t(i);
    Rng rng(seed);
    rng.shuffle(perm);
    for (int i = 0; i < 256; ++i) _perm[size_t(i)] = perm[size_t(i)];
}

void GradientNoise::set_octaves(int octaves) {
    _octaves = octaves < 1 ? 1 : (octaves > 16 ? 16 : octaves);
}

float GradientNoise::_octave(float x, float y) const {
    float fx = std::floor(x);
    float fy = std::floor(y);
    // The lattice repeats every 256 cells; fmod keeps huge coordinates inside int range.
    int ix = int(std::fmod(fx, 256.0f)) & 255;
    // The mask also wraps negative cells: cell -1 stays -1 after fmod, and -1 & 255 is 255.
    int iy = int(std::fmod(fy, 256.0f)) & 255;
    float u = x - fx;
    float v = y - fy;
    auto dot = [&](int cx, int cy, float dx, float dy) {
        // Wrapping after adding the corner offset makes cell 255's right corner the same point as
        // cell 0's left one, so no seam shows.
        int g = _perm[size_t((_perm[size_t((ix + cx) & 255)] + iy + cy) & 255)] & 7;
        return GRAD_X[g] * dx + GRAD_Y[g] * dy;
    };
    float n00 = dot(0, 0, u, v);
    float n10 = dot(1, 0, u - 1.0f, v);
    float n01 = dot(0, 1, u, v - 1.0f);
    float n11 = dot(1, 1, u - 1.0f, v - 1.0f);
    float su = fade(u);
    float sv = fade(v);
    return mix(mix(n00, n10, su), mix(n01, n11, su), sv) * SCALE;
}

float GradientNoise::get(float x, float y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
    float sx = x * _frequency;
    float sy = y * _frequency;
    // Two finite factors can still overflow to infinity.
    if (!std::isfinite(sx) || !std::isfinite(sy)) return 0.0f;
    if (_octaves == 1) return _octave(sx, sy);
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int k = 0; k < _octaves; ++k) {
        sum += _octave(sx, sy) * weight;
        total += weight;
        sx *= 2.0f;
        sy *= 2.0f;
        weight *= 0.5f;
    }
    return sum / total;
}

} // namespace plat
