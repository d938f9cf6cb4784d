// The snapshot of a LAN match: the host's build, the change against the snapshot the client confirmed,
// the value encoding and deflate, and on a client the inflate, decode, patch and apply, for three teams
// of seven; bytes per snapshot and the bandwidth each client receives at 30 snapshots a second.

#include "game/game_services.h"
#include "game/match.h"
#include "game/net_sync.h"
#include "platform/core/binary_codec.h"
#include "platform/core/rng.h"
#include "platform/core/scene_tree.h"
#include "platform/net/deflate.h"
#include "services/snapshot_delta.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <deque>

#include <memory>
#include <string>

namespace {

constexpr uint64_t MATCH_SEED = 20261231;
constexpr int TEAM_SIZE = 7;
constexpr double SNAPSHOTS_PER_SECOND = 30.0;
// The client's confirmation reaches the host this many snapshots after the snapshot left (about 100 ms).
constexpr size_t CONFIRM_LAG = 3;

// The services of a LAN peer whose role the benchmark switches between the host's and a client's match.
class PeerServices : public GameServices {
public:
    bool client = false;
    plat::Array roster;
    bool net_in_match() const override { return true; }
    bool net_is_host() const override { return !client; }
    bool net_is_client() const override { return client; }
    int net_my_id() const override { return client ? 2 : 1; }
    plat::Array net_roster() const override { return roster; }
};

// A 3 × 7 match on "trinity" as host and as one client, both built from one roster; the host's bots play.
struct LanPair {
    PeerServices services;
    plat::SceneTree host_tree, client_tree;
    Match* host = nullptr;
    Match* client = nullptr;

    LanPair() {
        plat::Rng::global().set_seed(MATCH_SEED);
        int peer = 1;
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < TEAM_SIZE; ++i) {
                services.roster.push_back(plat::Array{t, "F" + std::to_string(t * 10 + i), 100 + i, peer});
                peer = peer == 1 ? 2 : 0; // the host, one client, then bots
            }
        MatchConfig c;
        c.map_id = "trinity";
        c.team_size = TEAM_SIZE;
        c.time_limit = 0.0f;
        c.seed = MATCH_SEED;
        host = build(host_tree, c, false);
        client = build(client_tree, c, true);
    }
    ~LanPair() {
        on_host();
        host_tree.root()->remove_child(host);
        on_client();
        client_tree.root()->remove_child(client);
        Match::instance = nullptr;
    }
    Match* build(plat::SceneTree& tree, const MatchConfig& c, bool as_client) {
        services.client = as_client;
        auto m = std::make_unique<Match>();
        m->config = c;
        return tree.root()->add_child(std::move(m));
    }
    void on_host() {
        services.client = false;
        Match::instance = host;
    }
    void on_client() {
        services.client = true;
        Match::instance = client;
    }
    void play(int ticks) {
        on_host();
        for (int i = 0; i < ticks; ++i) host_tree.step_tick();
    }
    // The snapshots sent, newest last, as far back as the client's confirmation lags.
    std::deque<plat::Value> sent;

    // One snapshot over the wire, as what changed since the newest one the client has confirmed (the
    // whole one at first); returns its compressed size.
    size_t send_one() {
        on_host();
        const plat::Value whole(host->sync->build());
        const plat::Value* base = sent.size() == CONFIRM_LAG ? &sent.front() : nullptr;
        const plat::Bytes raw = plat::encode_binary(base ? SnapshotDelta::diff(*base, whole) : whole);
        const plat::Bytes packed = plat::deflate_compress(raw);
        on_client();
        const std::optional<plat::Bytes> unpacked = plat::deflate_decompress(packed, raw.size());
        const std::optional<plat::Value> decoded = plat::decode_binary(*unpacked);
        const std::optional<plat::Value> snapshot = base ? SnapshotDelta::patch(*base, *decoded) : decoded;
        client->sync->apply(snapshot->as_array());
        sent.push_back(whole);
        if (sent.size() > CONFIRM_LAG) sent.pop_front();
        return packed.size();
    }
};

// Build, encode, compress, inflate, decode and apply of one snapshot of a match in full play (its bots
// have played for a minute); between two snapshots the host plays its two ticks untimed.
void BM_SnapshotRoundTrip(benchmark::State& state) {
    LanPair lan;
    lan.play(60 * 64);
    size_t bytes = 0;
    int64_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lan.play(NetSync::SNAP_EVERY);
        state.ResumeTiming();
        bytes += lan.send_one();
        ++count;
    }
    const double per_snapshot = double(bytes) / double(count);
    state.counters["bytes_per_snapshot"] = per_snapshot;
    state.counters["kbit_per_s_per_client"] = per_snapshot * 8.0 * SNAPSHOTS_PER_SECOND / 1000.0;
}
BENCHMARK(BM_SnapshotRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(600);

// Three minutes of play after the countdown: the bandwidth each client receives on average and in the
// busiest second.
void BM_ThreeMinuteBandwidth(benchmark::State& state) {
    for (auto _ : state) {
        LanPair lan;
        lan.play(60 * 3);
        size_t total = 0, second = 0, busiest = 0;
        const int snapshots = int(180 * SNAPSHOTS_PER_SECOND);
        for (int i = 0; i < snapshots; ++i) {
            lan.play(NetSync::SNAP_EVERY);
            const size_t b = lan.send_one();
            total += b;
            second += b;
            if ((i + 1) % int(SNAPSHOTS_PER_SECOND) == 0) {
                busiest = std::max(busiest, second);
                second = 0;
            }
        }
        state.counters["kbit_per_s_per_client"] = double(total) * 8.0 / 180.0 / 1000.0;
        state.counters["busiest_second_kbit"] = double(busiest) * 8.0 / 1000.0;
        state.counters["bytes_per_snapshot"] = double(total) / snapshots;
    }
}
BENCHMARK(BM_ThreeMinuteBandwidth)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
