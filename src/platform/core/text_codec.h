#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace plat {

// One-line literal form of a value, as the options file stores it:
//   null  true  false  42  -7  1.0  2.5e-07  "text with \"escapes\"\n"
//   Vec2(1, 2)  Vec3(1, 2, 3)  Color(1, 0.5, 0, 1)  Bytes("00ff")
//   [1, "a"]  {"key": 1, 2: [3]}
// Floats carry a decimal point or an exponent so they read back as floats; every finite number reads
// back to the same bits whatever the process locale. NaN and infinities are written as nan/inf but not
// read back.
std::string to_text(const Value& value);

// The value of a literal (surrounding blanks allowed), or none when the text is malformed, nests deeper
// than max_depth, is longer than max_bytes, or holds a non-finite number or a repeated dictionary key.
std::optional<Value> parse_text(std::string_view text, int max_depth = 64, size_t max_bytes = 1 << 20);

} // namespace plat
