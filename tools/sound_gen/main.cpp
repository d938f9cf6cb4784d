// Writes the game's sounds: every sound effect (assets/audio/sfx/<name>.wav) and the three looping music
// tracks (assets/audio/music/<track>.wav), rendered from the recipes in sfx_table.cpp and the note data in
// music_tracks.cpp through our own synthesiser and a General MIDI sound font. Every run writes the same
// bytes.
//
//     sound_gen <sound font> <output folder>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "fluid_renderer.h"
#include "music_tracks.h"
#include "sfx_table.h"
#include "synth.h"
#include "wav_file.h"

namespace {

// Music sits at one loudness (RMS -18 dBFS) so a cross-fade neither jumps nor dips, with its peaks kept
// at or below -1 dBFS.
void level_music(std::vector<float>& samples) {
    double sum = 0;
    float peak = 0;
    for (float v : samples) {
        sum += double(v) * v;
        peak = std::max(peak, std::fabs(v));
    }
    if (peak <= 0) return;
    double rms = std::sqrt(sum / double(samples.size()));
    double gain = std::min(std::pow(10.0, -18.0 / 20.0) / rms, std::pow(10.0, -1.0 / 20.0) / peak);
    for (float& v : samples) v = float(v * gain);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_gen <sound font> <output folder>\n");
        return 2;
    }
    const std::string out = argv[2];
    try {
        auto start = std::chrono::steady_clock::now();
        snd::FluidRenderer font(argv[1]);
        snd::SfxContext context{font};
        bool ok = true;
        for (const snd::SfxEntry& e : snd::sfx_table()) {
            snd::Buffer b = e.make(context);
            snd::synth::finish(b);
            ok &= snd::write_wav(out + "/sfx/" + e.name + ".wav", b, 1, snd::RATE);
        }
        std::printf("sound_gen: %zu effects in %.1f s\n", snd::sfx_table().size(), seconds_since(start));
        for (const snd::Score& score : snd::music_tracks()) {
            auto track_start = std::chrono::steady_clock::now();
            std::vector<float> loop = font.render_loop(score);
            level_music(loop);
            ok &= snd::write_wav(out + "/music/" + score.name + ".wav", loop, 2, snd::RATE);
            std::printf("sound_gen: %s, %.1f s of music, in %.1f s\n", score.name.c_str(), score.seconds(),
                        seconds_since(track_start));
        }
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound_gen: %s\n", e.what());
        return 1;
    }
}
