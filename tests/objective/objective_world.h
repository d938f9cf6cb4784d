#pragma once

#include "game/match_world.h"
#include "objective/decoy.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "world/altar.h"
#include "world/nest.h"
#include "world/rune_forge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A whole match with its eggs, which the match answers (captures score and settle, a full egg hatches
// its whelp, a whelp's end puts it back into its egg); the fixture records the eggs' and whelps' moments.
// Bots stand idle, and every fighter starts parked on open ground far from the castles.
struct EggWorld : MatchWorld {
    std::vector<std::string> events;
    int hatches = 0;

    explicit EggWorld(MatchConfig cfg) : MatchWorld(std::move(cfg)) {
        for (Egg* e : match->eggs) wire(e);
        idle_bots();
        park();
    }
    explicit EggWorld(int team_size = 2, Defs::Mode mode = Defs::Mode::RAID,
                      const std::string& map = "meadow")
        : EggWorld(config(map, team_size, mode)) {}

    void wire(Egg* e) {
        e->taken.connect([this](Egg* egg, Unit* u, bool home) {
            events.push_back(std::string(home ? "stolen " : "taken ") + std::to_string(egg->team) + " by " +
                             std::to_string(match->unit_index(u)));
        });
        e->dropped.connect([this](Egg* egg) { events.push_back("dropped " + std::to_string(egg->team)); });
        e->returned.connect([this](Egg* egg, Unit* u) {
            events.push_back("returned " + std::to_string(egg->team) + " by " +
                             std::to_string(u ? match->unit_index(u) : -1));
        });
        e->captured.connect(
            [this](Egg* egg, Unit*) { events.push_back("captured " + std::to_string(egg->team)); });
        // The match has hatched the whelp by the time this runs.
        e->full.connect([this](Egg* egg) {
            hatches += 1;
            if (egg->dragon) wire(egg->dragon.get());
        });
    }
    void wire(Dragon* d) {
        d->expired.connect([this](Dragon*) { events.push_back("expired"); });
        d->slain.connect([this](Dragon*, Combatant* killer) {
            events.push_back(killer ? "slain by " + killer->display_name : "slain");
        });
    }

    Egg* egg(int t) const { return match->eggs[size_t(t)]; }
    Unit* unit(int i) const { return match->units[size_t(i)]; }
    plat::Vec3 nest(int t) const { return match->level->nests[size_t(t)]->egg_position(); }
    plat::Vec3 altar(int t) const { return match->level->altars[size_t(t)]->global_position(); }
    plat::Vec3 forge(int t) const { return match->level->forges[size_t(t)]->global_position(); }
    bool has(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }

    // The centre of an open 7 × 7 block of dry ground at least 25 m from every nest and altar.
    plat::Vec3 field() const {
        const MapData& map = *match->map;
        for (int y = 3; y < map.height - 3; ++y)
            for (int x = 3; x < map.width - 3; ++x) {
                plat::Vec3 p = map.to_world({x, y});
                bool far = true;
                for (int t = 0; t < match->team_count; ++t)
                    far = far && plat::flat_dist(p, nest(t)) > 25.0f && plat::flat_dist(p, altar(t)) > 25.0f;
                if (!far) continue;
                bool ok = true;
                for (int dy = -3; dy <= 3 && ok; ++dy)
                    for (int dx = -3; dx <= 3 && ok; ++dx) {
                        plat::Vec2i c(x + dx, y + dy);
                        Defs::Tile t = map.get_tile(c);
                        ok = !map.is_walk_blocked(c) && t != Defs::Tile::FORD && t != Defs::Tile::LEDGE &&
                             t != Defs::Tile::RAMP && map.get_elev(c) == map.get_elev({x, y});
                    }
                if (ok) return p;
            }
        ADD_FAILURE() << "no open field";
        return plat::Vec3(0.0f);
    }
    // Every fighter on the open field's corner, 4 m apart, beyond each other's escort radius.
    void park() {
        plat::Vec3 f = field() + plat::Vec3(-6.0f, 0.0f, -6.0f);
        for (size_t i = 0; i < match->units.size(); ++i)
            place(match->units[i], f + plat::Vec3(4.0f * float(i % 3), 0.0f, 4.0f * float(i / 3)));
    }
    static int ticks(float seconds) { return int(std::lround(seconds * 60.0f)); }
};
