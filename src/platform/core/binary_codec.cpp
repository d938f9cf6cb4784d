/*
 * Writes a Value as a tagged byte string and reads it back. encode_binary() recurses through
 * arrays and dictionaries, appending to one buffer; decode_binary() lets a Reader consume the
 * input from front to back with the matching recursion. The Reader checks sizes, counts and depth
 * against both the bytes left and the DecodeLimits before it acts on them. The first failure
 * unwinds the whole decode, so no partial value comes out. Each tag's layout is spelled out on
 * both sides, and the two must change together.
 */
#include "platform/core/binary_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// These values are the bytes on the wire, numbered by position from 0. Inserting or reordering
// entries changes the meaning of data already encoded; a new tag belongs at the end.
enum Tag : uint8_t {
    TAG_NIL,
    TAG_FALSE,
    TAG_TRUE,
    TAG_INT,
    TAG_FLOAT32,
    TAG_FLOAT64,
    TAG_STRING,
    TAG_VEC2,
    TAG_VEC3,
    TAG_COLOR,
    TAG_ARRAY,
    TAG_DICT,
    TAG_BYTES,
};

// Containers grow past this only as their elements actually arrive, so nested counts cannot add up to
// large reservations that the input never fills.
constexpr uint64_t RESERVE_CAP = 256;

// Writes seven bits per byte, lowest first, with the high bit set on all but the last byte. 300
// becomes 0xAC 0x02: its low seven bits are 0x2C, plus 0x80, and then 300 >> 7 = 2.
void put_varint(Bytes& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(uint8_t(v) | 0x80);
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

// Shifting the bits out fixes the order as lowest byte first, whatever the host's own order is.
void put_f32(Bytes& out, float f) {
    uint32_t bits = std::bit_cast<uint32_t>(f);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(bits >> (8 * i)));
}

void put_f64(Bytes& out, double d) {
    uint64_t bits = std::bit_cast<uint64_t>(d);
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(bits >> (8 * i)));
}

