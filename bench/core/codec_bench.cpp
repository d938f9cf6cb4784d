/*
 * Times the binary codec on one snapshot-shaped value, first encoding and decoding together and
 * then each alone, with the input prepared before the loop so that building it is not measured.
 */
#include <benchmark/benchmark.h>

#include "platform/core/binary_codec.h"

using namespace plat;

namespace {

// A snapshot-like list: 20 fighter rows of 15 mixed values (ids, flags, position, yaw, hit points,
// timers, a pose name).
Value snapshot() {
    Array rows;
    for (int i = 0; i < 20; ++i) {
        // The third value is masked to 0..255, so it wraps between rows: row 7 gives 259 & 0xff =
        // 3.
        rows.push_back(Array{
            i,
            i % 3,
            (i * 37) & 0xff,
            Vec3(i * 1.5f, 0.25f, -i * 2.0f),
            0.1 * i,
            100.0 - i,
            i % 2 == 0,
            "swing",
            1.25 * i,
            0.5,
            i * 7,
            0,
            Vec2(0.3f, -0.7f),
            i % 7,
            0.016 * i,
        });
    }
    return Array{1, rows, Value()};
}

void BM_EncodeDecodeSnapshot(benchmark::State& state) {
    const Value snap = snapshot();
    Bytes bytes;
    for (auto _ : state) {
        // The buffer outlives the iteration, so the previous encoding is dropped first.
        bytes.clear();
        encode_binary(snap, bytes);
        std::optional<Value> back = decode_binary(bytes);
        benchmark::DoNotOptimize(back);
    }
    // The size of a single encoding, not a sum over iterations, since each pass starts from an
    // empty buffer.
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_EncodeDecodeSnapshot);

void BM_EncodeSnapshot(benchmark::State& state) {
    const Value snap = snapshot();
    Bytes bytes;
    for (auto _ : state) {
        bytes.clear();
        encode_binary(snap, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EncodeSnapshot);

void BM_DecodeSnapshot(benchmark::State& state) {
    // Encoded once up front; every iteration decodes these same bytes.
    const Bytes bytes = encode_binary(snapshot());
    for (auto _ : state) {
        std::optional<Value> back = decode_binary(bytes);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_DecodeSnapshot);

} // namespace
