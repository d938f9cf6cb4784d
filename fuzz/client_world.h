#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/binary_codec.h"

#include "game/match.h"
#include "platform/core/scene_tree.h"
#include "units/recording_services.h"
#include "world/map_data.h"

// A LAN client's match on "meadow", two a side, as the fuzzers of what a host sends feed it: peer 2 is
// this device, the host and one more client play the other human fighters.
struct ClientWorld {
    RecordingServices services;
    plat::SceneTree tree;
    Match* match = nullptr;

    ClientWorld() {
        services.lan = true;
        services.client = true;
        services.my_id = 2;
        services.roster = plat::Array{row(0, "Hanna", 11, 1), row(0, "Bruno", 12, 2), row(1, "Cara", 13, 3),
                                      row(1, "Moosbart", 14, 0)};
        MatchConfig config;
        config.map_id = "meadow";
        config.team_size = 2;
        auto m = std::make_unique<Match>();
        m->config = config;
        match = tree.root()->add_child(std::move(m));
    }
    ~ClientWorld() {
        tree.root()->remove_child(match);
    }

private:
    static plat::Value row(int team, const char* name, int seed, int peer) {
        return plat::Array{int64_t(team), name, int64_t(seed), int64_t(peer)};
    }
};

// The client fuzzers' input: records of [ticks, length (two bytes, little-endian), value bytes...], the
// value in the network's binary form.
inline plat::Bytes client_record(uint8_t ticks, const plat::Value& v) {
    plat::Bytes value = plat::encode_binary(v);
    const size_t length = std::min<size_t>(value.size(), 0xffff);
    plat::Bytes out{ticks, uint8_t(length & 0xff), uint8_t(length >> 8)};
    out.insert(out.end(), value.begin(), value.begin() + std::ptrdiff_t(length));
    return out;
}

// Calls `use` (ticks to run after it, the decoded value or none) for every record of the input.
template <class Use>
void for_each_client_record(const uint8_t* data, size_t size, Use use) {
    size_t at = 0;
    while (at + 3 <= size) {
        const int ticks = data[at] % 8;
        const size_t length = std::min<size_t>(size_t(data[at + 1]) | size_t(data[at + 2]) << 8, size - at - 3);
        const std::optional<plat::Value> value = plat::decode_binary({data + at + 3, length});
        at += 3 + length;
        use(ticks, value);
    }
}
