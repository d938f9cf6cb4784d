/*
 * Implements the insertion-ordered Dict and the typed reads and ordering of Value, plus a strict
 * UTF-8 check. Dict finds keys with ==, one entry after another, while from_entries() sorts with
 * Value::less to spot duplicates faster. That order comes from compare() and compare_seq(), which
 * call each other to descend into nested containers. Value::type() is the index of the variant's
 * alternative, so the Type enum and the variant's list must stay in the same order.
 */
#include "platform/core/value.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace plat {

namespace {

// Gives the getters that return a reference something to refer to on a type mismatch; being
// static, it outlives the call.
template <typename T> const T& empty_of() {
    static const T empty;
    return empty;
}

// The getters call this on success and on failure alike, so a flag reused over several reads tells
// only about the last one.
void set_ok(bool* ok, bool v) {
    if (ok) *ok = v;
}

// Maps a double to an unsigned key whose order is a total order of the doubles (-0 folded into 0).
uint64_t float_order_key(double d) {
    // -0 compares equal to 0, so this assignment replaces it with +0 and both get the same key.
    if (d == 0.0) d = 0.0;
    uint64_t bits = std::bit_cast<uint64_t>(d);
    // Negative numbers have all bits flipped, so a larger magnitude gives a smaller key; the
    // others get the top bit set, which puts them above every negative. For -2, -1 and 1 the keys
    // begin with 3FFF, 400F and BFF0. NaN gets a key as well, where a plain < would break the
    // ordering that std::sort relies on.
    return (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
}

template <typename V> int compare_floats(const V& a, const V& b, int n) {
    for (int i = 0; i < n; ++i) {
        uint64_t ka = float_order_key(a[i]), kb = float_order_key(b[i]);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    return 0;
}

int compare(const Value& a, const Value& b);

// The first difference decides, and if there is none the shorter sequence comes first: [1, 2] is
// before [1, 2, 0], but [1, 3] is after it. Dicts are compared in insertion order, key before
// value, so the same entries in another order make a different Dict.
template <typename Seq> int compare_seq(const Seq& a, const Seq& b) {
    auto ia = a.begin(), ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        if constexpr (std::is_same_v<Seq, Dict>) {
            if (int c = compare(ia->first, ib->first)) return c;
            if (int c = compare(ia->second, ib->second)) return c;
        } else if constexpr (std::is_same_v<Seq, Bytes>) {
            if (*ia != *ib) return *ia < *ib ? -1 : 1;
        } else {
            if (int c = compare(*ia, *ib)) return c;
        }
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

int compare(const Value& a, const Value& b) {
    // Types rank by their place in the enum, so int 1 and float 1.0 are different keys and every
    // int sorts before every float. Past this line both sides hold the same type, and the getters
    // below never fall back to their defaults.
    if (a.type() != b.type()) return a.type() < b.type() ? -1 : 1;
    switch (a.type()) {
    case Value::Type::NIL:
        return 0;
    case Value::Type::BOOL:
        return int(a.as_bool()) - int(b.as_bool());
    case Value::Type::INT: {
        int64_t x = a.as_int(), y = b.as_int();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    case Value::Type::FLOAT: {
        double x[1] = {a.as_float()}, y[1] = {b.as_float()};
        return compare_floats(x, y, 1);
    }
    case Value::Type::STRING: {
        int c = a.as_string().compare(b.as_string());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Value::Type::VEC2:
        return compare_floats(a.as_vec2(), b.as_vec2(), 2);
    case Value::Type::VEC3:
        return compare_floats(a.as_vec3(), b.as_vec3(), 3);
    case Value::Type::COLOR: {
        Color ca = a.as_color(), cb = b.as_color();
        float x[4] = {ca.r, ca.g, ca.b, ca.a}, y[4] = {cb.r, cb.g, cb.b, cb.a};
        return compare_floats(x, y, 4);
    }
    case Value::Type::ARRAY:
        return compare_seq(a.as_array(), b.as_array());
    case Value::Type::DICT:
        return compare_seq(a.as_dict(), b.as_dict());
    case Value::Type::BYTES:
        return compare_seq(a.as_bytes(), b.as_bytes());
    }
    return 0;
}

} // namespace

// A key given twice keeps its first position and takes the last value.
Dict::Dict(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) (*this)[e.first] = e.second;
}

std::optional<Dict> Dict::from_entries(std::vector<Entry> entries) {
    // Sorts indices instead of the entries, so the entries keep the order they were given in.
    // After sorting, equal keys are neighbours, and a neighbour that is not strictly less is a
    // duplicate.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return Value::less(entries[a].first, entries[b].first); });
    for (size_t i = 1; i < order.size(); ++i) {
        if (!Value::less(entries[order[i - 1]].first, entries[order[i]].first)) return std::nullopt;
    }
    Dict d;
    d._entries = std::move(entries);
    return d;
}

const Value* Dict::find(const Value& key) const {
    for (const Entry& e : _entries) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

Value* Dict::find(const Value& key) {
    for (Entry& e : _entries) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

// The reference lasts only until the next insertion or erasure, because adding an entry may move
// the whole vector.
Value& Dict::operator[](const Value& key) {
    if (Value* v = find(key)) return *v;
    _entries.emplace_back(key, Value());
    return _entries.back().second;
}

// Returns a copy, so a temporary passed as def need not outlive the call.
Value Dict::get(const Value& key, const Value& def) const {
    const Value* v = find(key);
    return v ? *v : def;
}

bool Dict::erase(const Value& key) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->first == key) {
            // Later entries move down and keep their order. The iterator is no longer valid after
            // this, hence the immediate return.
            _entries.erase(it);
            return true;
        }
    }
    return false;
}

bool Dict::operator==(const Dict& other) const {
    return _entries == other._entries;
}

bool Value::as_bool(bool def, bool* ok) const {
    const bool* v = std::get_if<bool>(&_data);
    set_ok(ok, v != nullptr);
    return v ? *v : def;
}

// 3.0 reads as 3, while 3.5, NaN, infinities and floats out of range give def. The range has to be
// checked before the cast, which is undefined for a double that doesn't fit.
int64_t Value::as_int(int64_t def, bool* ok) const {
    if (const int64_t* v = std::get_if<int64_t>(&_data)) {
        set_ok(ok, true);
        return *v;
    }
    if (const double* d = std::get_if<double>(&_data)) {
        // 2^63 is exactly representable; every whole double below it (and from -2^63) fits.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -9223372036854775808.0 &&
            *d < 9223372036854775808.0) {
            set_ok(ok, true);
            return static_cast<int64_t>(*d);
        }
    }
    set_ok(ok, false);
    return def;
}

double Value::as_float(double def, bool* ok) const {
    if (const double* d = std::get_if<double>(&_data)) {
        set_ok(ok, true);
        return *d;
    }
    if (const int64_t* v = std::get_if<int64_t>(&_data)) {
        set_ok(ok, true);
        // Beyond 2^53 a double can't hold every int, so the result may be rounded although ok is
        // true: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(*v);
    }
    set_ok(ok, false);
    return def;
}

const std::string& Value::as_string(bool* ok) const {
    const std::string* v = std::get_if<std::string>(&_data);
    set_ok(ok, v != nullptr);
    return v ? *v : empty_of<std::string>();
}

Vec2 Value::as_vec2(Vec2 def, bool* ok) const {
    const Vec2* v = std::get_if<Vec2>(&_data);
    set_ok(ok, v != nullptr);
    return v ? *v : def;
}

Vec3 Value::as_vec3(Vec3 def, bool* ok) const {
    const Vec3* v = std::get_if<Vec3>(&_data);
    set_ok(ok, v != nullptr);
    return v ? *v : def;
}

Color Value::as_color(Color def, bool* ok) const {
    const Color* v = std::get_if<Color>(&_data);
    set_ok(ok, v != nullptr);
    return v ? *v : def;
}

const Array& Value::as_array(bool* ok) const {
    const Array* v = std::get_if<Array>(&_data);
    set_ok(ok, v != nullptr);
    return v ? *v : empty_of<Array>();
}

const Dict& Value::as_dict(bool* ok) const {
    const Dict* v = std::get_if<Dict>(&_data);
    set_ok(ok, v != nullptr);
    return v ? *v : empty_of<Dict>();
}

const Bytes& Value::as_bytes(bool* ok) const {
    const Bytes* v = std::get_if<Bytes>(&_data);
    set_ok(ok, v != nullptr);
    return v ? *v : empty_of<Bytes>();
}

bool Value::less(const Value& a, const Value& b) {
    return compare(a, b) < 0;
}

const char* Value::type_name(Type type) {
    switch (type) {
    case Type::NIL:
        return "nil";
    case Type::BOOL:
        return "bool";
    case Type::INT:
        return "int";
    case Type::FLOAT:
        return "float";
    case Type::STRING:
        return "string";
    case Type::VEC2:
        return "Vec2";
    case Type::VEC3:
        return "Vec3";
    case Type::COLOR:
        return "Color";
    case Type::ARRAY:
        return "Array";
    case Type::DICT:
        return "Dict";
    case Type::BYTES:
        return "Bytes";
    }
    return "?";
}

// Unlike Utf8::decode, which replaces malformed bytes, this stops at the first one and refuses the
// whole text. Empty text is valid.
bool is_valid_utf8(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so that a sequence cut off at the end is
        // refused without reading past it.
        if (n - i < size_t(len)) return false;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length, indexed by len. C0 AF decodes to 0x2F,
        // below 0x80, and is refused as overlong; ED A0 80 decodes to 0xD800 and is refused as a
        // surrogate.
        static const uint32_t MIN_FOR_LEN[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < MIN_FOR_LEN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

} // namespace plat
