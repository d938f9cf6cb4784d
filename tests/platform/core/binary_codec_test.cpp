/*
 * Checks the binary codec by encoding Values, decoding the bytes and comparing, and by feeding the
 * decoder handmade bytes that it must refuse. Decoding yields an empty optional on failure, so
 * refusals are tested as false and successes are asserted before being dereferenced. same_bits
 * does the strict comparison and rich_value supplies one nested sample, used both for the round
 * trip and for the truncation test. Limits come in through DecodeLimits, whose defaults apply when
 * none is passed.
 */
#include "platform/core/binary_codec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

using namespace plat;

namespace {

// Equality that also holds for NaN and tells -0 from 0, so a round trip is checked bit for bit.
bool same_bits(const Value& a, const Value& b) {
    // The type check comes first because the accessors below read b as the type found in a.
    if (a.type() != b.type()) return false;
    if (a.type() == Value::Type::FLOAT)
        return std::bit_cast<uint64_t>(a.as_float()) == std::bit_cast<uint64_t>(b.as_float());
    if (a.type() == Value::Type::ARRAY) {
        const Array &x = a.as_array(), &y = b.as_array();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!same_bits(x[i], y[i])) return false;
        return true;
    }
    // Dicts, vectors and colours end here, so the bit-for-bit comparison reaches into nested
    // arrays but not into a Dict.
    return a == b;
}

// Mixes string, integer and vector keys with empty containers, null and booleans inside a nested
// Dict, so one value exercises the recursion as well as the leaf types.
Value rich_value() {
    Dict d;
    d["name"] = "Jörg ★";
    d[7] = Array{1, 2.5, Vec3(1, -2, 3)};
    d[Vec2(1, 2)] = Color{0.1f, 0.2f, 0.3f, 1.0f};
    d["bytes"] = Bytes{0, 255, 7};
    d["nested"] = Dict{{"x", Array{Array{}, Dict{}, nullptr, true, false}}};
    return Array{int64_t(-1), std::numeric_limits<int64_t>::max(), 0.1, "", d};
}

} // namespace

TEST(BinaryCodec, RoundTripsEveryTypeExactly) {
    const double denormal = std::numeric_limits<double>::denorm_min();
    // Several values sit on encoding edges. 63 and -64 map to 126 and 127 in zigzag form, the last
    // that fit one varint byte. 0.5 and the largest float survive a 32-bit float, while 0.1, 1e300
    // and the denormal need all 64 bits. The string with an embedded zero fails if a length is
    // ever taken from a terminator.
    const Value cases[] = {
        Value(),
        Value(true),
        Value(false),
        Value(0),
        Value(-1),
        Value(63),
        Value(-64),
        Value(std::numeric_limits<int64_t>::min()),
        Value(std::numeric_limits<int64_t>::max()),
        Value(0.5),
        Value(0.1),
        Value(-0.0),
        Value(1e300),
        Value(denormal),
        Value(double(std::numeric_limits<float>::max())),
        Value("plain"),
        Value(std::string("with\0zero", 9)),
        Value("Grüße, 勇者"),
        Value(Vec2(1.25f, -3.0f)),
        Value(Vec3(0.1f, 0.2f, 0.3f)),
        Value(Color{1.5f, 0.0f, 0.25f, 0.5f}),
        Value(Bytes{}),
        Value(Bytes{1, 2, 3, 0, 255}),
        Value(Array{}),
        Value(Dict{}),
        rich_value(),
    };
    for (const Value& v : cases) {
        std::optional<Value> back = decode_binary(encode_binary(v));
        ASSERT_TRUE(back) << Value::type_name(v.type());
        EXPECT_TRUE(same_bits(*back, v)) << Value::type_name(v.type());
    }
}

// The encoder writes infinities and NaN regardless; the refusal belongs to the decoder and is
// lifted by allow_non_finite.
TEST(BinaryCodec, NonFiniteFloatsOnlyWhenAllowed) {
    DecodeLimits lenient;
    lenient.allow_non_finite = true;
    const Value cases[] = {
        Value(std::numeric_limits<double>::infinity()),
        Value(-std::numeric_limits<double>::infinity()),
        Value(std::numeric_limits<double>::quiet_NaN()),
        Value(std::bit_cast<double>(uint64_t(0x7ff8000000000123))), // NaN with a payload
        Value(Vec2(0, std::numeric_limits<float>::infinity())),
        Value(Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0)),
        Value(Color{0, 0, 0, std::numeric_limits<float>::infinity()}),
    };
    for (const Value& v : cases) {
        Bytes bytes = encode_binary(v);
        EXPECT_FALSE(decode_binary(bytes));
        std::optional<Value> back = decode_binary(bytes, lenient);
        ASSERT_TRUE(back);
        if (v.type() == Value::Type::FLOAT) {
            EXPECT_TRUE(same_bits(*back, v));
        } else {
            // A NaN inside a vector is unequal to itself, so vectors and colours are compared by
            // encoding them again.
            EXPECT_EQ(encode_binary(*back), bytes);
        }
    }
}

