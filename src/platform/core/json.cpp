/*
 * Converts between values and JSON text with a library tree as the middle step: one recursive
 * function builds the tree, another reads it back. The round trip is not exact, because vectors,
 * colours and bytes return as plain arrays. Parsing first scans the raw text for its depth, and
 * that limit also bounds the recursion that turns the tree into values.
 */
#include "platform/core/json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/text_codec.h"

namespace plat {

namespace {

using Json = nlohmann::json;

Json number(double d) {
    return std::isfinite(d) ? Json(d) : Json(nullptr);
}

Json to_tree(const Value& v) {
    switch (v.type()) {
    case Value::Type::NIL:
        return nullptr;
    case Value::Type::BOOL:
        return v.as_bool();
    case Value::Type::INT:
        return v.as_int();
    case Value::Type::FLOAT:
        return number(v.as_float());
    case Value::Type::STRING:
        return v.as_string();
    case Value::Type::VEC2:
        return Json::array({number(v.as_vec2().x), number(v.as_vec2().y)});
    case Value::Type::VEC3: {
        Vec3 p = v.as_vec3();
        return Json::array({number(p.x), number(p.y), number(p.z)});
    }
    case Value::Type::COLOR: {
        Color c = v.as_color();
        return Json::array({number(c.r), number(c.g), number(c.b), number(c.a)});
    }
    case Value::Type::BYTES: {
        // An explicit array is needed because a default Json is null: empty bytes must come out as
        // [].
        Json a = Json::array();
        for (uint8_t b : v.as_bytes()) a.push_back(b);
        return a;
    }
    case Value::Type::ARRAY: {
        Json a = Json::array();
        for (const Value& e : v.as_array()) a.push_back(to_tree(e));
        return a;
    }
    case Value::Type::DICT: {
        Json o = Json::object();
        for (const auto& [k, e] : v.as_dict()) {
            std::string key = k.type() == Value::Type::STRING ? k.as_string() : to_text(k);
            // Keys whose texts coincide, such as the int 3 and the string "3", share one member,
            // and the later entry wins.
            o[key] = to_tree(e);
        }
        return o;
    }
    }
    return nullptr;
}

Value from_tree(const Json& j) {
    switch (j.type()) {
    case Json::value_t::boolean:
        return j.get<bool>();
    case Json::value_t::number_integer:
        return j.get<int64_t>();
    case Json::value_t::number_unsigned: {
        auto u = j.get<uint64_t>();
        // The parser stores non-negative integers as unsigned, so a plain 5 comes this way too.
        // Beyond the int64 maximum only a double has the range, at the cost of the low digits.
        if (u <= uint64_t(INT64_MAX)) return static_cast<int64_t>(u);
        return static_cast<double>(u);
    }
    case Json::value_t::number_float:
        return j.get<double>();
    case Json::value_t::string:
        return j.get<std::string>();
    case Json::value_t::array: {
        Array a;
        a.reserve(j.size());
        for (const Json& e : j) a.push_back(from_tree(e));
        return a;
    }
    case Json::value_t::object: {
        // Keys arrive unique and sorted.
        std::vector<Dict::Entry> entries;
        entries.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) entries.emplace_back(it.key(), from_tree(it.value()));
        return Dict::from_entries(std::move(entries)).value_or(Dict());
    }
    default:
        return Value();
    }
}

} // namespace

std::string to_json(const Value& value) {
    return to_tree(value).dump(1, '\t', false, Json::error_handler_t::replace);
}

int json_nesting_depth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose its brackets to the count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // In "[[1],{}]" the depth runs 1, 2, 1, 2, 1, 0, so the deepest is 2. Bracket kinds
            // are not matched here; that is left to the parser.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers first must not hide the openers that follow.
            --depth;
        }
    }
    return deepest;
}

std::optional<Value> parse_json(std::string_view text, int max_depth, size_t max_bytes) {
    // The size test comes first, so an overlong text is not even scanned.
    if (text.size() > max_bytes || json_nesting_depth(text) > max_depth) return std::nullopt;
    // The false turns exceptions off: malformed text yields a discarded tree, tested next.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return from_tree(j);
}

} // namespace plat
