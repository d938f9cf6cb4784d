#pragma once

#include <cstdint>
#include <string_view>

namespace plat {

// FNV-1a, 32 bit (offset basis 2166136261, prime 16777619) over the bytes of the text. Stable across
// builds and peers, so it may seed generators that every peer must agree on. Not for untrusted keys in
// hash tables (it is easy to collide on purpose).
uint32_t string_hash(std::string_view text);

} // namespace plat