// The size precedes the raw bytes, so they need no terminator or escaping and may contain zeros.
void put_blob(Bytes& out, Tag tag, const void* data, size_t size) {
    out.push_back(tag);
    put_varint(out, size);
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

// Holds a view of the input and a reference to the limits, so both must outlive the Reader. _pos
// moves forward only, and after a failure it may stand in the middle of a value.
class Reader {
public:
    Reader(std::span<const uint8_t> data, const DecodeLimits& limits) : _data(data), _limits(limits) {}

    std::optional<Value> read_value(int depth) {
        // Counted on entry, so containers, their elements and dictionary keys each use up one.
        // read_count() also relies on this check having passed.
        if (++_elements > _limits.max_elements) return std::nullopt;
        uint8_t tag;
        if (!read_byte(tag)) return std::nullopt;
        // An unknown tag matches no case and falls through to the failure at the end.
        switch (tag) {
        case TAG_NIL:
            return Value();
        case TAG_FALSE:
            return Value(false);
        case TAG_TRUE:
            return Value(true);
        case TAG_INT: {
            uint64_t z;
            if (!read_varint(z)) return std::nullopt;
            // Undoes the zigzag: the low bit is the sign, and ~(z & 1) + 1 is either 0 or all
            // ones. For z = 3, z >> 1 is 1, and flipping all its bits gives -2.
            return Value(static_cast<int64_t>((z >> 1) ^ (~(z & 1) + 1)));
        }
        case TAG_FLOAT32: {
            float f;
            if (!read_f32(f)) return std::nullopt;
            return Value(static_cast<double>(f));
        }
        case TAG_FLOAT64: {
            uint64_t bits = 0;
            // One check covers all eight reads below, which index _data directly.
            if (remaining() < 8) return std::nullopt;
            for (int i = 0; i < 8; ++i) bits |= uint64_t(_data[_pos++]) << (8 * i);
            double d = std::bit_cast<double>(bits);
            if (!finite_ok(d)) return std::nullopt;
            return Value(d);
        }
        case TAG_STRING: {
            std::string s;
            // The UTF-8 check applies to strings alone; TAG_BYTES accepts any content.
            if (!read_blob(s) || !is_valid_utf8(s)) return std::nullopt;
            return Value(std::move(s));
        }
        case TAG_BYTES: {
            Bytes b;
            if (!read_blob(b)) return std::nullopt;
            return Value(std::move(b));
        }
        case TAG_VEC2: {
            Vec2 v;
            if (!read_f32(v.x) || !read_f32(v.y)) return std::nullopt;
            return Value(v);
        }
        case TAG_VEC3: {
            Vec3 v;
            if (!read_f32(v.x) || !read_f32(v.y) || !read_f32(v.z)) return std::nullopt;
            return Value(v);
        }
        case TAG_COLOR: {
            Color c;
            if (!read_f32(c.r) || !read_f32(c.g) || !read_f32(c.b) || !read_f32(c.a)) return std::nullopt;
            return Value(c);
        }
        case TAG_ARRAY: {
            // The outermost value has depth 0, so a max_depth of 32 allows 32 containers inside
            // one another and refuses the 33rd. This also bounds the recursion of read_value().
            uint64_t count;
            // Every element takes at least one byte, so the count can never exceed what is left.
            if (depth >= _limits.max_depth || !read_count(count, 1)) return std::nullopt;
            Array a;
            a.reserve(std::min<uint64_t>(count, RESERVE_CAP));
            for (uint64_t i = 0; i < count; ++i) {
                std::optional<Value> v = read_value(depth + 1);
                if (!v) return std::nullopt;
                a.push_back(std::move(*v));
            }
            return Value(std::move(a));
        }
        case TAG_DICT: {
            uint64_t count;
            // An entry is a key and a value of at least one byte each, hence 2.
            if (depth >= _limits.max_depth || !read_count(count, 2)) return std::nullopt;
            std::vector<Dict::Entry> entries;
            entries.reserve(std::min<uint64_t>(count, RESERVE_CAP));
            for (uint64_t i = 0; i < count; ++i) {
                // Keys go through read_value() too, so they count towards the element and depth
                // limits as values do.
                std::optional<Value> k = read_value(depth + 1);
                if (!k) return std::nullopt;
                std::optional<Value> v = read_value(depth + 1);
                if (!v) return std::nullopt;
                entries.emplace_back(std::move(*k), std::move(*v));
            }
            // Dict::from_entries() can refuse the entries, and then the whole input is rejected.
            std::optional<Dict> d = Dict::from_entries(std::move(entries));
            if (!d) return std::nullopt;
            return Value(std::move(*d));
        }
        }
        return std::nullopt;
    }

    bool at_end() const { return _pos == _data.size(); }

private:
    size_t remaining() const { return _data.size() - _pos; }

    bool read_byte(uint8_t& b) {
        if (remaining() < 1) return false;
        b = _data[_pos++];
        return true;
    }

    bool read_varint(uint64_t& v) {
        v = 0;
        // Shifts run from 0 to 63 in steps of 7, so a number takes at most ten bytes.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b;
            if (!read_byte(b)) return false;
            // The tenth byte may only carry the top bit of a 64-bit number.
            if (shift == 63 && b > 1) return false;
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }

    // A count must pass here before anything is reserved for it.
    bool read_count(uint64_t& count, uint64_t min_bytes_each) {
        if (!read_varint(count)) return false;
        // Dividing what is left, rather than multiplying the count, cannot overflow. With 9 bytes
        // left and 2 per entry, at most 4 entries pass.
        if (count > remaining() / min_bytes_each) return false;
        // read_value() has already ensured _elements <= max_elements, so this cannot wrap. A
        // dictionary entry holds two values, so this is an early check and read_value() keeps the
        // exact count.
        return count <= _limits.max_elements - _elements;
    }

    template <typename Blob> bool read_blob(Blob& out) {
        uint64_t size;
        // The size is compared with the bytes left before it is used in pointer arithmetic or for
        // an allocation.
        if (!read_varint(size) || size > remaining() || size > _limits.max_string_length) return false;
        out.assign(reinterpret_cast<const typename Blob::value_type*>(_data.data() + _pos),
                   reinterpret_cast<const typename Blob::value_type*>(_data.data() + _pos + size));
        _pos += size;
        return true;
    }

    bool read_f32(float& f) {
        if (remaining() < 4) return false;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= uint32_t(_data[_pos++]) << (8 * i);
        f = std::bit_cast<float>(bits);
        return finite_ok(f);
    }

    // Floats are widened to double for this test, which keeps them finite, infinite or NaN as they
    // were.
    bool finite_ok(double d) const { return _limits.allow_non_finite || std::isfinite(d); }

    std::span<const uint8_t> _data;
    const DecodeLimits& _limits;
    size_t _pos = 0;
    size_t _elements = 0;
};

} // namespace

