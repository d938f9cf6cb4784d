#include "services/snapshot_delta.h"

#include <cmath>
#include <cstdint>

using plat::Array;
using plat::Dict;
using plat::Value;
using plat::Vec3;
using Type = Value::Type;

namespace {

// A moved point as three whole numbers of STEPS a metre, each at most this far, when that is exact.
constexpr float STEPS = 64.0f;
constexpr int64_t MOST_STEPS = 1 << 20;

void put_zigzag(plat::Bytes& out, int64_t v) {
    uint64_t u = (uint64_t(v) << 1) ^ (v < 0 ? ~uint64_t(0) : 0);
    while (u >= 0x80) {
        out.push_back(uint8_t(u | 0x80));
        u >>= 7;
    }
    out.push_back(uint8_t(u));
}

std::optional<int64_t> take_zigzag(const plat::Bytes& in, size_t& at) {
    uint64_t u = 0;
    for (int shift = 0; shift < 28; shift += 7) {
        if (at >= in.size()) return std::nullopt;
        const uint8_t b = in[at++];
        u |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return int64_t(u >> 1) ^ -int64_t(u & 1);
    }
    return std::nullopt;
}

Vec3 moved(Vec3 from, const int64_t (&steps)[3]) {
    return Vec3(from.x + float(steps[0]) / STEPS, from.y + float(steps[1]) / STEPS, from.z + float(steps[2]) / STEPS);
}

// The offset from `was` to `now` in steps, when `was` moved by it gives exactly `now`.
std::optional<plat::Bytes> offset(Vec3 was, Vec3 now) {
    int64_t steps[3];
    for (int i = 0; i < 3; ++i) {
        const float d = std::round((now[i] - was[i]) * STEPS);
        if (!std::isfinite(d) || std::abs(d) > float(MOST_STEPS)) return std::nullopt;
        steps[i] = int64_t(d);
    }
    if (moved(was, steps) != now) return std::nullopt;
    plat::Bytes out;
    for (int64_t s : steps) put_zigzag(out, s);
    return out;
}

std::optional<Vec3> apply_offset(Vec3 was, const plat::Bytes& change) {
    int64_t steps[3];
    size_t at = 0;
    for (int64_t& s : steps) {
        const std::optional<int64_t> v = take_zigzag(change, at);
        if (!v || std::abs(*v) > MOST_STEPS) return std::nullopt;
        s = *v;
    }
    if (at != change.size()) return std::nullopt;
    return moved(was, steps);
}

} // namespace

Value SnapshotDelta::diff(const Value& base, const Value& now) {
    if (base.type() == Type::VEC3 && now.type() == Type::VEC3 && !(base == now)) {
        if (std::optional<plat::Bytes> steps = offset(base.as_vec3(), now.as_vec3())) return Value(std::move(*steps));
        return now;
    }
    if (base.type() != Type::ARRAY || now.type() != Type::ARRAY || base.as_array().size() != now.as_array().size())
        return base == now ? Value(Dict{}) : now;
    const Array& was = base.as_array();
    const Array& is = now.as_array();
    std::vector<Dict::Entry> changed;
    for (size_t i = 0; i < is.size(); ++i)
        if (!(was[i] == is[i])) changed.emplace_back(Value(int64_t(i)), diff(was[i], is[i]));
    return Value(*Dict::from_entries(std::move(changed)));
}

std::optional<Value> SnapshotDelta::patch(const Value& base, const Value& change) {
    if (base.type() == Type::VEC3 && change.type() == Type::BYTES) {
        const std::optional<Vec3> now = apply_offset(base.as_vec3(), change.as_bytes());
        return now ? std::optional<Value>(Value(*now)) : std::nullopt;
    }
    if (change.type() != Type::DICT) return change;
    const Dict& changed = change.as_dict();
    if (changed.empty()) return base;
    if (base.type() != Type::ARRAY) return std::nullopt;
    Array out = base.as_array();
    for (const auto& [key, item] : changed) {
        if (key.type() != Type::INT || key.as_int() < 0 || key.as_int() >= int64_t(out.size())) return std::nullopt;
        std::optional<Value> patched = patch(out[size_t(key.as_int())], item);
        if (!patched) return std::nullopt;
        out[size_t(key.as_int())] = std::move(*patched);
    }
    return Value(std::move(out));
}
