// Feeds a LAN host's match arbitrary input and actions from its clients, with ticks between them, as a
// client that ignores the protocol could send them. The match must neither crash nor let a peer steer
// a fighter that is not its own.
//
// Input: records of [peer, call, ticks, length, value bytes...]; the value is in the network's binary
// form. The match lives across inputs and is built anew every few hundred, so a crash may need the inputs
// run before it: run the whole corpus again to reproduce one.
#include <cstdint>
#include <cstdlib>

#include "fuzz_files.h"
#include "game/match.h"
#include "game/remote_controller.h"
#include "platform/core/binary_codec.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "seed_corpus.h"
#include "units/recording_services.h"
#include "units/unit.h"
#include "world/map_data.h"

using plat::Array;
using plat::Value;

namespace {

// Peer 1 is the host, 2 and 3 are clients with fighters, 4 and -1 are strangers.
constexpr int PEERS[] = {1, 2, 3, 4, -1};
const char* const CALLS[] = {"input", "interact", "drop", "shout", "spawn", "emote", "rune", "made_up"};
constexpr int REBUILD_EVERY = 300;

Value roster_row(int team, const char* name, int seed, int peer) {
    return Array{int64_t(team), name, int64_t(seed), int64_t(peer)};
}

struct HostWorld {
    RecordingServices services;
    plat::SceneTree tree;
    Match* match = nullptr;

    HostWorld() {
        services.lan = true;
        services.host = true;
        services.my_id = 1;
        services.roster = Array{roster_row(0, "Hanna", 11, 1), roster_row(0, "Bruno", 12, 2),
                                roster_row(1, "Cara", 13, 3), roster_row(1, "Moosbart", 14, 0)};
        MatchConfig config;
        config.map_id = "meadow";
        config.team_size = 2;
        auto m = std::make_unique<Match>();
        m->config = config;
        match = tree.root()->add_child(std::move(m));
    }
    ~HostWorld() { tree.root()->remove_child(match); }
};

// Never freed at exit: the match must go before the game's static caches, which exit would not promise.
HostWorld* g_world = nullptr;
int g_runs = 0;

plat::Bytes record(uint8_t peer, uint8_t call, uint8_t ticks, const Value& v) {
    plat::Bytes value = plat::encode_binary(v);
    plat::Bytes out{peer, call, ticks, uint8_t(std::min<size_t>(value.size(), 255))};
    out.insert(out.end(), value.begin(), value.begin() + out[3]);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    plat::set_log_enabled(false);
    fuzz_dir();
    plat::set_locale("en");
    const Value input = Array{plat::Vec2(0.5f, -1.0f), plat::Vec3(1, 0, 0), plat::Vec3(4, 0, 2), true, false};
    std::vector<plat::Bytes> corpus;
    for (uint8_t peer : {1, 2}) {
        plat::Bytes seed = record(peer, 0, 5, input);
        for (const plat::Bytes& r :
             {record(peer, 1, 2, Value()), record(peer, 3, 1, "attack"), record(peer, 4, 3, 2),
              record(peer, 6, 1, 3), record(peer, 0, 7, Array{})})
            seed.insert(seed.end(), r.begin(), r.end());
        corpus.push_back(seed);
    }
    write_seed_corpus(*argc, *argv, corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_world || ++g_runs % REBUILD_EVERY == 0 || g_world->match->state == Match::State::ENDED) {
        delete g_world;
        g_world = new HostWorld();
    }
    HostWorld& w = *g_world;
    // The fighter of peer 3, whose input no other peer may change.
    Unit* cara = w.match->units.size() > 2 ? w.match->units[2] : nullptr;
    auto* cara_input = cara ? dynamic_cast<RemoteController*>(cara->controller.get()) : nullptr;
    size_t at = 0;
    while (at + 4 <= size) {
        const int peer = PEERS[data[at] % std::size(PEERS)];
        const char* call = CALLS[data[at + 1] % std::size(CALLS)];
        const int ticks = data[at + 2] % 8;
        const size_t length = std::min<size_t>(data[at + 3], size - at - 4);
        const std::optional<Value> value = plat::decode_binary({data + at + 4, length});
        at += 4 + length;
        const plat::Vec2 cara_move = cara_input ? cara_input->move : plat::Vec2(0.0f);
        if (std::string_view(call) == "input")
            w.match->remote_input(peer,
                                  value && value->type() == Value::Type::ARRAY ? value->as_array() : Array{});
        else
            w.match->remote_action(peer, call, value.value_or(Value()));
        if (cara_input && peer != 3 && cara_input->move != cara_move) std::abort();
        for (int t = 0; t < ticks; ++t) w.tree.step_tick();
        // What the services record would only grow.
        w.services.clear();
        w.services.captured.clear();
        w.services.stats.clear();
        w.services.told.clear();
        w.services.local_sounds.clear();
    }
    return 0;
}