// Appends to out without clearing it, which is what lets the recursion build nested values in
// place. DecodeLimits play no part on this side.
void encode_binary(const Value& value, Bytes& out) {
    switch (value.type()) {
    case Value::Type::NIL:
        out.push_back(TAG_NIL);
        break;
    case Value::Type::BOOL:
        out.push_back(value.as_bool() ? TAG_TRUE : TAG_FALSE);
        break;
    case Value::Type::INT: {
        auto u = static_cast<uint64_t>(value.as_int());
        out.push_back(TAG_INT);
        // Zigzag keeps numbers near zero short whatever their sign: 0, -1, 1, -2 become 0, 1, 2,
        // 3. The shift is done on the unsigned copy, where losing the top bit is well defined.
        put_varint(out, (u << 1) ^ (value.as_int() < 0 ? ~uint64_t(0) : 0));
        break;
    }
    case Value::Type::FLOAT: {
        // With its tag, 0.5 takes 5 bytes, while 0.1 has no exact float and takes 9.
        double d = value.as_float();
        auto f = static_cast<float>(d);
        // Exact in 4 bytes when the float widens back to the same bits (NaN payloads included).
        if (std::bit_cast<uint64_t>(static_cast<double>(f)) == std::bit_cast<uint64_t>(d)) {
            out.push_back(TAG_FLOAT32);
            put_f32(out, f);
        } else {
            out.push_back(TAG_FLOAT64);
            put_f64(out, d);
        }
        break;
    }
    case Value::Type::STRING: {
        const std::string& s = value.as_string();
        put_blob(out, TAG_STRING, s.data(), s.size());
        break;
    }
    case Value::Type::BYTES: {
        const Bytes& b = value.as_bytes();
        put_blob(out, TAG_BYTES, b.data(), b.size());
        break;
    }
    case Value::Type::VEC2: {
        Vec2 v = value.as_vec2();
        out.push_back(TAG_VEC2);
        put_f32(out, v.x);
        put_f32(out, v.y);
        break;
    }
    case Value::Type::VEC3: {
        Vec3 v = value.as_vec3();
        out.push_back(TAG_VEC3);
        put_f32(out, v.x);
        put_f32(out, v.y);
        put_f32(out, v.z);
        break;
    }
    case Value::Type::COLOR: {
        Color c = value.as_color();
        out.push_back(TAG_COLOR);
        put_f32(out, c.r);
        put_f32(out, c.g);
        put_f32(out, c.b);
        put_f32(out, c.a);
        break;
    }
    case Value::Type::ARRAY: {
        const Array& a = value.as_array();
        out.push_back(TAG_ARRAY);
        // The count comes first because no end marker follows the elements.
        put_varint(out, a.size());
        for (const Value& v : a) encode_binary(v, out);
        break;
    }
    case Value::Type::DICT: {
        const Dict& d = value.as_dict();
        out.push_back(TAG_DICT);
        put_varint(out, d.size());
        // Each key stands directly before its value, the order in which the Reader takes them.
        for (const auto& [k, v] : d) {
            encode_binary(k, out);
            encode_binary(v, out);
        }
        break;
    }
    }
}

Bytes encode_binary(const Value& value) {
    Bytes out;
    encode_binary(value, out);
    return out;
}

std::optional<Value> decode_binary(std::span<const uint8_t> data, const DecodeLimits& limits) {
    // Refuses oversized input before any of it is parsed.
    if (data.size() > limits.max_bytes) return std::nullopt;
    Reader reader(data, limits);
    std::optional<Value> v = reader.read_value(0);
    // Bytes after the first complete value make the input invalid, so two encoded values in a row
    // are refused.
    if (!v || !reader.at_end()) return std::nullopt;
    return v;
}

} // namespace plat
