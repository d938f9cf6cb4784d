#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat {

// A whole sound in memory: 16-bit samples, mono or stereo (interleaved left, right). Loaded from PCM WAV
// files (8 or 16 bits); a looping stream repeats from its first to its last sample frame.
class AudioStream {
public:
    // Files larger than this are refused before they are read.
    static constexpr size_t MAX_FILE_BYTES = 256u << 20;

    // Empty for anything but a well-formed RIFF/WAVE file of PCM samples with at least one frame.
    static std::optional<AudioStream> from_wav(std::span<const uint8_t> bytes);
    static std::optional<AudioStream> load_wav(const std::string& path);

    int channels() const { return _channels; }
    int sample_rate() const { return _sample_rate; }
    size_t frame_count() const { return _samples.size() / static_cast<size_t>(_channels); }
    double length() const { return static_cast<double>(frame_count()) / _sample_rate; }
    const std::vector<int16_t>& samples() const { return _samples; }

    bool loop() const { return _loop; }
    void set_loop(bool loop) { _loop = loop; }

private:
    AudioStream() = default;

    int _channels = 1;
    int _sample_rate = 44100;
    std::vector<int16_t> _samples;
    bool _loop = false;
};

} // namespace plat
