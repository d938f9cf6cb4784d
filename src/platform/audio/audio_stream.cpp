/*
 * Turns the bytes of a WAV file into 16-bit samples. from_wav() walks the RIFF chunks, has
 * parse_fmt() check the format, notes where the first data chunk lies, and converts samples after
 * the whole walk has succeeded. load_wav() reads a file and takes the same path. A failure at any
 * step gives an empty optional, so callers do not see a half-filled stream.
 */
#include "platform/audio/audio_stream.h"

#include "platform/core/files.h"

#include <array>
#include <cstring>

namespace plat {

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr uint32_t MAX_SAMPLE_RATE = 384000;
// The tail of the KSDATAFORMAT_SUBTYPE_PCM GUID, after its first two bytes (the format tag).
constexpr std::array<uint8_t, 14> PCM_GUID_TAIL = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// WAV numbers are little-endian. Building them byte by byte works on any host byte order and needs
// no alignment.
uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The caller must make sure that four bytes are readable at p.
bool tag_is(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

struct Format {
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint16_t block_align = 0;
};

std::optional<Format> parse_fmt(std::span<const uint8_t> chunk) {
    if (chunk.size() < 16) return std::nullopt;
    const uint8_t* p = chunk.data();
    uint16_t tag = u16(p);
    // Format declares bits before block_align, while the chunk stores them the other way round,
    // hence offset 14 before 12.
    Format f{u16(p + 2), u32(p + 4), u16(p + 14), u16(p + 12)};
    if (tag == FORMAT_EXTENSIBLE) {
        // 40 bytes reach exactly to the end of the GUID: 24 + 2 for the tag + 14 for the tail.
        if (chunk.size() < 40 || u16(p + 24) != FORMAT_PCM ||
            std::memcmp(p + 26, PCM_GUID_TAIL.data(), PCM_GUID_TAIL.size()) != 0)
            return std::nullopt;
        // The container size must match the valid bits: no padded samples.
        if (u16(p + 18) != 0 && u16(p + 18) != f.bits) return std::nullopt;
    } else if (tag != FORMAT_PCM) {
        return std::nullopt;
    }
    if (f.channels != 1 && f.channels != 2) return std::nullopt;
    if (f.bits != 8 && f.bits != 16) return std::nullopt;
    if (f.rate == 0 || f.rate > MAX_SAMPLE_RATE) return std::nullopt;
    // For 16-bit stereo this must be 2 * 2 = 4. from_wav() divides by it, and the checks above
    // make sure it is not 0.
    if (f.block_align != f.channels * (f.bits / 8)) return std::nullopt;
    return f;
}

} // namespace

std::optional<AudioStream> AudioStream::from_wav(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || bytes.size() > MAX_FILE_BYTES) return std::nullopt;
    if (!tag_is(bytes.data(), "RIFF") || !tag_is(bytes.data() + 8, "WAVE")) return std::nullopt;
    // The RIFF size may not claim more than the file holds.
    uint64_t riff_end = static_cast<uint64_t>(u32(bytes.data() + 4)) + 8;
    // The size field leaves out the first 8 bytes, so a stored 36 means an end at 44. Bytes after
    // that end are ignored.
    if (riff_end > bytes.size() || riff_end < 12) return std::nullopt;

    std::optional<Format> format;
    std::span<const uint8_t> data;
    bool have_data = false;
    size_t pos = 12;
    while (pos + 8 <= riff_end) {
        const uint8_t* head = bytes.data() + pos;
        uint64_t size = u32(head + 4);
        size_t body = pos + 8;
        // The loop condition guarantees body <= riff_end, so the subtraction cannot wrap.
        if (size > riff_end - body) return std::nullopt;
        std::span<const uint8_t> chunk = bytes.subspan(body, static_cast<size_t>(size));
        if (tag_is(head, "fmt ")) {
            if (format) return std::nullopt; // a second format chunk is malformed
            format = parse_fmt(chunk);
            if (!format) return std::nullopt;
        } else if (tag_is(head, "data") && !have_data) {
            if (!format) return std::nullopt; // samples before their format
            data = chunk;
            have_data = true;
        }
        // Chunks are padded to even sizes; a missing pad byte at the very end is tolerated.
        pos = body + static_cast<size_t>(size) + (size & 1);
    }
    if (!format || !have_data) return std::nullopt;

    // Rounds down, dropping an incomplete last frame: 10 bytes at 4 per frame give 2 frames.
    size_t frames = data.size() / format->block_align;
    if (frames == 0) return std::nullopt;
    AudioStream stream;
    stream._channels = format->channels;
    stream._sample_rate = static_cast<int>(format->rate);
    size_t count = frames * format->channels;
    stream._samples.resize(count);
    if (format->bits == 8) {
        // 8-bit WAV samples are unsigned and centred on 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        for (size_t i = 0; i < count; ++i)
            stream._samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
    } else {
        // The cast reinterprets the upper half of the range as negative: 0xFFFF becomes -1.
        for (size_t i = 0; i < count; ++i)
            stream._samples[i] = static_cast<int16_t>(u16(data.data() + 2 * i));
    }
    return stream;
}

std::optional<AudioStream> AudioStream::load_wav(const std::string& path) {
    std::optional<std::string> bytes = read_file(path, MAX_FILE_BYTES);
    if (!bytes) return std::nullopt;
    return from_wav(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

} // namespace plat
