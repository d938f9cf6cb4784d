#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "sound.h"

// The building blocks of the sound effects: oscillators, filtered noise, struck partials, plucked strings
// and envelopes. A curve gives a value (a frequency in Hz or an amplitude) for the time in seconds since
// the sound began.
namespace snd::synth {

using Curve = std::function<double(double)>;

enum class Wave { SINE, TRIANGLE, SAW, SQUARE };

// Rises linearly over `attack`, then falls exponentially with time constant `decay`.
double perc(double t, double attack, double decay);
// Moves from a to b over `length` seconds along an exponential path (equal ratios in equal times).
double glide(double t, double length, double a, double b);
// Smoothly 0 -> 1 -> 0 over `length`: a bell-shaped swell.
double swell(double t, double length);
Curve constant(double v);

Buffer silence(double seconds);
// Adds `src` into `into` from `at` seconds on, scaled by `gain`, growing `into` as needed.
void mix(Buffer& into, const Buffer& src, double at = 0.0, double gain = 1.0);

// An oscillator (band-limited edges for saw and square) following a frequency and an amplitude curve.
Buffer tone(double seconds, Wave wave, const Curve& freq, const Curve& amp);
// White noise through a band-pass (q > 0), low-pass (q < 0, |q| as the resonance) filter swept along
// `freq`, scaled by `amp`.
Buffer noise(double seconds, uint64_t seed, const Curve& freq, double q, const Curve& amp);
Buffer noise_lowpass(double seconds, uint64_t seed, const Curve& freq, const Curve& amp);
// Inharmonic partials of a struck body (metal, glass, bells): each ratio of `base` rings with its own
// decay, the higher ones dying first.
Buffer strike(double seconds, double base, std::initializer_list<double> ratios, double decay,
              double brightness);
// A plucked string (Karplus-Strong) at `freq`, its ring fading with `decay` seconds.
Buffer pluck(double seconds, double freq, double decay, uint64_t seed);
// Sparse random clicks (fire crackle, ice, splinters): `rate` a second on average, each a short
// band-passed burst around `freq`.
Buffer crackle(double seconds, uint64_t seed, double rate, double freq, const Curve& amp);

// Filters a whole buffer in place.
void lowpass(Buffer& b, const Curve& freq, double q = 0.707);
void highpass(Buffer& b, double freq);

// The last step of every effect: removes any offset and the rumble below 40 Hz that no phone or laptop
// speaker plays, fades the first 2 ms in and the last 10 ms out, and scales the peak to -1 dBFS, or lower
// where the loudest 50 ms would pass -8 dBFS RMS (a pure tone at full peak sounds far louder than a noise
// burst).
constexpr double PEAK_DB = -1.0;
constexpr double LOUDEST_DB = -8.0;
void finish(Buffer& b);
// The RMS of the loudest 50 ms.
double loudest_rms(const Buffer& b);

} // namespace snd::synth
