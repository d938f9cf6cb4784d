/*
 * Builds a cry sample by sample. Each syllable gets its own buffer, where a pulse wave blended
 * with white noise runs through three parallel band-passes and an envelope, then is mixed in at a
 * running start time. One noise generator serves the whole cry, so changing a syllable's length
 * also changes the random draws of those after it.
 */
#include "voice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "biquad.h"
#include "noise.h"
#include "synth.h"

namespace snd {

namespace {

struct Formants {
    std::array<double, 3> freq;
};

// Formants of a bright, youngish voice: the fighters are small and cheerful.
Formants formants(Vowel v) {
    switch (v) {
    case Vowel::A:
        return {{850, 1300, 2700}};
    case Vowel::E:
        return {{550, 1900, 2700}};
    case Vowel::I:
        return {{330, 2400, 3100}};
    case Vowel::O:
        return {{560, 950, 2600}};
    case Vowel::U:
        return {{380, 850, 2500}};
    }
    return {{850, 1300, 2700}};
}

} // namespace

Buffer cry(const std::vector<Syllable>& syllables, uint64_t seed, double vibrato) {
    Buffer out;
    Noise rng(seed);
    double at = 0;
    for (const Syllable& s : syllables) {
        Buffer part(frames(s.length));
        std::array<Biquad, 3> filters;
        Biquad breath_filter;
        Formants a = formants(s.from), b = formants(s.to);
        double phase = 0, jitter = 0;
        for (size_t i = 0; i < part.size(); ++i) {
            double t = time_of(i), p = t / s.length;
            // Quick onset, a held body, then a fall: the shape of a shout.
            double env = std::min(1.0, t / 0.012) * (p < 0.7 ? 1.0 : std::cos((p - 0.7) / 0.3 * M_PI / 2));
            // Held for 240 samples, so the pitch wavers by up to 1% instead of turning to hiss.
            if (i % 240 == 0) jitter = rng.range(-1.0, 1.0) * 0.01;
            double f0 = synth::glide(t, s.length, s.pitch_from, s.pitch_to) *
                        (1.0 + vibrato * std::sin(2 * M_PI * 5.5 * t) + jitter);
            // Summing the steps keeps the wave continuous while the pitch moves.
            phase += f0 / RATE;
            if (phase >= 1.0) phase -= 1.0;
            // A glottal pulse: a saw rounded off, rich in the harmonics the formants pick.
            double buzz = (2.0 * phase - 1.0) - 0.5 * std::sin(2 * M_PI * phase);
            double breath = rng.white();
            double source = buzz * (1.0 - s.breath) + breath * s.breath * 0.7;
            double v = 0;
            for (int k = 0; k < 3; ++k) {
                // The closing vowel is reached at p = 1/1.4, about 0.71, just as the fall begins.
                // From A to I, the first formant at p = 0.5 is 850 - 0.7 * 520 = 486 Hz.
                double f = a.freq[size_t(k)] +
                           (b.freq[size_t(k)] - a.freq[size_t(k)]) * std::clamp(p * 1.4, 0.0, 1.0);
                // Dividing by a width fixes the bandwidths at 60, 100 and 140 Hz wherever the
                // formant moves.
                filters[size_t(k)].bandpass(f, f / (60.0 + 40.0 * k));
                v += filters[size_t(k)].step(float(source)) * (k == 0 ? 1.0 : k == 1 ? 0.7 : 0.35);
            }
            breath_filter.highpass(1800, 0.7);
            v += breath_filter.step(float(breath)) * s.breath * 0.03;
            part[i] = float(v * env * s.loudness);
        }
        synth::mix(out, part, at);
        at += s.length + s.gap;
    }
    // Mixing stops at the last syllable's end, so its gap is padded here.
    if (out.size() < frames(at)) out.resize(frames(at), 0.0f);
    return out;
}

} // namespace snd
