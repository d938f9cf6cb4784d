/*
 * Wraps zlib to compress a buffer in one call and to inflate one in chunks under a size cap. A
 * failure comes back as empty bytes when compressing and as no value when decompressing.
 */
#include "platform/net/deflate.h"

#include <algorithm>
#include <cstdint>
#include <zlib.h>

namespace plat {

Bytes deflate_compress(std::span<const uint8_t> data) {
    // The bound covers the worst case, so one try is enough; `size` goes in as the capacity and
    // comes back as the real length.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

std::optional<Bytes> deflate_decompress(std::span<const uint8_t> data, size_t max_size) {
    max_size = std::min(max_size, MAX_INFLATED_SIZE);
    if (data.size() > UINT32_MAX) return std::nullopt;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());

    Bytes out;
    constexpr size_t CHUNK = 16 * 1024;
    int status = Z_OK;
    while (status == Z_OK) {
        // With a cap of 100 the output can reach 101 bytes; stopping here avoids a next round with
        // no room, and the size test after the loop rejects it.
        if (out.size() > max_size) break;
        // Ask for one byte beyond the cap so that a stream that would exceed it is seen to.
        const size_t room = std::min(CHUNK, max_size + 1 - out.size());
        const size_t used = out.size();
        out.resize(used + room);
        zs.next_out = out.data() + used;
        zs.avail_out = static_cast<uInt>(room);
        status = inflate(&zs, Z_NO_FLUSH);
        out.resize(used + (room - zs.avail_out));
        if (status == Z_BUF_ERROR && zs.avail_in == 0) break; // truncated input
    }
    const bool whole = status == Z_STREAM_END && zs.avail_in == 0 && out.size() <= max_size;
    inflateEnd(&zs);
    if (!whole) return std::nullopt;
    return out;
}

} // namespace plat
