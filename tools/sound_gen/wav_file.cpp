/*
 * Assembles the whole WAV image in memory, a 44-byte header and then the samples, before writing
 * it to a temporary file and renaming that. The byte helpers append to one string, so their call
 * order is the file layout.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace snd {

namespace {

// Low byte first, as WAV requires, whatever the host's byte order.
void put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

void put32(std::string& out, uint32_t v) {
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

} // namespace

bool write_wav(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
    uint32_t data_bytes = uint32_t(samples.size() * 2);
    std::string out;
    out.reserve(44 + data_bytes);
    out += "RIFF";
    // Leaves out the 8 bytes of the tag and this field: 1000 samples give 2036.
    put32(out, 36 + data_bytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, uint16_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * channels * 2));
    put16(out, uint16_t(channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, data_bytes);
    for (float s : samples) {
        // Clamping first keeps the 16-bit cast from wrapping; -1.0 becomes -32767.
        long v = std::lround(std::clamp(double(s), -1.0, 1.0) * 32767.0);
        put16(out, uint16_t(int16_t(v)));
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string temp = path + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(out.data(), std::streamsize(out.size()));
        if (!f) {
            std::fprintf(stderr, "sound_gen: cannot write %s\n", temp.c_str());
            return false;
        }
    }
    // The block above has closed the stream, flushing its buffer before the rename.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::fprintf(stderr, "sound_gen: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

} // namespace snd
