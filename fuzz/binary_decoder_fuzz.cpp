// Feeds arbitrary bytes to the binary value decoder. Whatever it accepts must encode again to bytes that
// decode to the same value.
#include <cstdint>
#include <cstdlib>

#include "platform/core/binary_codec.h"
#include "seed_corpus.h"

using namespace plat;

namespace {

void check(std::span<const uint8_t> data, const DecodeLimits& limits) {
    const std::optional<Value> value = decode_binary(data, limits);
    if (!value) return;
    const std::optional<Value> again = decode_binary(encode_binary(*value), limits);
    if (!again || !(*again == *value)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::vector<Bytes> seeds;
    for (const Value& v : sample_values()) seeds.push_back(encode_binary(v));
    write_seed_corpus(*argc, *argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    check(bytes, DecodeLimits{});
    DecodeLimits tight;
    tight.max_bytes = 256;
    tight.max_depth = 3;
    tight.max_elements = 16;
    tight.max_string_length = 8;
    check(bytes, tight);
    return 0;
}
