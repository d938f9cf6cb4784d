#include "ui/qr_code.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace {

using Matrix = QrCode::Matrix;

// The format bits read back from the first copy around the top-left finder.
uint32_t read_format(const Matrix& m) {
    uint32_t bits = 0;
    auto put = [&](int i, int x, int y) { bits |= uint32_t(m[size_t(y)][size_t(x)]) << i; };
    for (int i = 0; i <= 5; ++i) put(i, 8, i);
    put(6, 8, 7);
    put(7, 8, 8);
    put(8, 7, 8);
    for (int i = 9; i < 15; ++i) put(i, 14 - i, 8);
    return bits;
}

// zbarimg reads the symbol as an ordinary phone reader would: from a picture with a quiet zone.
std::string scan(const Matrix& m, const std::string& name) {
    const int scale = 6, quiet = 4, n = int(m.size());
    plat::Image img = plat::Image::create((n + 2 * quiet) * scale, (n + 2 * quiet) * scale);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            int mx = x / scale - quiet, my = y / scale - quiet;
            bool dark = mx >= 0 && my >= 0 && mx < n && my < n && m[size_t(my)][size_t(mx)];
            img.set_pixel(x, y, dark ? plat::Color{0, 0, 0, 1} : plat::Color{1, 1, 1, 1});
        }
    std::string path = (std::filesystem::temp_directory_path() / ("qv-qr-" + name + ".png")).string();
    EXPECT_TRUE(img.save_png(path));
    std::string out;
    if (FILE* p = ::popen(("zbarimg -q --raw -Sbinary '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buf[512];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, got);
        ::pclose(p);
    }
    std::filesystem::remove(path);
    return out;
}

bool have_reader() {
    return std::system("command -v zbarimg >/dev/null 2>&1") == 0;
}

TEST(QrCode, FormatBitsAreTheStandardsTableForLevelM) {
    const uint32_t expected[8] = {0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0};
    for (int mask = 0; mask < 8; ++mask) EXPECT_EQ(QrCode::format_bits(mask), expected[mask]) << mask;
}

TEST(QrCode, VersionBitsAreTheStandardsTable) {
    EXPECT_EQ(QrCode::version_bits(7), 0x07C94u);
    EXPECT_EQ(QrCode::version_bits(8), 0x085BCu);
    EXPECT_EQ(QrCode::version_bits(9), 0x09A99u);
}

TEST(QrCode, ReedSolomonGivesTheKnownCodewordsOfAVersion1Block) {
    // "HELLO WORLD" at 1-M, the standard worked example of the error-correction step.
    std::vector<uint8_t> data = {32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17};
    EXPECT_EQ(QrCode::ecc(data, 10), (std::vector<uint8_t>{196, 35, 39, 119, 235, 215, 231, 226, 93, 23}));
}

TEST(QrCode, DataCodewordsCarryModeCountBytesTerminatorAndPadding) {
    std::vector<uint8_t> expected = {0x40, 0x14, 0x10};
    while (expected.size() < 16) expected.push_back(expected.size() % 2 ? 0xEC : 0x11);
    EXPECT_EQ(QrCode::data_codewords("A", 1), expected);
    // Exactly full: the last character's low half and four terminator bits close the last codeword.
    std::vector<uint8_t> full = QrCode::data_codewords(std::string(14, 'z'), 1);
    ASSERT_EQ(full.size(), 16u);
    EXPECT_EQ(full[14], 0xA7);
    EXPECT_EQ(full[15], 0xA0);
}

TEST(QrCode, InterleavingReadsBlocksColumnByColumnShortBlocksFirst) {
    // Version 9 at M: 182 data codewords in 5 blocks, 3 of 36 and 2 of 37, with 22 check words each.
    std::vector<uint8_t> data(182);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    std::vector<uint8_t> out = QrCode::interleave(data, 9);
    ASSERT_EQ(out.size(), 182u + 5u * 22u);
    EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 6)),
              (std::vector<uint8_t>{0, 36, 72, 108, 145, 1}));
    // The last data column has only the two long blocks.
    EXPECT_EQ(out[180], 144);
    EXPECT_EQ(out[181], 181);
    std::vector<uint8_t> first_block(data.begin(), data.begin() + 36);
    EXPECT_EQ(out[182], QrCode::ecc(first_block, 22)[0]);
}

