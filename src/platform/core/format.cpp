/*
 * Builds text from a template and a list of values in one pass from left to right. Each percent
 * sign fills a Field with flags, width, precision and letter; the letter then picks a formatter,
 * which turns one argument into text and hands it to the shared padding. Arguments are consumed in
 * order, and a wrong count or type leaves a visible mark in the output instead of an error.
 * Nothing is kept between calls.
 */
#include "platform/core/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/core/text_codec.h"

namespace plat {

namespace {

// Limits the padding a template can demand and also sizes the buffer in format_float, so the two
// must change together.
constexpr int MAX_WIDTH = 256;

// One conversion of a format text: its flags, width, precision and letter.
struct Field {
    bool left = false, plus = false, space = false, zero = false;
    int width = 0;
    // -1 means that no precision was written, which differs from 0: %f prints six decimals, %.0f
    // none.
    int precision = -1;
    char conv = 0;
};

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as
// é counts once.
size_t code_points(std::string_view s) {
    return size_t(std::count_if(s.begin(), s.end(),
                                [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first n code points of s.
std::string_view first_code_points(std::string_view s, size_t n) {
    size_t i = 0;
    for (size_t seen = 0; i < s.size(); ++i) {
        // Stops at the lead byte after the nth code point, so no character is cut in half. For
        // "éa" and n = 1 it passes bytes 0 and 1 and stops at 2.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == n) break;
    }
    return s.substr(0, i);
}

void pad(std::string& out, std::string_view body, const Field& field) {
    size_t len = code_points(body);
    // The comparison comes first because the unsigned subtraction would wrap for a body wider than
    // the field.
    size_t fill = field.width > 0 && size_t(field.width) > len ? size_t(field.width) - len : 0;
    if (!field.left) out.append(fill, ' ');
    out += body;
    if (field.left) out.append(fill, ' ');
}

// A sign and digits, zero-filled to the width when asked.
void pad_number(std::string& out, std::string_view sign, std::string_view digits, const Field& field,
                bool finite) {
    // Zeros go between sign and digits: -5 under %04d gives "-005". Left alignment overrides them,
    // and inf and nan are padded with spaces.
    if (field.zero && !field.left && finite) {
        size_t len = sign.size() + digits.size();
        out += sign;
        if (size_t(field.width) > len) out.append(size_t(field.width) - len, '0');
        out += digits;
        return;
    }
    std::string body(sign);
    body += digits;
    pad(out, body, field);
}

std::string_view sign_of(bool negative, const Field& field) {
    if (negative) return "-";
    if (field.plus) return "+";
    if (field.space) return " ";
    return "";
}

void format_int(std::string& out, const Value& v, const Field& field) {
    int64_t i;
    if (v.type() == Value::Type::INT) {
        i = v.as_int();
    } else if (v.type() == Value::Type::FLOAT && std::isfinite(v.as_float()) &&
               std::fabs(v.as_float()) < 9223372036854775808.0) {
        // The range test above has to come first, since converting a double that int64 cannot hold
        // is undefined.
        i = static_cast<int64_t>(v.as_float());
    } else {
        out += "<not a number: " + to_text(v) + ">";
        return;
    }
    char buf[32];
    bool hex = field.conv == 'x' || field.conv == 'X';
    // Hex shows the raw two's complement bits without a sign, so -1 under %x is sixteen f's.
    bool negative = !hex && i < 0;
    // The magnitude as unsigned, so that the smallest int64 has one too.
    uint64_t mag = hex ? static_cast<uint64_t>(i) : (negative ? ~static_cast<uint64_t>(i) + 1 : uint64_t(i));
    auto res = std::to_chars(buf, buf + sizeof(buf), mag, hex ? 16 : 10);
    std::string digits(buf, res.ptr);
    if (field.conv == 'X') std::transform(digits.begin(), digits.end(), digits.begin(), ::toupper);
    // For integers the precision is a least number of digits: 7 under %.3d gives "007".
    if (field.precision >= 0 && digits.size() < size_t(field.precision))
        digits.insert(0, size_t(field.precision) - digits.size(), '0');
    Field s = field;
    // As in printf, a precision cancels the zero flag, so 7 under %05.3d is two spaces and "007".
    if (field.precision >= 0) s.zero = false;
    pad_number(out, hex ? "" : sign_of(negative, field), digits, s, true);
}

void format_float(std::string& out, const Value& v, const Field& field) {
    if (!v.is_number()) {
        out += "<not a number: " + to_text(v) + ">";
        return;
    }
    double d = v.as_float();
    int precision = field.precision >= 0 ? field.precision : 6;
    bool negative = std::signbit(d);
    std::string digits;
    if (std::isnan(d)) {
        digits = "nan";
    } else if (std::isinf(d)) {
        digits = "inf";
    } else {
        // Room for the 309 whole digits of the largest double and the largest precision.
        char buf[320 + MAX_WIDTH];
        // Converts the magnitude only; the sign is added later so that pad_number can put zeros
        // behind it.
        auto res = std::to_chars(buf, buf + sizeof(buf), std::fabs(d), std::chars_format::fixed, precision);
        if (res.ec != std::errc()) {
            out += "<not a number: " + to_text(v) + ">";
            return;
        }
        digits.assign(buf, res.ptr);
    }
    // A negative number that rounds to zero keeps its sign, as printf does.
    pad_number(out, sign_of(negative && !std::isnan(d), field), digits, field, std::isfinite(d));
}

void format_string(std::string& out, const Value& v, const Field& field) {
    std::string text = v.type() == Value::Type::STRING ? v.as_string() : to_text(v);
    std::string_view body = text;
    // Cuts before padding, so the width applies to the shortened text: "abcd" under %5.2s is three
    // spaces and "ab".
    if (field.precision >= 0) body = first_code_points(body, size_t(field.precision));
    pad(out, body, field);
}

// Reads digits into n, capped; returns the position after them.
size_t read_number(std::string_view fmt, size_t i, int& n) {
    n = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        // Capping at each digit keeps n from overflowing however long the number is, while all its
        // digits are still consumed: 9999 runs through 9, 99, 256, 256.
        n = std::min(n * 10 + (fmt[i] - '0'), MAX_WIDTH);
        ++i;
    }
    return i;
}

} // namespace

std::string format(std::string_view fmt, const Array& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t next_arg = 0;
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        size_t start = i++;
        Field field;
        // Flags may come in any order and repeat. A 0 counts as a flag only before the width
        // starts: %08d is zero-filled to 8, while %10d has a plain width of 10.
        for (; i < fmt.size(); ++i) {
            char f = fmt[i];
            if (f == '-')
                field.left = true;
            else if (f == '+')
                field.plus = true;
            else if (f == ' ')
                field.space = true;
            else if (f == '0')
                field.zero = true;
            else
                break;
        }
        i = read_number(fmt, i, field.width);
        if (i < fmt.size() && fmt[i] == '.') i = read_number(fmt, i + 1, field.precision);
        if (i >= fmt.size()) {
            out += fmt.substr(start); // a lone % at the end stays as written
            break;
        }
        field.conv = fmt[i++];
        if (field.conv == '%') {
            out += '%';
            continue;
        }
        if (std::string_view("sdifxX").find(field.conv) == std::string_view::npos) {
            // No argument is used up, so later placeholders stay aligned: "%q %d" with 5 gives "%q
            // 5".
            out += fmt.substr(start, i - start); // not a placeholder: shown as written
            continue;
        }
        if (next_arg >= args.size()) {
            out += "<missing>";
            continue;
        }
        const Value& arg = args[next_arg++];
        if (field.conv == 's')
            format_string(out, arg, field);
        else if (field.conv == 'f')
            format_float(out, arg, field);
        else
            format_int(out, arg, field);
    }
    // "%d" with the arguments 1 and 2 ends as "1 <extra: 2>".
    if (next_arg < args.size()) {
        out += " <extra:";
        for (; next_arg < args.size(); ++next_arg) {
            const Value& a = args[next_arg];
            out += ' ';
            out += a.type() == Value::Type::STRING ? a.as_string() : to_text(a);
        }
        out += '>';
    }
    return out;
}

} // namespace plat
