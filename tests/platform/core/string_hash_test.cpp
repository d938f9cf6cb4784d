/*
 * Pins the exact 32-bit results of string_hash, so that any change to the algorithm shows up as a
 * failed comparison.
 */
#include "platform/core/string_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringHash, GoldenValues) {
    struct Case {
        // A std::string keeps its length, so the case with an embedded zero byte is hashed over
        // three bytes.
        std::string text;
        uint32_t want;
    };
    const Case cases[] = {
        {"", 0x811c9dc5u},
        {"a", 0xe40c292cu},
        {"foobar", 0xbf9cf968u},
        {"meadow", 0x443d6780u},
        {"Drachenei", 0x58d923bcu},
        {"Grüße", 0xb8226e38u}, // UTF-8 bytes
        {std::string("a\0b", 3), 0x10f3abd2u},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::string_hash(c.text), c.want) << c.text;
}

TEST(StringHash, BytesAboveAsciiAreUnsigned) {
    // A signed char would sign-extend 0xff and change the hash.
    EXPECT_EQ(plat::string_hash("\xff"), (0x811c9dc5u ^ 0xffu) * 16777619u);
}

} // namespace
