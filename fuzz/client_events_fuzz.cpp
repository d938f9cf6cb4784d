// Feeds a LAN client's match arbitrary lists of presentation events, as a host that ignores the protocol
// could send them, with ticks between them. The match must neither crash nor build without limit.
//
// Input: records of [ticks, length (two bytes, little-endian), value bytes...]; the value is in the
// network's binary form, a list of events or a single event. The match lives across inputs and is built
// anew every few hundred, so a crash may need the inputs run before it: run the whole corpus again to
// reproduce one.
#include <cstdint>
#include <cstdlib>

#include "client_world.h"
#include "fuzz_files.h"
#include "platform/core/binary_codec.h"
#include "platform/core/log.h"
#include "platform/core/translation.h"
#include "seed_corpus.h"
#include "world/level.h"

using plat::Array;
using plat::Value;
using plat::Vec3;

namespace {

constexpr int REBUILD_EVERY = 300;
// Far above what the replay may keep alive at once; more means it builds without limit.
constexpr size_t MOST_ACTORS = 2000;

// Never freed at exit: the match must go before the game's static caches, which exit would not promise.
ClientWorld* g_world = nullptr;
int g_runs = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    plat::set_log_enabled(false);
    fuzz_dir();
    plat::set_locale("en");
    const Vec3 p(20.0f, 1.0f, 20.0f);
    const plat::Color gold{1.0f, 0.8f, 0.2f, 1.0f};
    const Array events = {
        Array{"fx", "burst", p, gold, 8, 4.0, Vec3(0.0f)},
        Array{"fx", "text", p, "+1 Holz", gold, 1.0},
        Array{"au", "hit", 0.0, 0.0},
        Array{"au3", "hit", p, 0.0, 0.08, 1.0},
        Array{"ann", "Hanna raubt das Ei!", gold, true, -1},
        Array{"kill", "Hanna", 0, "Cara", 1},
        Array{"proj", 3, 1, p, Vec3(17.0f, 0.0f, 0.0f), 0.65, 0.55, Vec3(0.0f), Vec3(0.0f), 0.8},
        Array{"proj", 5, 0, p, Vec3(0.0f), 1.0, 1.0, p, p + Vec3(6.0f, 0.0f, 0.0f), 0.6},
        Array{"corpse", 2, Vec3(3.0f, 0.0f, 0.0f)},
        Array{"shake", 4},
        Array{"flare", 1},
        Array{"cat", 0},
    };
    std::vector<plat::Bytes> corpus;
    plat::Bytes all = client_record(3, events);
    corpus.push_back(all);
    plat::Bytes one_by_one;
    for (const Value& e : events) {
        plat::Bytes r = client_record(1, e);
        one_by_one.insert(one_by_one.end(), r.begin(), r.end());
    }
    corpus.push_back(one_by_one);
    write_seed_corpus(*argc, *argv, corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_world || ++g_runs % REBUILD_EVERY == 0) {
        delete g_world;
        g_world = new ClientWorld();
    }
    ClientWorld& w = *g_world;
    for_each_client_record(data, size, [&](int ticks, const std::optional<Value>& value) {
        if (value && value->type() == Value::Type::ARRAY) {
            const Array& items = value->as_array();
            // A single event is replayed as a list of one.
            if (!items.empty() && items[0].type() == Value::Type::STRING)
                w.match->replay_events(Array{*value});
            else
                w.match->replay_events(items);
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
