/*
 * Turns a score into one time-sorted list of note-on and note-off events and plays it through a
 * single FluidSynth instance, rendering the frames between one event and the next. render_once and
 * render_loop share _render and differ in how many passes they ask for and what they keep of the
 * result. The synthesiser is reused from score to score, so each render starts with _reset.
 */
#include "fluid_renderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "sound.h"

namespace snd {

namespace {

constexpr size_t BLOCK = 64;
// In seconds. A looped score must last at least this long, since the fade is written over the
// start of one pass.
constexpr double CROSSFADE = 0.25;

struct Event {
    size_t frame;
    bool on;
    int channel, key, velocity;
};

} // namespace

// The settings are filled in first because the synthesiser is built from them. The destructor does
// not run when a constructor throws, so the failure path frees both by hand.
FluidRenderer::FluidRenderer(const std::string& sound_font) {
    _settings = new_fluid_settings();
    fluid_settings_setnum(_settings, "synth.sample-rate", RATE);
    fluid_settings_setint(_settings, "synth.chorus.active", 0);
    fluid_settings_setint(_settings, "synth.reverb.active", 1);
    fluid_settings_setnum(_settings, "synth.reverb.room-size", 0.55);
    fluid_settings_setnum(_settings, "synth.reverb.damp", 0.35);
    fluid_settings_setnum(_settings, "synth.reverb.width", 0.9);
    fluid_settings_setnum(_settings, "synth.reverb.level", 0.6);
    fluid_settings_setint(_settings, "synth.polyphony", 256);
    fluid_settings_setint(_settings, "synth.cpu-cores", 1);
    fluid_settings_setnum(_settings, "synth.gain", 0.4);
    _synth = new_fluid_synth(_settings);
    if (!_synth || fluid_synth_sfload(_synth, sound_font.c_str(), 1) == FLUID_FAILED) {
        if (_synth) delete_fluid_synth(_synth);
        delete_fluid_settings(_settings);
        throw std::runtime_error("cannot load the sound font " + sound_font);
    }
}

FluidRenderer::~FluidRenderer() {
    delete_fluid_synth(_synth);
    delete_fluid_settings(_settings);
}

size_t FluidRenderer::loop_frames(const Score& score) {
    double exact = score.seconds() * RATE;
    return size_t(std::llround(exact / BLOCK)) * BLOCK;
}

// Parts that share a channel, as the drum parts on channel 9 do, share its controllers too: the
// last part in the list wins. The bank is chosen before the program, which is looked up in that
// bank.
void FluidRenderer::_reset(const Score& score) {
    fluid_synth_system_reset(_synth);
    for (const Part& p : score.parts) {
        if (p.channel == 9) fluid_synth_bank_select(_synth, 9, 128);
        fluid_synth_program_change(_synth, p.channel, p.program);
        fluid_synth_cc(_synth, p.channel, 7, p.volume);
        fluid_synth_cc(_synth, p.channel, 10, p.pan);
        fluid_synth_cc(_synth, p.channel, 91, p.reverb);
        fluid_synth_cc(_synth, p.channel, 93, 0);
    }
}

std::vector<float> FluidRenderer::_render(const Score& score, int passes, size_t total_frames) {
    _reset(score);
    size_t pass_frames = loop_frames(score);
    // Taken from the rounded length, not the tempo, so the last beat ends exactly where the next
    // pass begins.
    double frames_per_beat = double(pass_frames) / score.beats();
    std::vector<Event> events;
    for (int pass = 0; pass < passes; ++pass) {
        size_t offset = size_t(pass) * pass_frames;
        for (const Part& p : score.parts)
            for (const Note& n : p.notes) {
                size_t on = offset + size_t(std::llround(n.beat * frames_per_beat));
                size_t off = offset + size_t(std::llround((n.beat + n.length * p.gate) * frames_per_beat));
                int vel = std::clamp(n.velocity, 1, 127);
                events.push_back({on, true, p.channel, n.key, vel});
                // At least one frame after its start: at equal frames the sort puts note-offs
                // first, so a note of no length would end before it began and then hang.
                events.push_back({std::max(off, on + 1), false, p.channel, n.key, 0});
            }
    }
    // In time order; at one moment a note ends before the next one starts, so repeated keys restrike.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.frame != b.frame) return a.frame < b.frame;
        return !a.on && b.on;
    });
    std::vector<float> left(total_frames), right(total_frames);
    size_t done = 0;
    auto run_to = [&](size_t frame) {
        frame = std::min(frame, total_frames);
        if (frame <= done) return;
        fluid_synth_write_float(_synth, int(frame - done), left.data(), int(done), 1, right.data(), int(done),
                                1);
        done = frame;
    };
    for (const Event& e : events) {
        // A third pass only reaches in as far as the cross-fade needs.
        if (e.frame >= total_frames) break;
        run_to(e.frame);
        if (e.on)
            fluid_synth_noteon(_synth, e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(_synth, e.channel, e.key);
    }
    run_to(total_frames);
    // Note-offs past the end were never sent, so some notes may still be held.
    fluid_synth_all_sounds_off(_synth, -1);
    std::vector<float> out(total_frames * 2);
    for (size_t i = 0; i < total_frames; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}

std::vector<float> FluidRenderer::render_once(const Score& score, double tail) {
    return _render(score, 1, loop_frames(score) + frames(tail));
}

std::vector<float> FluidRenderer::render_loop(const Score& score) {
    size_t n = loop_frames(score), fade = frames(CROSSFADE);
    std::vector<float> all = _render(score, 3, 2 * n + fade);
    // Two floats a frame, so this is frames n to 2n, the second pass.
    std::vector<float> loop(all.begin() + std::ptrdiff_t(2 * n), all.begin() + std::ptrdiff_t(4 * n));
    for (size_t i = 0; i < fade; ++i) {
        // A linear blend from the third pass's opening (which runs on from the loop's end) into the second
        // pass's: the two are nearly the same sound, so equal gains keep the level flat.
        float to = float(double(i) / double(fade)), from = 1.0f - to;
        for (int c = 0; c < 2; ++c) {
            size_t k = 2 * i + size_t(c);
            loop[k] = all[4 * n + k] * from + loop[k] * to;
        }
    }
    return loop;
}

} // namespace snd
