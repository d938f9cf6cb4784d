/*
 * Checks that compressed data comes back unchanged, that decompression gives no value when the
 * output would pass the caller's limit or the fixed cap, and that damaged streams are refused as a
 * whole.
 */
#include "platform/net/deflate.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

Bytes sample(size_t size) {
    Bytes b(size);
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Every third byte is pseudo-random and the rest follow i % 17, so b[19] is 2. The fixed
        // seed gives each run the same data.
        b[i] = i % 3 == 0 ? static_cast<uint8_t>(x >> 24) : static_cast<uint8_t>(i % 17);
    }
    return b;
}

} // namespace

TEST(Deflate, RoundTripsAtTheExactSize) {
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(300000)}) {
        const Bytes data = sample(size);
        const Bytes packed = deflate_compress(data);
        ASSERT_FALSE(packed.empty());
        std::optional<Bytes> back = deflate_decompress(packed, size);
        ASSERT_TRUE(back.has_value()) << size;
        EXPECT_EQ(*back, data);
        if (size > 0) {
            // Size 0 is left out because size - 1 would wrap to SIZE_MAX.
            EXPECT_FALSE(deflate_decompress(packed, size - 1).has_value()) << size;
        }
    }
}

TEST(Deflate, BombIsRefused) {
    // 8 MB of zeros pack into a few kilobytes.
    const Bytes bomb = deflate_compress(Bytes(8u << 20, 0));
    ASSERT_LT(bomb.size(), 16u * 1024);
    EXPECT_FALSE(deflate_decompress(bomb, 1u << 20).has_value());
    EXPECT_TRUE(deflate_decompress(bomb, 8u << 20).has_value());

    // Beyond the hard cap nothing inflates, whatever the caller allows.
    const Bytes huge = deflate_compress(Bytes(MAX_INFLATED_SIZE + 1, 0));
    // SIZE_MAX rules out the caller's limit as the reason for the refusal.
    EXPECT_FALSE(deflate_decompress(huge, SIZE_MAX).has_value());
}

TEST(Deflate, CorruptStreamsAreRefused) {
    const Bytes good = deflate_compress(sample(5000));
    Bytes truncated(good.begin(), good.end() - 5);
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes bad_checksum = good;
    bad_checksum.back() ^= 1;
    for (const Bytes& bad : {Bytes{}, Bytes{1, 2, 3, 4}, truncated, flipped, trailing, bad_checksum}) {
        // The limit leaves ample room for the 5000 original bytes.
        EXPECT_FALSE(deflate_decompress(bad, 1u << 20).has_value()) << bad.size();
    }
}
