#pragma once

#include <cstdint>
#include <vector>

#include "sound.h"

namespace snd {

// The vowels of the fighters' cries, as their first three formants.
enum class Vowel { A, E, I, O, U };

// One breath of a cry: its length, the pitch it starts and ends on, the vowel it opens and closes on,
// how breathy it is (0 clean, 1 all breath), and its loudness. A gap (silence) follows it.
struct Syllable {
    double length;
    double pitch_from, pitch_to;
    Vowel from, to;
    double breath = 0.15;
    double loudness = 1.0;
    double gap = 0.0;
};

// A non-verbal cry sung by a small formant synthesiser: a glottal buzz with a little vibrato and jitter
// through three vowel resonances, breath noise on top.
Buffer cry(const std::vector<Syllable>& syllables, uint64_t seed, double vibrato = 0.012);

} // namespace snd
