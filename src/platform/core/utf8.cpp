/*
 * Converts between UTF-8 bytes and code points, and counts, cuts and filters text by character.
 * Everything that reads text steps through it with decode(), which moves forward at least one byte
 * even on malformed input, so the loops end and agree on what one character is.
 */
#include "platform/core/utf8.h"

namespace plat {

// The caller must pass pos < s.size(), as the first byte is read unchecked. E2 82 AC gives 0x2,
// then 0x82, then 0x20AC, and moves pos by 3.
uint32_t Utf8::decode(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t b0 = byte(pos);
    int extra = 0;
    uint32_t cp = 0, min = 0;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + extra >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        uint8_t b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the Unicode range. Only the lead byte is
    // skipped, so C0 80 yields two U+FFFD, one for each byte.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

void Utf8::append(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

size_t Utf8::length(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) decode(s, pos);
    return n;
}

size_t Utf8::offset_of(std::string_view s, size_t char_index) {
    size_t pos = 0;
    for (size_t i = 0; i < char_index && pos < s.size(); ++i) decode(s, pos);
    return pos;
}

// An offset inside a character counts that character too: offset 1 in a two-byte character gives
// 1.
size_t Utf8::index_of(std::string_view s, size_t byte_offset) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size() && pos < byte_offset; ++n) decode(s, pos);
    return n;
}

std::string_view Utf8::truncate(std::string_view s, size_t max_chars) {
    return s.substr(0, offset_of(s, max_chars));
}

std::string Utf8::printable(std::string_view text, size_t max_chars) {
    std::string out;
    size_t chars = 0;
    for (size_t pos = 0; pos < text.size() && chars < max_chars;) {
        const uint32_t cp = decode(text, pos);
        // Dropped controls don't use up max_chars.
        if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) continue;
        append(out, cp);
        ++chars;
    }
    return out;
}

} // namespace plat
