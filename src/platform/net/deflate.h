#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "platform/core/value.h"

namespace plat {

// No decompression ever produces more than this, whatever the caller allows.
inline constexpr size_t MAX_INFLATED_SIZE = 16u << 20;

// Compresses bytes into a zlib stream (deflate with header and checksum).
Bytes deflate_compress(std::span<const uint8_t> data);

// Decompresses one whole zlib stream. None when the stream is corrupt, truncated, followed by more bytes,
// or would inflate to more than max_size bytes (capped by MAX_INFLATED_SIZE); output grows as the stream
// yields it, so a lying size costs nothing.
std::optional<Bytes> deflate_decompress(std::span<const uint8_t> data, size_t max_size);

} // namespace plat
