/*
 * Turns a frequency and a q into the coefficients that Biquad::step runs on. Each form limits the
 * frequency through safe_w0 and hands its raw values to _set. The filter's past samples are left
 * alone, so a sweep carries on from them.
 */
#include "biquad.h"

#include <algorithm>
#include <cmath>

#include "sound.h"

namespace snd {

namespace {

// Keeps a sweep below the Nyquist limit and above zero, where the forms break down.
double safe_w0(double freq) {
    return 2.0 * M_PI * std::clamp(freq, 10.0, RATE * 0.45) / RATE;
}

} // namespace

// Divides by a0 because step has no a0 term; with a positive q, a0 is above 1.
void Biquad::_set(double b0, double b1, double b2, double a0, double a1, double a2) {
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = a1 / a0;
    _a2 = a2 / a0;
}

void Biquad::lowpass(double freq, double q) {
    double w0 = safe_w0(freq), c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    _set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::highpass(double freq, double q) {
    double w0 = safe_w0(freq), c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    _set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::bandpass(double freq, double q) {
    double w0 = safe_w0(freq), c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    _set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

} // namespace snd