TEST(QrCode, TheVersionFollowsTheByteCount) {
    struct Case {
        std::string text;
        int size;
    };
    const Case cases[] = {
        {"", 21},
        {std::string(14, 'a'), 21},
        {std::string(15, 'a'), 25},
        {std::string(12, 'a') + "ä", 21}, // 13 characters, 14 bytes
        {std::string(13, 'a') + "ä", 25}, // 14 characters, 15 bytes
        {"quillvarton://join/192.168.100.200", 29},
        {std::string(122, 'a'), 45},
        {std::string(123, 'a'), 49},
        {std::string(180, 'a'), 53},
        {std::string(181, 'a'), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(QrCode::encode(c.text).size(), size_t(c.size)) << c.text.size();
}

TEST(QrCode, FunctionPatternsStandWhereTheStandardPutsThem) {
    for (int version : {1, 2, 6, 7, 9}) {
        Matrix m =
            QrCode::encode(std::string(size_t(QrCode::MAX_BYTES), 'x').substr(0, size_t(version * 14)));
        ASSERT_EQ(m.size(), size_t(QrCode::size_for(QrCode::version_for(size_t(version * 14)))));
        const int n = int(m.size());
        auto at = [&](int x, int y) { return int(m[size_t(y)][size_t(x)]); };
        // Finders: dark ring, light ring, dark core; light separators.
        for (auto [cx, cy] : {std::pair{3, 3}, std::pair{n - 4, 3}, std::pair{3, n - 4}}) {
            EXPECT_EQ(at(cx, cy), 1);
            EXPECT_EQ(at(cx + 2, cy), 0);
            EXPECT_EQ(at(cx + 3, cy), 1);
        }
        EXPECT_EQ(at(7, 0), 0);
        EXPECT_EQ(at(8, n - 8), 1) << "the dark module";
        for (int i = 8; i < n - 8; ++i) {
            EXPECT_EQ(at(i, 6), i % 2 == 0 ? 1 : 0);
            EXPECT_EQ(at(6, i), i % 2 == 0 ? 1 : 0);
        }
        // The version blocks exist from version 7 on.
        const int v = (n - 17) / 4;
        if (v >= 7) {
            uint32_t bits = 0;
            for (int i = 0; i < 18; ++i) bits |= uint32_t(at(n - 11 + i % 3, i / 3)) << i;
            EXPECT_EQ(bits, QrCode::version_bits(v));
        }
    }
}

TEST(QrCode, TheChosenMaskIsTheCheapestAndIsWrittenIntoTheFormatBits) {
    for (const std::string& text :
         {std::string("quillvarton://join/10.0.0.7"), std::string(60, '#'), std::string()}) {
        Matrix m = QrCode::encode(text);
        int mask = QrCode::chosen_mask(text);
        ASSERT_GE(mask, 0);
        EXPECT_EQ(read_format(m), QrCode::format_bits(mask));
    }
    EXPECT_EQ(QrCode::chosen_mask(std::string(181, 'a')), -1);
}

TEST(QrCode, PenaltyCountsRunsFinderLikePatternsBlocksAndBalance) {
    // A checkerboard has no runs, no blocks and is balanced within 5 %.
    Matrix checker(11, std::vector<uint8_t>(11));
    for (size_t y = 0; y < 11; ++y)
        for (size_t x = 0; x < 11; ++x) checker[y][x] = (x + y) % 2;
    EXPECT_EQ(QrCode::penalty(checker), 0);
    // All light 11 x 11: 22 lines of one run of 11 (3 + 6 each), 100 blocks, and a balance of
    // 10 * ((1210 + 120) / 121 - 1) = 90.
    Matrix light(11, std::vector<uint8_t>(11, 0));
    EXPECT_EQ(QrCode::penalty(light), 22 * 9 + 100 * 3 + 90);
    // Light 15 x 15 with the finder-like line 0000 1011101 0000 in row 7.
    Matrix finder(15, std::vector<uint8_t>(15, 0));
    for (int x : {4, 6, 7, 8, 10}) finder[7][size_t(x)] = 1;
    const int runs = 14 * 13 + 5 * (2 * 5) + 10 * 13; // light rows; columns split by one dark; light columns
    const int finders = 80;                           // both windows of row 7
    const int blocks = 3 * (12 * 14 + 2 * 6);
    const int balance = 10 * ((2150 + 224) / 225 - 1);
    EXPECT_EQ(QrCode::penalty(finder), runs + finders + blocks + balance);
}

TEST(QrCode, EverySymbolReadsBackWithAStandardReader) {
    if (!have_reader()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const std::string texts[] = {
        "quillvarton://join/192.168.1.23",
        "Hallo",
        "Grüße aus Vellmorrak ★",
        std::string(62, 'Q'),
        std::string(100, '7'),
        std::string(150, 'k') + "ende",
        std::string(180, 'z'),
    };
    int i = 0;
    for (const std::string& text : texts) {
        Matrix m = QrCode::encode(text);
        ASSERT_FALSE(m.empty());
        std::string got = scan(m, std::to_string(i++));
        while (!got.empty() && got.back() == '\n') got.pop_back();
        EXPECT_EQ(got, text) << "version " << (m.size() - 17) / 4;
    }
}

} // namespace
