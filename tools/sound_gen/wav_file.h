#pragma once

#include <string>
#include <vector>

namespace snd {

// Writes 16-bit PCM WAV files. Samples are floats at full scale +-1 (interleaved when stereo), rounded
// and clamped. The file is written beside its place and renamed over it, so a reader never sees half a
// file. False (with a line on stderr) when it cannot be written.
bool write_wav(const std::string& path, const std::vector<float>& samples, int channels, int rate);

} // namespace snd
