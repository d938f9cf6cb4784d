#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/value.h"

namespace plat {

// Bounds on what decode_binary accepts from an untrusted sender.
struct DecodeLimits {
    size_t max_bytes = 1 << 20;         // whole input
    int max_depth = 32;                 // nested arrays and dictionaries
    size_t max_elements = 1 << 16;      // values in all, counting nested ones and dictionary keys
    size_t max_string_length = 1 << 16; // bytes of one string or byte array
    bool allow_non_finite = false;      // NaN and infinities in floats, vectors and colours
};

// Our compact wire form: one tag byte per value; whole numbers as zigzag varints; floats as 4 bytes when
// that is exact, else 8; vectors and colours as 4-byte floats; lengths and counts as varints.
Bytes encode_binary(const Value& value);
void encode_binary(const Value& value, Bytes& out);

// The value, or none when the input is malformed, exceeds a limit or has bytes left over.
std::optional<Value> decode_binary(std::span<const uint8_t> data, const DecodeLimits& limits = {});

} // namespace plat