// Integers are tag 3 plus a zigzag varint: 1 becomes 2 and -1 becomes 1. 300 becomes 600, which
// splits into 0xd8 (low seven bits 0x58 plus the continuation bit) and 0x04. 0.5 fits a float
// exactly and takes tag 4 with four little-endian bytes, while 0.1 does not and takes nine bytes
// in total.
TEST(BinaryCodec, KeepsItsWireFormat) {
    // Peers decode what other builds encode; this pins the layout.
    EXPECT_EQ(encode_binary(Array{1, -1, "a", true, nullptr, 0.5}),
              (Bytes{10, 6, 3, 2, 3, 1, 6, 1, 'a', 2, 0, 4, 0x00, 0x00, 0x00, 0x3f}));
    EXPECT_EQ(encode_binary(0.1).size(), 9u);
    EXPECT_EQ(encode_binary(Dict{{300, Bytes{9}}}), (Bytes{11, 1, 3, 0xd8, 0x04, 12, 1, 9}));
}

TEST(BinaryCodec, RejectsEveryTruncationAndTrailingBytes) {
    const Bytes full = encode_binary(rich_value());
    for (size_t n = 0; n < full.size(); ++n) {
        EXPECT_FALSE(decode_binary(std::span(full.data(), n))) << "prefix of " << n << " bytes";
    }
    Bytes longer = full;
    // A zero byte is by itself a complete encoding of null, so the refusal has to come from
    // noticing input left over after the first value.
    longer.push_back(0);
    EXPECT_FALSE(decode_binary(longer));
}

TEST(BinaryCodec, RejectsMalformedInput) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Counts and lengths must be checked against the bytes that remain before being relied on: the
    // array claims 4294967295 elements with one byte left, and the dict claims three pairs, at
    // least six bytes, with four left. In the overlong varint nine bytes already carry 63 bits, so
    // the tenth may add just one more, and 0x02 would be bit 64.
    const Case cases[] = {
        {"unknown tag", {13}},
        {"high tag", {0xff}},
        {"varint longer than 64 bits", {3, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02}},
        {"unterminated varint", {3, 0x80, 0x80}},
        {"string longer than the input", {6, 5, 'a', 'b'}},
        {"invalid UTF-8", {6, 2, 0xc3, 0x28}},
        {"UTF-8 surrogate", {6, 3, 0xed, 0xa0, 0x80}},
        {"overlong UTF-8", {6, 2, 0xc0, 0xaf}},
        {"array count beyond the input", {10, 0xff, 0xff, 0xff, 0xff, 0x0f, 0}},
        {"dict count beyond the input", {11, 3, 0, 0, 0, 0}},
        {"duplicate dict key", {11, 2, 6, 1, 'k', 0, 6, 1, 'k', 1}},
        {"dict missing its last value", {11, 1, 0}},
        {"truncated vector", {8, 0, 0, 128, 63, 0, 0}},
        {"NaN float", {5, 0, 0, 0, 0, 0, 0, 0xf8, 0x7f}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(decode_binary(c.bytes)) << c.what;
    }
}

TEST(BinaryCodec, EnforcesItsLimits) {
    DecodeLimits limits;
    limits.max_depth = 4;
    limits.max_elements = 10;
    limits.max_string_length = 8;
    limits.max_bytes = 64;

    // nested(1) is a single empty array, so depth counts the arrays themselves. nested(4) just
    // fits max_depth, and wrapping it in a Dict adds a fifth level.
    auto nested = [](int depth) {
        Value v = Array{};
        for (int i = 1; i < depth; ++i) v = Array{v};
        return v;
    };
    EXPECT_TRUE(decode_binary(encode_binary(nested(4)), limits));
    EXPECT_FALSE(decode_binary(encode_binary(nested(5)), limits));
    EXPECT_FALSE(decode_binary(encode_binary(Dict{{"a", nested(4)}}), limits));

    // Nine children pass and ten fail under a limit of 10, which fits a total that includes the
    // enclosing array. In a Dict, keys and values both count, so five pairs are already ten.
    EXPECT_TRUE(decode_binary(encode_binary(Array{1, 2, 3, 4, 5, 6, 7, 8, 9}), limits));
    EXPECT_FALSE(decode_binary(encode_binary(Array{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), limits));
    // Nested elements count against the same total.
    EXPECT_FALSE(decode_binary(encode_binary(Array{Array{1, 2, 3}, Array{4, 5, 6}, Array{7, 8}}), limits));
    EXPECT_FALSE(decode_binary(encode_binary(Dict{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}), limits));

    EXPECT_TRUE(decode_binary(encode_binary("12345678"), limits));
    EXPECT_FALSE(decode_binary(encode_binary("123456789"), limits));
    EXPECT_FALSE(decode_binary(encode_binary(Bytes(9, 1)), limits));

    EXPECT_FALSE(decode_binary(Bytes(65, 0), limits)); // oversized before anything is read

    // A deep chain far past the default depth fails cleanly instead of exhausting the stack.
    Bytes deep(100000, 10);
    // Each pair of bytes 10, 1 is an array holding one element, which gives 50,000 nested arrays.
    for (size_t i = 1; i < deep.size(); i += 2) deep[i] = 1;
    EXPECT_FALSE(decode_binary(deep));
}
