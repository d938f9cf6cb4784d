#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// UTF-8 text counted in characters (code points). Malformed bytes count as one character each and decode
// as U+FFFD.
struct Utf8 {
    // Decodes the character at `pos` and moves `pos` past it.
    static uint32_t decode(std::string_view text, size_t& pos);
    static void append(std::string& out, uint32_t codepoint);
    static size_t length(std::string_view text);
    // The byte offset of the character with that index (the end for an index at or past the end).
    static size_t offset_of(std::string_view text, size_t char_index);
    // The character index at a byte offset.
    static size_t index_of(std::string_view text, size_t byte_offset);
    // The first `max_chars` characters.
    static std::string_view truncate(std::string_view text, size_t max_chars);
    // Received text as it may be shown: C0 and C1 controls and DEL removed (line breaks, escapes and the
    // like), then the first `max_chars` characters.
    static std::string printable(std::string_view text, size_t max_chars);
};

} // namespace plat
