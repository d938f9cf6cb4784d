/*
 * Turns two snapshots into a change and a change back into a snapshot, item by item through nested
 * lists. Both methods rely on one convention: a dictionary is a change, anything else a
 * replacement.
 */
#include "services/snapshot_delta.h"

using plat::Array;
using plat::Dict;
using plat::Value;
using Type = Value::Type;

Value SnapshotDelta::diff(const Value& base, const Value& now) {
    if (base.type() != Type::ARRAY || now.type() != Type::ARRAY || base.as_array().size() != now.as_array().size())
        return base == now ? Value(Dict{}) : now;
    const Array& was = base.as_array();
    const Array& is = now.as_array();
    std::vector<Dict::Entry> changed;
    // From [1, 2, 3] to [1, 5, 3] gives {1: 5}.
    for (size_t i = 0; i < is.size(); ++i)
        if (!(was[i] == is[i])) changed.emplace_back(Value(int64_t(i)), diff(was[i], is[i]));
    return Value(*Dict::from_entries(std::move(changed)));
}

std::optional<Value> SnapshotDelta::patch(const Value& base, const Value& change) {
    if (change.type() != Type::DICT) return change;
    const Dict& changed = change.as_dict();
    if (changed.empty()) return base;
    if (base.type() != Type::ARRAY) return std::nullopt;
    Array out = base.as_array();
    for (const auto& [key, item] : changed) {
        // The index is checked before it is used, and one bad entry at any depth rejects the whole
        // patch.
        if (key.type() != Type::INT || key.as_int() < 0 || key.as_int() >= int64_t(out.size())) return std::nullopt;
        std::optional<Value> patched = patch(out[size_t(key.as_int())], item);
        if (!patched) return std::nullopt;
        out[size_t(key.as_int())] = std::move(*patched);
    }
    return Value(std::move(out));
}
