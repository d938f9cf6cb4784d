/*
 * Writes a value as literal text and reads such text back. to_text walks the value recursively and
 * appends to one string. parse_text checks the size, then hands the text to a recursive-descent
 * parser whose methods share one cursor that only moves forward. A parse failure travels up as an
 * empty optional, so the caller never sees a partial value. Numbers go through to_chars and
 * from_chars, which ignore the locale.
 */
#include "platform/core/text_codec.h"

#include "platform/core/utf8.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace plat {

namespace {

// Prints the shortest digits that read back to the same F, so the float 0.1f gives 0.1 and not the
// longer digits of its double. With mark_float, 1.0 becomes "1.0" because a bare "1" would be
// parsed as an integer; 1e+20 already holds an "e" and gets no suffix.
template <typename F> void append_float(std::string& out, F f, bool mark_float) {
    if (std::isnan(f)) {
        out += "nan";
        return;
    }
    if (std::isinf(f)) {
        out += f < 0 ? "-inf" : "inf";
        return;
    }
    // The longest shortest-form double takes 24 characters, so the conversion cannot run out of
    // room and res.ec is not tested.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), f);
    std::string_view s(buf, res.ptr - buf);
    out += s;
    if (mark_float && s.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// Quotes the text and escapes what would end or break the one-line literal. Bytes from 0x80 up are
// copied unchanged, which keeps UTF-8 sequences whole.
void append_string(std::string& out, std::string_view s) {
    out += '"';
    for (char ch : s) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass the c < 0x20 test
        // below, so the comparison needs the unsigned value.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof(buf), "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Components need no ".0" because the parser reads them as floats whatever their spelling, so
// Vec2(1, 2) comes back unchanged.
template <typename V> void append_floats(std::string& out, const char* name, const V& v, int n) {
    out += name;
    out += '(';
    for (int i = 0; i < n; ++i) {
        if (i) out += ", ";
        append_float(out, v[i], false);
    }
    out += ')';
}

void append_value(std::string& out, const Value& v) {
    switch (v.type()) {
    case Value::Type::NIL:
        out += "null";
        break;
    case Value::Type::BOOL:
        out += v.as_bool() ? "true" : "false";
        break;
    case Value::Type::INT:
        out += std::to_string(v.as_int());
        break;
    case Value::Type::FLOAT:
        append_float(out, v.as_float(), true);
        break;
    case Value::Type::STRING:
        append_string(out, v.as_string());
        break;
    case Value::Type::VEC2:
        append_floats(out, "Vec2", v.as_vec2(), 2);
        break;
    case Value::Type::VEC3:
        append_floats(out, "Vec3", v.as_vec3(), 3);
        break;
    case Value::Type::COLOR: {
        Color c = v.as_color();
        float f[4] = {c.r, c.g, c.b, c.a};
        append_floats(out, "Color", f, 4);
        break;
    }
    case Value::Type::BYTES: {
        static const char HEX[] = "0123456789abcdef";
        out += "Bytes(\"";
        // High half first: 0xAF is written as "af", the order in which parse_value joins the
        // digits again.
        for (uint8_t b : v.as_bytes()) {
            out += HEX[b >> 4];
            out += HEX[b & 15];
        }
        out += "\")";
        break;
    }
    case Value::Type::ARRAY: {
        out += '[';
        bool first = true;
        for (const Value& e : v.as_array()) {
            if (!first) out += ", ";
            first = false;
            append_value(out, e);
        }
        out += ']';
        break;
    }
    case Value::Type::DICT: {
        out += '{';
        bool first = true;
        // Keys go through append_value like the elements, so a string key is quoted and an integer
        // key is not.
        for (const auto& [k, e] : v.as_dict()) {
            if (!first) out += ", ";
            first = false;
            append_value(out, k);
            out += ": ";
            append_value(out, e);
        }
        out += '}';
        break;
    }
    }
}

// The digit's value, or -1 for any other character; callers must test for a negative result before
// using it.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Holds a view of the text, which must outlive the parser. The cursor is never rewound, so one
// object serves one parse_all call, and a method that fails may leave it in the middle of a token.
class Parser {
public:
    Parser(std::string_view text, int max_depth) : _text(text), _max_depth(max_depth) {}

    std::optional<Value> parse_all() {
        std::optional<Value> v = parse_value(0);
        skip_blanks();
        // Anything but blanks after the value refuses the whole text: "1 2" fails although "1" was
        // read.
        if (!v || _pos != _text.size()) return std::nullopt;
        return v;
    }

private:
    void skip_blanks() {
        while (_pos < _text.size() &&
               (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }

    // Skips blanks, then consumes c if it comes next. On false the blanks stay consumed but the
    // character that did not match does not.
    bool eat(char c) {
        skip_blanks();
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }

    // Needed ahead of parse_string, which steps over its opening quote without looking at it.
    bool peek_is(char c) {
        skip_blanks();
        return _pos < _text.size() && _text[_pos] == c;
    }

    // Returns an empty view when the cursor is on punctuation; parse_value then matches no keyword
    // and fails, which is how a stray ")" or "]" is refused.
    std::string_view word() {
        size_t start = _pos;
        while (_pos < _text.size() &&
               (std::isalnum(static_cast<unsigned char>(_text[_pos])) || _text[_pos] == '_'))
            ++_pos;
        return _text.substr(start, _pos - start);
    }

    // The first character decides the branch, and letters are read as a keyword. depth counts the
    // enclosing containers and only arrays and dictionaries test it: with a limit of 1, [1] parses
    // and [[1]] does not.
    std::optional<Value> parse_value(int depth) {
        skip_blanks();
        if (_pos >= _text.size()) return std::nullopt;
        char c = _text[_pos];
        if (c == '"') {
            std::optional<std::string> s = parse_string();
            if (!s) return std::nullopt;
            return Value(std::move(*s));
        }
        if (c == '[') return parse_array(depth);
        if (c == '{') return parse_dict(depth);
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) return parse_number();
        std::string_view w = word();
        if (w == "null") return Value();
        if (w == "true") return Value(true);
        if (w == "false") return Value(false);
        if (w == "Vec2" || w == "Vec3" || w == "Color") {
            float f[4];
            int n = w == "Vec2" ? 2 : (w == "Vec3" ? 3 : 4);
            if (!eat('(')) return std::nullopt;
            for (int i = 0; i < n; ++i) {
                // A comma is required between components and none may follow the last, so "Vec2(1,
                // 2,)" fails at the closing parenthesis.
                if (i && !eat(',')) return std::nullopt;
                if (!parse_float32(f[i])) return std::nullopt;
            }
            if (!eat(')')) return std::nullopt;
            if (n == 2) return Value(Vec2(f[0], f[1]));
            if (n == 3) return Value(Vec3(f[0], f[1], f[2]));
            return Value(Color{f[0], f[1], f[2], f[3]});
        }
        if (w == "Bytes") {
            if (!eat('(') || !peek_is('"')) return std::nullopt;
            std::optional<std::string> hex = parse_string();
            // Each byte takes two digits, so an odd count is refused. An empty string gives an
            // empty Bytes value.
            if (!hex || hex->size() % 2 || !eat(')')) return std::nullopt;
            Bytes b;
            for (size_t i = 0; i < hex->size(); i += 2) {
                int hi = hex_digit((*hex)[i]), lo = hex_digit((*hex)[i + 1]);
                if (hi < 0 || lo < 0) return std::nullopt;
                b.push_back(uint8_t(hi * 16 + lo));
            }
            return Value(std::move(b));
        }
        return std::nullopt;
    }

    // The extent of a number token: sign, digits, fraction, exponent.
    std::string_view number_token(bool& is_float) {
        size_t start = _pos;
        is_float = false;
        if (_pos < _text.size() && (_text[_pos] == '-' || _text[_pos] == '+')) ++_pos;
        // The scan is loose on purpose of simplicity: "1.2.3" is taken whole and refused later,
        // when from_chars stops before its end. A leading sign is already consumed, so a sign met
        // here has a character of the token before it.
        while (_pos < _text.size()) {
            char c = _text[_pos];
            if (c >= '0' && c <= '9') {
                ++_pos;
            } else if (c == '.' || c == 'e' || c == 'E') {
                is_float = true;
                ++_pos;
            } else if ((c == '-' || c == '+') && (_text[_pos - 1] == 'e' || _text[_pos - 1] == 'E')) {
                ++_pos;
            } else {
                break;
            }
        }
        std::string_view tok = _text.substr(start, _pos - start);
        // from_chars does not accept a leading plus. A lone "+" becomes an empty token, which the
        // callers refuse.
        if (!tok.empty() && tok[0] == '+') tok.remove_prefix(1);
        return tok;
    }

    std::optional<Value> parse_number() {
        bool is_float;
        std::string_view tok = number_token(is_float);
        if (tok.empty()) return std::nullopt;
        const char* end = tok.data() + tok.size();
        // An integer outside the int64 range is refused, not turned into a float:
        // 9223372036854775808 fails, while the same digits with ".0" are read as a double.
        if (!is_float) {
            int64_t i;
            auto res = std::from_chars(tok.data(), end, i);
            if (res.ec != std::errc() || res.ptr != end) return std::nullopt;
            return Value(i);
        }
        double d;
        auto res = std::from_chars(tok.data(), end, d);
        if (res.ec != std::errc() || res.ptr != end || !std::isfinite(d)) return std::nullopt;
        return Value(d);
    }

    // Converts straight to float, so the value is rounded once and not again on the way down from
    // double. Integer spellings are accepted, hence is_float is ignored.
    bool parse_float32(float& f) {
        skip_blanks();
        bool is_float;
        std::string_view tok = number_token(is_float);
        if (tok.empty()) return false;
        const char* end = tok.data() + tok.size();
        auto res = std::from_chars(tok.data(), end, f);
        return res.ec == std::errc() && res.ptr == end && std::isfinite(f);
    }

    // The cursor must be on the opening quote. Returns the unescaped text with the cursor after
    // the closing quote, or none if the text ends first.
    std::optional<std::string> parse_string() {
        ++_pos; // opening quote
        std::string out;
        while (true) {
            if (_pos >= _text.size()) return std::nullopt;
            char c = _text[_pos++];
            if (c == '"') break;
            // A raw line break is refused since a literal stays on one line; the escaped forms are
            // handled below.
            if (c == '\n' || c == '\r') return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (_pos >= _text.size()) return std::nullopt;
            char e = _text[_pos++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                uint32_t cp;
                if (!parse_hex4(cp)) return std::nullopt;
                // A low surrogate cannot come first, and a high one must be followed at once by an
                // escaped low one, since neither half is a character alone.
                if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t lo;
                    if (_pos + 2 > _text.size() || _text[_pos] != '\\' || _text[_pos + 1] != 'u')
                        return std::nullopt;
                    _pos += 2;
                    if (!parse_hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return std::nullopt;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                Utf8::append(out, cp);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        // Raw bytes were copied without a check, so the finished string is tested as a whole.
        if (!is_valid_utf8(out)) return std::nullopt;
        return out;
    }

    // Reads exactly four digits into cp. On a bad digit both cp and the cursor are left part way,
    // which is fine because the whole parse is then abandoned.
    bool parse_hex4(uint32_t& cp) {
        if (_pos + 4 > _text.size()) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            int d = hex_digit(_text[_pos++]);
            if (d < 0) return false;
            cp = cp * 16 + d;
        }
        return true;
    }

    std::optional<Value> parse_array(int depth) {
        // Tested before any recursion, so max_depth also bounds how deep the call stack grows.
        if (depth >= _max_depth) return std::nullopt;
        ++_pos;
        Array a;
        if (eat(']')) return Value(std::move(a));
        while (true) {
            // After a comma an element must follow: in "[1,]" parse_value meets the bracket and
            // fails.
            std::optional<Value> v = parse_value(depth + 1);
            if (!v) return std::nullopt;
            a.push_back(std::move(*v));
            if (eat(']')) return Value(std::move(a));
            if (!eat(',')) return std::nullopt;
        }
    }

    // Pairs are gathered in text order and handed to Dict::from_entries in one go. There is no key
    // check here; a refusal by from_entries fails the whole text.
    std::optional<Value> parse_dict(int depth) {
        if (depth >= _max_depth) return std::nullopt;
        ++_pos;
        std::vector<Dict::Entry> entries;
        if (!eat('}')) {
            while (true) {
                std::optional<Value> k = parse_value(depth + 1);
                if (!k || !eat(':')) return std::nullopt;
                std::optional<Value> v = parse_value(depth + 1);
                if (!v) return std::nullopt;
                entries.emplace_back(std::move(*k), std::move(*v));
                if (eat('}')) break;
                if (!eat(',')) return std::nullopt;
            }
        }
        std::optional<Dict> d = Dict::from_entries(std::move(entries));
        if (!d) return std::nullopt;
        return Value(std::move(*d));
    }

    std::string_view _text;
    int _max_depth;
    size_t _pos = 0;
};

} // namespace

std::string to_text(const Value& value) {
    std::string out;
    append_value(out, value);
    return out;
}

std::optional<Value> parse_text(std::string_view text, int max_depth, size_t max_bytes) {
    // Exactly max_bytes is still accepted; a longer text is refused before any of it is read.
    if (text.size() > max_bytes) return std::nullopt;
    return Parser(text, max_depth).parse_all();
}

} // namespace plat
