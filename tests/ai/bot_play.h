#pragma once

#include "ai/ai_brain.h"
#include "game/match_world.h"
#include "game/team_state.h"
#include "platform/core/rng.h"

#include <functional>
#include <memory>

// A whole match of bots against bots, headless, with a fixed match seed, fighter seeds and spawn spots, so
// a result reproduces. Each variant draws other seeds and spots.
struct BotPlay {
    struct Result {
        bool ended = false;
        double seconds = 0.0;
        int kills = 0;
        int gathered = 0;
        int deaths = 0;
        int score = 0; // of every team
    };

    MatchWorld w;
    Match* m = nullptr;

    BotPlay(const char* map, Defs::Mode mode, Defs::Difficulty diff, int team_size, float limit, int variant = 0,
            int captures = 3)
        : w(config(map, mode, diff, team_size, limit, variant, captures)) {
        m = w.match;
        // Fixed spawn spots and seeds; every bot starts as a squire and takes its class at a rack.
        plat::Rng spots(uint64_t(1234 + variant));
        for (Unit* u : m->units) u->set_position(m->_spawn_spot(u->team, &spots));
        for (size_t i = 0; i < m->units.size(); ++i)
            m->units[i]->seed_value = uint32_t(1000 + 37 * int(i) + 11 * variant);
        // Fresh brains, seeded from the fixed fighter seeds.
        for (Unit* u : m->units) u->controller = std::make_unique<AIBrain>(u, diff);
    }

    static MatchConfig config(const char* map, Defs::Mode mode, Defs::Difficulty diff, int team_size, float limit,
                              int variant, int captures) {
        MatchConfig c = MatchWorld::config(map, team_size, mode);
        c.seed = uint64_t(7 + variant);
        c.demo = true;
        c.difficulty = diff;
        c.time_limit = limit;
        c.kill_target = 6;
        c.captures_to_win = captures;
        return c;
    }

    // Plays the countdown out and then at most `budget` seconds of play, or to the match's end; `each_tick`
    // (when given) runs after every tick of play.
    Result run(float budget, const std::function<void()>& each_tick = {}) {
        w.play();
        const int max_ticks = int(budget * 60.0f);
        for (int i = 0; i < max_ticks && m->state != Match::State::ENDED; ++i) {
            w.step();
            if (each_tick) each_tick();
        }
        return result();
    }

    Result result() const {
        Result r;
        r.ended = m->state == Match::State::ENDED;
        r.seconds = m->elapsed;
        for (auto& ts : m->teams) {
            r.kills += ts->kills;
            r.gathered += ts->gathered;
            r.score += ts->score;
        }
        for (Unit* u : m->units) r.deaths += u->deaths;
        return r;
    }
};
