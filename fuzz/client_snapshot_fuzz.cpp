// Feeds a LAN client's match arbitrary snapshots, as a host that ignores the protocol could send them,
// with ticks between them: whole snapshots, and changes against the last whole one. The match must
// neither crash nor make run-time actors without limit.
//
// Input: records of [ticks, length (two bytes, little-endian), value bytes...]; the value is in the
// network's binary form, a snapshot (a list) or a change of one (a dictionary). A snapshot's serial is
// replaced by the next one, so that none is passed over as old. The match lives across inputs and is
// built anew every few hundred, so a crash may need the inputs run before it: run the whole corpus again
// to reproduce one.
#include <cstdint>
#include <cstdlib>

#include "client_world.h"
#include "fuzz_files.h"
#include "game/net_sync.h"
#include "platform/core/log.h"
#include "platform/core/translation.h"
#include "seed_corpus.h"
#include "services/snapshot_delta.h"
#include "world/level.h"

using plat::Array;
using plat::Value;
using plat::Vec3;

namespace {

constexpr int REBUILD_EVERY = 300;
// Far above the run-time actors the snapshot rows may keep at once; more means it builds without limit.
constexpr size_t MOST_ACTORS = 2000;

// Never freed at exit: the match must go before the game's static caches, which exit would not promise.
ClientWorld* g_world = nullptr;
int g_runs = 0;
int64_t g_serial = 0;
Value g_last; // the last snapshot applied, which a change is patched onto

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    plat::set_log_enabled(false);
    fuzz_dir();
    plat::set_locale("en");
    std::vector<plat::Bytes> corpus;
    {
        ClientWorld w;
        Array snapshot = NetSync(*w.match).build();
        const Vec3 p(20.0f, 1.0f, 20.0f);
        snapshot[NetSync::DRAGONS] = Array{Array{7, 1, 2, p, 0.5, 120.0, 240.0, "greift an", 20.0}};
        snapshot[NetSync::PICKUPS] = Array{Array{8, 0, 3, 1, p}, Array{9, 2, 1, 0, p}, Array{10, 1, Value(), 0, p}};
        snapshot[NetSync::LADDERS] = Array{Array{11, 0, p, p + Vec3(0.0f, 0.0f, 2.0f), 10.0}};
        snapshot[NetSync::STRUCTURES] = Array{Array{12, 0, 1, p, 0.3, 80.0}, Array{13, 1, 0, p, 0.0, 0.0}};
        plat::Bytes seed = client_record(2, snapshot);
        const plat::Bytes change =
            client_record(3, SnapshotDelta::diff(Value(snapshot), Value(NetSync(*w.match).build())));
        seed.insert(seed.end(), change.begin(), change.end());
        corpus.push_back(seed);
    }
    write_seed_corpus(*argc, *argv, corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_world || ++g_runs % REBUILD_EVERY == 0) {
        delete g_world;
        g_world = new ClientWorld();
        g_last = Value();
    }
    ClientWorld& w = *g_world;
    for_each_client_record(data, size, [&](int ticks, const std::optional<Value>& value) {
        std::optional<Value> snapshot = value;
        if (snapshot && snapshot->type() == Value::Type::DICT) snapshot = SnapshotDelta::patch(g_last, *snapshot);
        if (snapshot && snapshot->type() == Value::Type::ARRAY && !snapshot->as_array().empty()) {
            snapshot->array_ptr()->at(NetSync::SERIAL) = ++g_serial;
            g_last = *snapshot;
            w.match->sync->apply(snapshot->as_array());
        }
        for (int t = 0; t < ticks; ++t) w.tree.step_tick();
        if (w.match->level && w.match->level->actors->children().size() > MOST_ACTORS) std::abort();
        // What the services record would only grow.
        w.services.clear();
        w.services.captured.clear();
        w.services.local_sounds.clear();
    });
    return 0;
}
