/*
 * Assembles WAV files byte by byte, from little-endian integers up through chunks to a complete
 * file. Format values are written as given and not checked, so tests can describe invalid files as
 * easily as valid ones. file16 is the short way to a well-formed 16-bit file, while riff takes
 * chunks in whatever order and number the caller wants.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Builds WAV files in memory for the tests.
namespace wav {

// Low byte first, so 0x1234 is stored as 34 12. Bits above the lower 16 are dropped.
inline void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

inline void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// Reads four characters without looking for an end, so shorter tags need padding, as in "fmt ".
inline void put_tag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

struct Format {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 48000;
    uint16_t bits = 16;
    int block_align = -1; // -1: the right value
};

inline std::vector<uint8_t> fmt_body(const Format& s) {
    std::vector<uint8_t> b;
    // Two channels of 16 bits give 2 * (16 / 8) = 4 bytes per frame. An override also changes the
    // byte rate below, which is computed from this value.
    uint16_t align = s.block_align >= 0 ? static_cast<uint16_t>(s.block_align)
                                        : static_cast<uint16_t>(s.channels * (s.bits / 8));
    put_u16(b, s.format);
    put_u16(b, s.channels);
    put_u32(b, s.rate);
    put_u32(b, s.rate * align);
    put_u16(b, align);
    put_u16(b, s.bits);
    return b;
}

inline void put_chunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
    put_tag(out, tag);
    put_u32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // Chunks start at even offsets. The pad byte is left out of the size, so a 3-byte body is
    // recorded as 3 but takes up 4.
    if (body.size() & 1) out.push_back(0);
}

// A RIFF/WAVE file holding the given chunks in order, with a correct RIFF size.
inline std::vector<uint8_t> riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> body;
    put_tag(body, "WAVE");
    for (const auto& [tag, data] : chunks) put_chunk(body, tag.c_str(), data);
    std::vector<uint8_t> out;
    put_tag(out, "RIFF");
    // Counts the WAVE tag and the chunks but not the 8 bytes of tag and size before them.
    put_u32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    // The cast keeps the two's complement bits: -100 becomes 0xFF9C.
    for (int16_t s : samples) put_u16(out, static_cast<uint16_t>(s));
    return out;
}

inline std::vector<uint8_t> file16(const std::vector<int16_t>& samples, uint16_t channels = 1,
                                   uint32_t rate = 48000) {
    // For several channels the samples must already be interleaved.
    Format s;
    s.channels = channels;
    s.rate = rate;
    return riff({{"fmt ", fmt_body(s)}, {"data", pcm16(samples)}});
}

// A mono sine of whole cycles, so that it loops without a click.
inline std::vector<int16_t> sine(int frames, double cycles, double amplitude) {
    // The caller must pass a whole number of cycles for a smooth loop. An amplitude up to 1 fits
    // 16 bits, and 0.25 peaks at about 8192.
    std::vector<int16_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[static_cast<size_t>(i)] = static_cast<int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(6.283185307179586 * cycles * i / frames)));
    return out;
}

} // namespace wav
