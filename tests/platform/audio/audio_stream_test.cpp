/*
 * Feeds WAV bytes built in memory to the parser and checks the decoded samples or the refusal.
 * Accepted formats come first, then a table of files with a defect in the header or chunks, then
 * truncated copies of a good file. The last test goes through the file system, where the path
 * itself may be missing, a folder or a pipe. A stream that cannot be read is reported by a null
 * result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "platform/audio/audio_stream.h"
#include "wav_builder.h"

using namespace plat;

TEST(AudioStreamWav, ReadsPcmFormats) {
    // 16-bit stereo, with an unknown chunk before the samples and an odd-sized one padded.
    wav::Format stereo;
    stereo.channels = 2;
    stereo.rate = 22050;
    // The three-byte LIST body is followed by a pad byte its size does not count. A reader that
    // skips only three bytes would miss the data chunk.
    auto bytes = wav::riff({{"fmt ", wav::fmt_body(stereo)},
                            {"LIST", {1, 2, 3}},
                            {"data", wav::pcm16({100, -100, 32767, -32768, 7, 8})}});
    auto s = AudioStream::from_wav(bytes);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->channels(), 2);
    EXPECT_EQ(s->sample_rate(), 22050);
    EXPECT_EQ(s->frame_count(), 3u);
    EXPECT_DOUBLE_EQ(s->length(), 3.0 / 22050.0);
    EXPECT_EQ(s->samples(), (std::vector<int16_t>{100, -100, 32767, -32768, 7, 8}));
    EXPECT_FALSE(s->loop());

    // 8-bit is unsigned around 128; a trailing half frame is dropped.
    wav::Format eight;
    eight.bits = 8;
    eight.channels = 2;
    // Five bytes at two per frame make two frames, and the 77 is left over.
    s = AudioStream::from_wav(wav::riff({{"fmt ", wav::fmt_body(eight)}, {"data", {0, 128, 255, 129, 77}}}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frame_count(), 2u);
    // Each byte maps to (v - 128) * 256: 0 gives -32768, 129 gives 256 and 255 gives 32512.
    EXPECT_EQ(s->samples(), (std::vector<int16_t>{-32768, 0, 32512, 256}));

    // The extensible header with the PCM sub-format.
    wav::Format ext;
    ext.format = 0xFFFE;
    auto fmt = wav::fmt_body(ext);
    // The number of extension bytes that follow: 2 for the valid bits, 4 for the mask and 16 for
    // the identifier.
    wav::put_u16(fmt, 22);
    wav::put_u16(fmt, 16); // valid bits
    wav::put_u32(fmt, 4);  // channel mask
    const uint8_t pcm_guid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                  0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), pcm_guid, pcm_guid + 16);
    s = AudioStream::from_wav(wav::riff({{"fmt ", fmt}, {"data", wav::pcm16({5, 6})}}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frame_count(), 2u);
    // Offset 24 is the first identifier byte, after the 16 basic bytes and 2 + 2 + 4 of extension.
    // Nothing else changes, so the sub-format alone causes the refusal.
    fmt[24] = 3; // IEEE float sub-format
    EXPECT_FALSE(AudioStream::from_wav(wav::riff({{"fmt ", fmt}, {"data", wav::pcm16({5, 6})}})));
}

TEST(AudioStreamWav, RejectsMalformedFiles) {
    // The data is sound and the chunk order right, so a refusal comes from the format fields
    // alone.
    auto with_format = [](wav::Format s) {
        return wav::riff({{"fmt ", wav::fmt_body(s)}, {"data", wav::pcm16({1, 2, 3, 4})}});
    };
    auto good = wav::file16({1, 2, 3, 4});
    // The patched cases below start from this file, so it must be readable for their refusals to
    // mean anything.
    ASSERT_TRUE(AudioStream::from_wav(good));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // Twelve bytes hold the RIFF tag, its size and the WAVE tag, with no chunk after them.
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
    auto bad_magic = good;
    bad_magic[0] = 'X';
    cases.push_back({"not RIFF", bad_magic});
    auto bad_wave = good;
    bad_wave[8] = 'A';
    cases.push_back({"not WAVE", bad_wave});
    auto riff_too_big = good;
    // Bytes 4 and 5 are the low half of the little-endian size, which becomes 65535 in a file of
    // 52 bytes.
    riff_too_big[4] = 0xFF;
    riff_too_big[5] = 0xFF;
    cases.push_back({"RIFF size beyond the file", riff_too_big});
    auto data_too_big = good;
    // The last 8 bytes are samples and the 4 before them the chunk size. Its low byte goes from 8
    // to 240.
    data_too_big[good.size() - 8 - 4] = 0xF0; // the data chunk's size
    cases.push_back({"data size beyond the file", data_too_big});
    auto huge_chunk = good;
    huge_chunk[good.size() - 8 - 1] = 0xFF; // 0xFF...: would wrap a 32-bit position
    cases.push_back({"chunk size near 4 GiB", huge_chunk});
    wav::Format s;
    s.format = 3;
    cases.push_back({"float samples", with_format(s)});
    // Resetting to the defaults keeps one case's fault out of the next.
    s = {};
    s.channels = 0;
    cases.push_back({"no channels", with_format(s)});
    s.channels = 3;
    cases.push_back({"three channels", with_format(s)});
    s = {};
    s.bits = 24;
    cases.push_back({"24 bits", with_format(s)});
    s = {};
    // One 16-bit channel needs 2 bytes per frame, so 4 contradicts the other fields.
    s.block_align = 4;
    cases.push_back({"wrong block align", with_format(s)});
    s = {};
    s.rate = 0;
    cases.push_back({"rate 0", with_format(s)});
    s = {};
    s.rate = 10'000'000;
    cases.push_back({"absurd rate", with_format(s)});
    auto short_fmt = wav::fmt_body({});
    // Cuts off the last field, the bits per sample.
    short_fmt.resize(14);
    cases.push_back({"format chunk too short", wav::riff({{"fmt ", short_fmt}, {"data", wav::pcm16({1})}})});
    cases.push_back({"no format", wav::riff({{"data", wav::pcm16({1, 2})}})});
    cases.push_back(
        {"samples before format", wav::riff({{"data", wav::pcm16({1, 2})}, {"fmt ", wav::fmt_body({})}})});
    cases.push_back({"two formats", wav::riff({{"fmt ", wav::fmt_body({})},
                                               {"fmt ", wav::fmt_body({})},
                                               {"data", wav::pcm16({1, 2})}})});
    cases.push_back({"no data", wav::riff({{"fmt ", wav::fmt_body({})}})});
    // One byte is less than a 2-byte frame, so the data chunk is present but holds no sound.
    cases.push_back({"no frames", wav::riff({{"fmt ", wav::fmt_body({})}, {"data", {9}}})});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(AudioStream::from_wav(c.bytes));
    }

    // Every cut of a good file is refused or read within its bounds (the sanitizer build checks the
    // reads), and no cut before the last sample frame reads as a whole file.
    auto longer = wav::file16(wav::sine(64, 1, 0.5));
    for (size_t n = 0; n < longer.size(); ++n) {
        // The copy is exactly n bytes long, so a read past the cut also leaves the vector's
        // contents.
        std::vector<uint8_t> cut(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(n));
        auto s2 = AudioStream::from_wav(cut);
        if (s2) {
            EXPECT_LT(s2->frame_count(), 64u);
        }
    }
}

TEST(AudioStreamWav, LoadsFromAFileAndRefusesMissingOnes) {
    std::string path = std::string(QV_ARTIFACT_DIR) + "/audio_stream_test.wav";
    auto bytes = wav::file16({10, 20, 30}, 1, 8000);
    {
        // The inner scope closes the stream, so the bytes are written out before the file is
        // loaded.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto s = AudioStream::load_wav(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sample_rate(), 8000);
    EXPECT_EQ(s->frame_count(), 3u);
    EXPECT_FALSE(AudioStream::load_wav(path + ".missing"));
    EXPECT_FALSE(AudioStream::load_wav(QV_ARTIFACT_DIR)); // a folder
    // A named pipe with no writer is refused at once instead of waited on.
    const std::string pipe = path + ".pipe";
    // A pipe left by an interrupted run would make mkfifo fail.
    std::remove(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // A plain blocking open for reading would wait here for a writer and hang the test.
    EXPECT_FALSE(AudioStream::load_wav(pipe));
    std::remove(pipe.c_str());
}
