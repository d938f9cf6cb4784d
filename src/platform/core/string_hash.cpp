/*
 * Folds each byte into a 32-bit state that wraps on overflow.
 */
#include "platform/core/string_hash.h"

namespace plat {

uint32_t string_hash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace plat
