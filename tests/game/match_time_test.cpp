#include "ai/ai_brain.h"
#include "game/team_state.h"
#include "match_world.h"
#include "objective/egg.h"
#include "units/corpse.h"
#include "world/pickup.h"
#include "world/resource_field.h"
#include "world/weapon_rack.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A fingerprint of everything the rules decide: every fighter's place, health and tally, every team's
// stock and score, the eggs, pickups, resource stocks and rack stocks.
class Fingerprint {
public:
    void add(float v) { add(uint64_t(std::bit_cast<uint32_t>(v))); }
    void add(int v) { add(uint64_t(uint32_t(v))); }
    void add(bool v) { add(uint64_t(v ? 1 : 0)); }
    void add(plat::Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            _h ^= (v >> (8 * i)) & 0xffu;
            _h *= 1099511628211ull;
        }
    }
    uint64_t value() const { return _h; }

private:
    uint64_t _h = 14695981039346656037ull;
};

uint64_t fingerprint(const Match& m) {
    Fingerprint f;
    f.add(int(m.state));
    f.add(float(m.elapsed));
    for (const Unit* u : m.units) {
        f.add(u->global_position());
        f.add(u->hp);
        f.add(u->alive);
        f.add(int(u->cls));
        f.add(int(u->carry));
        f.add(u->kills);
        f.add(u->deaths);
    }
    for (const auto& ts : m.teams) {
        f.add(ts->wood);
        f.add(ts->ore);
        f.add(ts->score);
        f.add(ts->kills);
    }
    for (const Egg* e : m.eggs)
        if (e) f.add(e->global_position());
    f.add(int(m.pickups.size()));
    for (const Pickup* p : m.pickups) f.add(p->global_position());
    for (const ResourceField::Node_& n : m.level->resources->nodes) f.add(n.stock);
    for (const auto& racks : m.level->racks)
        for (const auto& [cls, rack] : racks) f.add(rack->stock);
    return f.value();
}

int corpse_count(const Match& m) {
    int n = 0;
    for (const plat::Node* c : m.level->actors->children()) n += dynamic_cast<const Corpse*>(c) ? 1 : 0;
    return n;
}

// A seeded bot match on meadow with fixed fighter seeds, the countdown run out.
struct BotMatch : MatchWorld {
    BotMatch() : MatchWorld(config(), false) {
        build(config());
        for (size_t i = 0; i < match->units.size(); ++i) {
            Unit* u = match->units[i];
            u->seed_value = uint32_t(500 + 31 * i);
            u->controller = std::make_unique<AIBrain>(u, Defs::Difficulty::HARD);
        }
    }
    static MatchConfig config() {
        MatchConfig c = MatchWorld::config("meadow", 3, Defs::Mode::RAID);
        c.seed = 99;
        c.demo = true;
        c.difficulty = Defs::Difficulty::HARD;
        c.time_limit = 0.0f;
        return c;
    }
};

// The fingerprint after every tick of a match played for `ticks` fixed ticks. fps 0 runs ticks only (no
// frame update at all); otherwise the tree runs whole frames of 1/fps real seconds, as the main loop does.
// Without presenting, the match has no presenter: no sound, effect, shake or cheer is made.
std::vector<uint64_t> play(int fps, int ticks, bool presenting = true) {
    BotMatch w;
    if (!presenting) w.match->remove_presenter();
    std::vector<uint64_t> prints;
    prints.reserve(size_t(ticks));
    // The hook runs before each tick: it sees the state the previous tick left.
    w.tree.set_tick_hook([&] {
        if (w.tree.tick_count() > 0) prints.push_back(fingerprint(*w.match));
    });
    if (fps == 0) {
        while (w.tree.tick_count() <= uint64_t(ticks)) w.tree.step_tick();
    } else {
        while (w.tree.tick_count() <= uint64_t(ticks)) w.tree.run_frame(1.0 / fps);
    }
    prints.resize(size_t(ticks));
    return prints;
}

} // namespace

TEST(MatchTime, TheOutcomeIsTheSameTickForTickAtAnyFrameRateAndWithoutFrames) {
    const int ticks = 60 * 120;
    const std::vector<uint64_t> ticks_only = play(0, ticks);
    struct Run {
        int fps;
        bool presenting;
    };
    for (Run run : {Run{30, true}, Run{60, true}, Run{144, true}, Run{60, false}}) {
        SCOPED_TRACE(::testing::Message() << run.fps << " fps" << (run.presenting ? "" : ", no presenter"));
        const std::vector<uint64_t> framed = play(run.fps, ticks, run.presenting);
        ASSERT_EQ(framed.size(), ticks_only.size());
        size_t first_apart = framed.size();
        for (size_t i = 0; i < framed.size() && first_apart == framed.size(); ++i)
            if (framed[i] != ticks_only[i]) first_apart = i;
        EXPECT_EQ(first_apart, framed.size())
            << "the match with frames leaves the tick-only one at that tick";
    }
}

TEST(MatchTime, AMatchWithoutFramesRegrowsRestocksExpiresAndClearsItsBodies) {
    BotMatch w;
    Match* m = w.match;
    w.play();
    bool regrew = false, restocked = false, expired = false;
    int most_bodies = 0, deaths = 0;
    std::vector<int> stocks;
    std::vector<int> rack_stocks;
    const auto read_stocks = [&] {
        stocks.clear();
        for (const ResourceField::Node_& n : m->level->resources->nodes) stocks.push_back(n.stock);
        rack_stocks.clear();
        for (const auto& racks : m->level->racks)
            for (const auto& [cls, rack] : racks) rack_stocks.push_back(rack->stock);
    };
    read_stocks();
    for (int i = 0; i < 60 * 300; ++i) {
        const std::vector<int> stocks_before = stocks, racks_before = rack_stocks;
        std::vector<std::pair<plat::Weak<Pickup>, float>> pickups;
        for (Pickup* p : m->pickups) pickups.emplace_back(p, p->life);
        w.step();
        read_stocks();
        for (size_t k = 0; k < stocks.size(); ++k) regrew = regrew || stocks[k] > stocks_before[k];
        for (size_t k = 0; k < rack_stocks.size(); ++k)
            restocked = restocked || rack_stocks[k] > racks_before[k];
        for (const auto& [p, life] : pickups) expired = expired || (!p.get() && life <= 1.5f / 60.0f);
        most_bodies = std::max(most_bodies, corpse_count(*m));
    }
    for (const Unit* u : m->units) deaths += u->deaths;
    ASSERT_GT(deaths, 10) << "the bots fight";
    EXPECT_TRUE(regrew) << "a harvested tree or rock grows back";
    EXPECT_TRUE(restocked) << "an emptied rack fills up again";
    EXPECT_TRUE(expired) << "pickups run out";
    // A body lies about two seconds: with a few deaths a second at most, a handful at once.
    EXPECT_LE(most_bodies, int(m->units.size()));
    EXPECT_LT(corpse_count(*m), deaths / 2) << "bodies are removed";
}
