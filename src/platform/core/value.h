#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math/math.h"

namespace plat {

class Value;
using Array = std::vector<Value>;
using Bytes = std::vector<uint8_t>;

// A dictionary that keeps its keys in insertion order. Keys are Values; lookups are linear, which suits
// the small dictionaries the game keeps (settings, lobby, racks). Like a vector's, references to values
// are invalidated by inserting or erasing.
class Dict {
public:
    using Entry = std::pair<Value, Value>;

    Dict() = default;
    Dict(std::initializer_list<Entry> entries);

    // Builds a dictionary from entries read from outside; empty when a key occurs twice. O(n log n).
    static std::optional<Dict> from_entries(std::vector<Entry> entries);

    const Value* find(const Value& key) const;
    Value* find(const Value& key);
    // Inserts nil under a new key.
    Value& operator[](const Value& key);
    Value get(const Value& key, const Value& def) const;
    bool has(const Value& key) const { return find(key) != nullptr; }
    bool erase(const Value& key);
    void clear();

    // Defined after Value: the entry type must be complete first.
    size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    std::vector<Entry>::iterator begin();
    std::vector<Entry>::iterator end();

    // Equal when the same entries appear in the same order.
    bool operator==(const Dict& other) const;

private:
    std::vector<Entry> _entries;
};

// A dynamically typed value: what travels in snapshots and remote calls, and what the options, profile
// and lobby files hold.
class Value {
public:
    enum class Type { NIL, BOOL, INT, FLOAT, STRING, VEC2, VEC3, COLOR, ARRAY, DICT, BYTES };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : _data(v) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T v) : _data(static_cast<int64_t>(v)) {}
    Value(double v) : _data(v) {}
    Value(float v) : _data(static_cast<double>(v)) {}
    Value(const char* v) : _data(std::string(v)) {}
    Value(std::string_view v) : _data(std::string(v)) {}
    Value(std::string v) : _data(std::move(v)) {}
    Value(Vec2 v) : _data(v) {}
    Value(Vec3 v) : _data(v) {}
    Value(Color v) : _data(v) {}
    Value(Array v) : _data(std::move(v)) {}
    Value(Dict v) : _data(std::move(v)) {}
    Value(Bytes v) : _data(std::move(v)) {}

    Type type() const { return static_cast<Type>(_data.index()); }
    bool is_nil() const { return type() == Type::NIL; }
    bool is_number() const { return type() == Type::INT || type() == Type::FLOAT; }

    // Typed reads never throw: on a wrong type they return the default and set *ok to false.
    bool as_bool(bool def = false, bool* ok = nullptr) const;
    // An int, or a float that holds a whole number in range.
    int64_t as_int(int64_t def = 0, bool* ok = nullptr) const;
    // A float, or an int widened.
    double as_float(double def = 0.0, bool* ok = nullptr) const;
    const std::string& as_string(bool* ok = nullptr) const;
    Vec2 as_vec2(Vec2 def = Vec2(0.0f), bool* ok = nullptr) const;
    Vec3 as_vec3(Vec3 def = Vec3(0.0f), bool* ok = nullptr) const;
    Color as_color(Color def = {0.0f, 0.0f, 0.0f, 1.0f}, bool* ok = nullptr) const;
    const Array& as_array(bool* ok = nullptr) const;
    const Dict& as_dict(bool* ok = nullptr) const;
    const Bytes& as_bytes(bool* ok = nullptr) const;

    // In-place access to a container; null when the value holds another type.
    Array* array_ptr() { return std::get_if<Array>(&_data); }
    Dict* dict_ptr() { return std::get_if<Dict>(&_data); }

    // Same type and same contents (floats compare as numbers, so NaN never equals itself).
    bool operator==(const Value& other) const { return _data == other._data; }

    // A strict total order (type first, then contents; floats by bit pattern with -0 as 0) for sorting keys.
    static bool less(const Value& a, const Value& b);

    static const char* type_name(Type type);

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Vec2, Vec3, Color, Array, Dict, Bytes>
        _data;
};

// True when the text is well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool is_valid_utf8(std::string_view text);

inline void Dict::clear() {
    _entries.clear();
}
inline size_t Dict::size() const {
    return _entries.size();
}
inline bool Dict::empty() const {
    return _entries.empty();
}
inline std::vector<Dict::Entry>::const_iterator Dict::begin() const {
    return _entries.begin();
}
inline std::vector<Dict::Entry>::const_iterator Dict::end() const {
    return _entries.end();
}
inline std::vector<Dict::Entry>::iterator Dict::begin() {
    return _entries.begin();
}
inline std::vector<Dict::Entry>::iterator Dict::end() {
    return _entries.end();
}

} // namespace plat
