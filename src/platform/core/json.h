#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace plat {

// JSON text of a value, indented with one tab per level, object keys in sorted order. JSON has no
// vectors, colours or byte arrays: those become arrays of numbers. Non-string dictionary keys are written
// as their text (an int key 3 as "3"); NaN and infinities become null; invalid UTF-8 is replaced.
std::string to_json(const Value& value);

// The value of a JSON text: integers as ints, other numbers as floats, objects as dictionaries with
// string keys. None when the text is malformed, longer than max_bytes or nested deeper than max_depth.
std::optional<Value> parse_json(std::string_view text, int max_depth = 64, size_t max_bytes = 8 << 20);

// The deepest nesting of brackets outside strings, found without building anything: a text nested too
// deep for a recursive parser's stack is refused before one sees it.
int json_nesting_depth(std::string_view text);

} // namespace plat
