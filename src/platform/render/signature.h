#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// Hashes the bytes of values into a running signature (FNV-1a).
class Signature {
public:
    template <typename T> void add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i) _hash = (_hash ^ bytes[i]) * 1099511628211ull;
    }
    uint64_t value() const { return _hash; }

private:
    uint64_t _hash = 14695981039346656037ull;
};

} // namespace plat
