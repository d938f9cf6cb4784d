#pragma once

#include <string>
#include <vector>

#include "score.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace snd {

// Plays scores through FluidSynth with a General MIDI sound font, into interleaved stereo floats at RATE.
// Chorus is off (its drifting delay would make a loop's two ends differ); reverb is on.
class FluidRenderer {
public:
    // Throws std::runtime_error when the sound font cannot be loaded.
    explicit FluidRenderer(const std::string& sound_font);
    ~FluidRenderer();
    FluidRenderer(const FluidRenderer&) = delete;
    FluidRenderer& operator=(const FluidRenderer&) = delete;

    // The score once, then `tail` seconds for the last notes and the reverb to die away.
    std::vector<float> render_once(const Score& score, double tail);
    // Exactly one loop of the score that joins its own start without a seam: it is taken from a second
    // pass (so it opens with the ringing of the first pass's last notes), and its first moments are
    // cross-faded from what a third pass would have sounded there, so its end runs on into its start.
    std::vector<float> render_loop(const Score& score);

    // Frames of one pass: the score's length, rounded to FluidSynth's block of 64 frames so every pass
    // lines up with the synthesiser's blocks the same way.
    static size_t loop_frames(const Score& score);

private:
    std::vector<float> _render(const Score& score, int passes, size_t total_frames);
    void _reset(const Score& score);

    fluid_settings_t* _settings = nullptr;
    fluid_synth_t* _synth = nullptr;
};

} // namespace snd
