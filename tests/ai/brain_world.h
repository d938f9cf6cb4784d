#pragma once

#include "ai/ai_brain.h"
#include "ai/team_director.h"
#include "game/match_world.h"
#include "world/level.h"

#include <memory>

// A demo match (bots only, no player) with a director per team and, on demand, brains steering fighters.
// Nobody ticks the directors: a test writes the roles it wants.
struct BrainWorld {
    using Vec3 = plat::Vec3;
    MatchWorld w;
    Match* m = nullptr;

    explicit BrainWorld(const char* map = "meadow", int team_size = 3, Defs::Mode mode = Defs::Mode::RAID)
        : w(make(map, team_size, mode)) {
        m = w.match;
        w.play();
        for (int t = 0; t < m->team_count; ++t) {
            auto d = std::make_shared<TeamDirector>(m, t);
            d->wave_t = 1e6f;
            d->rune_t = 1e6f;
            m->teams[size_t(t)]->director = d;
        }
    }
    static MatchConfig make(const char* map, int team_size, Defs::Mode mode) {
        MatchConfig c = MatchWorld::config(map, team_size, mode);
        c.demo = true;
        c.time_limit = 0.0f;
        return c;
    }
    TeamDirector& dir(int team) { return *m->teams[size_t(team)]->director; }
    Unit* bot(int team, int i = 0) {
        int k = 0;
        for (Unit* u : m->units)
            if (u->team == team && k++ == i) return u;
        return nullptr;
    }
    // Gives the fighter a brain as its controller, with the role set in its director.
    AIBrain* brain(Unit* u, TeamDirector::Role role, Defs::Difficulty diff = Defs::Difficulty::HARD) {
        auto b = std::make_unique<AIBrain>(u, diff);
        AIBrain* raw = b.get();
        u->controller = std::move(b);
        set_role(u, role);
        return raw;
    }
    // A brain that steers nothing by itself: the test calls its parts.
    std::unique_ptr<AIBrain> loose(Unit* u, TeamDirector::Role role) {
        set_role(u, role);
        u->controller.reset();
        auto b = std::make_unique<AIBrain>(u, Defs::Difficulty::HARD);
        b->role = role;
        return b;
    }
    void set_role(Unit* u, TeamDirector::Role role) {
        auto& roles = dir(u->team).roles;
        for (auto& [who, r] : roles)
            if (who == u) {
                r = role;
                return;
            }
        roles.emplace_back(u, role);
    }
    // Plans once, now.
    void think(AIBrain* b) {
        b->think_t = 0.0f;
        b->drive(*b->u, 1.0f / 60.0f);
    }
    Vec3 spawn(int team) const { return m->level->spawn_point(team); }
};
