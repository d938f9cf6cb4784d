#pragma once

#include "game/match_world.h"
#include "game/net_sync.h"

#include <string>

// A LAN client's match built headless from a roster (the client is peer 2 and steers the first fighter),
// and snapshots made from its own state to be changed and applied, as if the host had sent them.
struct ClientMatch : MatchWorld {
    explicit ClientMatch(MatchConfig cfg = MatchWorld::config("meadow")) : MatchWorld(cfg, false) {
        cfg.seed = 5;
        services.lan = true;
        services.client = true;
        services.my_id = 2;
        int peer = 2;
        for (int t = 0; t < cfg.team_count(); ++t)
            for (int i = 0; i < cfg.team_size; ++i) {
                services.roster.push_back(plat::Array{t, "F" + std::to_string(t) + std::to_string(i), 100 + i, peer});
                peer = 0;
            }
        build(cfg);
    }

    // The match as it stands, written as the host would, under the given serial.
    plat::Array snapshot(int64_t serial) const {
        NetSync writer(*match);
        plat::Array snap = writer.build();
        snap[NetSync::SERIAL] = serial;
        return snap;
    }
    void apply(const plat::Array& snap) { match->sync->apply(snap); }
    // The slot's list, to be changed in place.
    static plat::Array& slot(plat::Array& snap, NetSync::Slot s) { return *snap[size_t(s)].array_ptr(); }
};
