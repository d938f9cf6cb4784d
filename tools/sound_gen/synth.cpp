/*
 * Generates and shapes mono buffers sample by sample. Generators evaluate their curves at the time
 * since the buffer's start, while mix() places finished layers on a shared timeline. Phase, filter
 * and noise state live only inside one call. Layers may add up past full scale; finish() is the
 * last step, trimming the edges and setting the level.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

#include "biquad.h"
#include "noise.h"

namespace snd::synth {

namespace {

constexpr double TAU = 2.0 * M_PI;

// The correction that takes the click out of a jump in a naive saw or square wave.
double poly_blep(double phase, double step) {
    // Just after the wrap. At phase 0 this returns -1, which moves a saw from -1 to 0, the middle
    // of its jump. A step of 0 enters neither branch, so nothing is divided by it.
    if (phase < step) {
        double x = phase / step;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - step) {
        double x = (phase - 1.0) / step;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

} // namespace

// Negative time is silent, so callers can delay a sound by subtracting from t.
double perc(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Moves by equal ratios, as pitch is heard: halfway from 300 to 1200 Hz is 600. Both ends must be
// above zero, and so must `length`.
double glide(double t, double length, double a, double b) {
    double p = std::clamp(t / length, 0.0, 1.0);
    return a * std::pow(b / a, p);
}

double swell(double t, double length) {
    if (t <= 0 || t >= length) return 0;
    return std::sin(M_PI * t / length);
}

Curve constant(double v) {
    return [v](double) { return v; };
}

Buffer silence(double seconds) {
    return Buffer(frames(seconds), 0.0f);
}

// Grows `into` when the layer runs past its end and never shortens it. `at` must not be negative.
void mix(Buffer& into, const Buffer& src, double at, double gain) {
    size_t start = frames(at);
    if (into.size() < start + src.size()) into.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) into[start + i] += float(src[i] * gain);
}

Buffer tone(double seconds, Wave wave, const Curve& freq, const Curve& amp) {
    Buffer out(frames(seconds));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = time_of(i);
        // Adding up steps keeps the wave unbroken while the pitch moves. The cap of 0.45 cycles
        // per sample (21600 Hz) also means one subtraction is enough to wrap the phase.
        double step = std::clamp(freq(t) / RATE, 0.0, 0.45);
        double v = 0;
        switch (wave) {
        case Wave::SINE:
            v = std::sin(TAU * phase);
            break;
        case Wave::TRIANGLE:
            v = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
        case Wave::SAW:
            v = 2.0 * phase - 1.0 - poly_blep(phase, step);
            break;
        case Wave::SQUARE:
            // A square jumps twice per cycle, up at 0 and down at 0.5, so the second correction is
            // shifted by half a cycle.
            v = (phase < 0.5 ? 1.0 : -1.0) + poly_blep(phase, step) -
                poly_blep(std::fmod(phase + 0.5, 1.0), step);
            break;
        }
        out[i] = float(v * amp(t));
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
    }
    return out;
}

Buffer noise(double seconds, uint64_t seed, const Curve& freq, double q, const Curve& amp) {
    Buffer out(frames(seconds));
    Noise rng(seed);
    Biquad f;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = time_of(i);
        // The sign of q picks the filter: above zero a band-pass, otherwise a low-pass with -q.
        if (q > 0)
            f.bandpass(freq(t), q);
        else
            f.lowpass(freq(t), -q);
        out[i] = float(f.step(rng.white()) * amp(t));
    }
    return out;
}

Buffer noise_lowpass(double seconds, uint64_t seed, const Curve& freq, const Curve& amp) {
    return noise(seconds, seed, freq, -0.707, amp);
}

Buffer strike(double seconds, double base, std::initializer_list<double> ratios, double decay,
              double brightness) {
    Buffer out(frames(seconds), 0.0f);
    int k = 0;
    for (double r : ratios) {
        double f = base * r;
        // Skips partials too close to half the sample rate. `k` does not advance, so the next
        // partial takes the skipped one's level and decay.
        if (f >= RATE * 0.45) continue;
        // Higher partials are quieter and shorter; `brightness` near 1 keeps them.
        double gain = std::pow(brightness, k) / (1.0 + 0.3 * k);
        double d = decay / (1.0 + 0.6 * k * (1.0 - brightness * 0.5));
        double phase = 0.13 * k;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = time_of(i);
            out[i] += float(std::sin(TAU * (f * t + phase)) * gain * perc(t, 0.0015, d));
        }
        ++k;
    }
    return out;
}

Buffer pluck(double seconds, double freq, double decay, uint64_t seed) {
    Buffer out(frames(seconds));
    Noise rng(seed);
    // The pitch is rounded to whole samples: 165 Hz gives 291.
    size_t period = std::max<size_t>(2, size_t(RATE / freq + 0.5));
    std::vector<double> line(period);
    for (double& v : line) v = rng.white();
    // Loss per pass so that the ring falls by 1/e in `decay` seconds.
    double loss = std::exp(-double(period) / (RATE * decay));
    size_t pos = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        size_t next = (pos + 1) % period;
        double v = line[pos];
        // Averaging neighbours dulls the string on each pass, so high tones die first.
        line[pos] = 0.5 * (v + line[next]) * loss;
        out[i] = float(v);
        pos = next;
    }
    return out;
}

Buffer crackle(double seconds, uint64_t seed, double rate, double freq, const Curve& amp) {
    Buffer out(frames(seconds), 0.0f);
    Noise rng(seed);
    Buffer impulses(out.size(), 0.0f);
    double chance = rate / RATE;
    for (size_t i = 0; i < out.size(); ++i)
        if (rng.unit() < chance) impulses[i] = float(rng.range(0.3, 1.0) * (rng.unit() < 0.5 ? -1 : 1));
    Biquad f;
    f.bandpass(freq, 1.2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = float(f.step(impulses[i]) * 6.0 * amp(time_of(i)));
    return out;
}

void lowpass(Buffer& b, const Curve& freq, double q) {
    Biquad f;
    for (size_t i = 0; i < b.size(); ++i) {
        f.lowpass(freq(time_of(i)), q);
        b[i] = f.step(b[i]);
    }
}

void highpass(Buffer& b, double freq) {
    Biquad f;
    f.highpass(freq, 0.707);
    for (float& v : b) v = f.step(v);
}

double loudest_rms(const Buffer& b) {
    // Needs a buffer that is not empty. One shorter than 0.05 s is measured whole.
    size_t window = std::min(b.size(), frames(0.05));
    double sum = 0, best = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        sum += double(b[i]) * b[i];
        if (i >= window) sum -= double(b[i - window]) * b[i - window];
        if (i + 1 >= window) best = std::max(best, sum);
    }
    return std::sqrt(std::max(best, 0.0) / double(window));
}

void finish(Buffer& b) {
    if (b.empty()) return;
    highpass(b, 40.0);
    size_t in = std::min(b.size(), frames(0.002)), out = std::min(b.size(), frames(0.010));
    for (size_t i = 0; i < in; ++i) b[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= float(i) / float(out);
    float peak = 0;
    for (float v : b) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    // The smaller gain wins, so neither the peak nor the loudness limit is passed. Silence has
    // returned already, as it would divide by zero.
    double gain =
        std::min(std::pow(10.0, PEAK_DB / 20.0) / peak, std::pow(10.0, LOUDEST_DB / 20.0) / loudest_rms(b));
    for (float& v : b) v = float(v * gain);
}

} // namespace snd::synth
