/*
 * Checks a mine's arming, trigger, blast, lifetime and client behaviour inside a real match. Each
 * test lays a mine, moves fighters onto or past it, steps the match at 60 ticks a second and reads
 * health, effects and announcements. Arming takes more than 60 ticks and at most 72, so a test
 * that needs a live mine first steps 80 with nobody near.
 */
#include "game/match_world.h"
#include "platform/core/weak.h"
#include "world/mine.h"

#include <gtest/gtest.h>

using plat::Vec3;

namespace {

// A running meadow match with two fighters a team, all without their spawn protection, and a mine of
// team 0 laid on open ground.
struct MineWorld : MatchWorld {
    Vec3 spot;
    MineWorld() : MatchWorld(config("meadow", 2)) {
        idle_bots();
        play();
        spot = open_spot(*match->map);
        for (Unit* u : match->units) {
            u->invuln = 0.0f;
            // Parked 30 m off, so nobody sets off the mine until a test places them on it.
            place(u, spot + Vec3(30.0f, 0.0f, 0.0f));
        }
    }
    // Returns the k-th fighter of the team, counted from 0, or null if there are too few. The
    // count drops only on a team match, because && skips k-- for the other units.
    Unit* fighter(int team, int k = 0) const {
        for (Unit* u : match->units)
            if (u->team == team && k-- == 0) return u;
        return nullptr;
    }
    // The match takes ownership and the returned pointer is bare. It dangles once the mine goes
    // off or expires, so tests that outlive the mine watch a Weak handle instead.
    Mine* lay(Unit* owner = nullptr) {
        auto m = std::make_unique<Mine>();
        m->setup(0, spot);
        m->owner_unit = owner;
        return match->add_actor(std::move(m));
    }
};

} // namespace

TEST(Mine, ArmsAfterItsTimeThenBlowsUnderAnEnemy) {
    MineWorld w;
    Mine* mine = w.lay();
    plat::Weak<Mine> alive(mine);
    EXPECT_EQ(mine->parent(), w.match->level->actors);
    MatchWorld::place(w.fighter(1), w.spot + Vec3(1.2f, 0.0f, 0.0f));
    w.step(60);
    EXPECT_FALSE(mine->armed());
    EXPECT_TRUE(alive);
    EXPECT_EQ(w.services.count_fx("explosion"), 0);
    w.step(12);
    EXPECT_FALSE(alive);
    EXPECT_EQ(w.services.count_fx("explosion"), 1);
    EXPECT_EQ(w.services.count_sound("explosion"), 1);
    ASSERT_FALSE(w.said.empty());
    EXPECT_EQ(w.said.back().for_team, 0);
    EXPECT_FALSE(w.said.back().big);
}

TEST(Mine, GoesOffOnceInAFrameOfSeveralTicks) {
    MineWorld w;
    w.lay();
    w.step(80);
    // Two enemies step on it at once; a long frame runs six ticks.
    MatchWorld::place(w.fighter(1, 0), w.spot + Vec3(0.5f, 0.0f, 0.0f));
    MatchWorld::place(w.fighter(1, 1), w.spot + Vec3(-0.5f, 0.0f, 0.0f));
    size_t said = w.said.size();
    // At 60 ticks a second, 0.1 s is six ticks in one call. A mine that stayed active after its
    // first blast would add a second effect or announcement here.
    w.tree.run_frame(0.1);
    EXPECT_EQ(w.services.count_fx("explosion"), 1);
    EXPECT_EQ(w.said.size(), said + 1);
    w.tree.run_frame(0.1);
    EXPECT_EQ(w.services.count_fx("explosion"), 1);
}

TEST(Mine, TheBlastFallsOffWithDistanceStunsAndSparesItsOwnTeam) {
    MineWorld w;
    Unit* tinker = w.fighter(0, 0);
    tinker->is_player = true;
    Mine* mine = w.lay(tinker);
    w.step(80);
    Unit* near = w.fighter(1, 0);
    Unit* far = w.fighter(1, 1);
    Unit* own = w.fighter(0, 1);
    MatchWorld::place(near, w.spot + Vec3(0.0f, 0.0f, 1.0f));
    MatchWorld::place(far, w.spot + Vec3(0.0f, 0.0f, -2.0f));
    // At the very centre the falloff would take nothing off the blast, so unchanged health here
    // shows that the team is spared.
    MatchWorld::place(own, w.spot);
    float near0 = near->hp, far0 = far->hp, own0 = own->hp;
    (void)mine;
    w.step(1);
    // The ratio is compared, so a factor common to both hits cancels out: 25.714 / 32.857 is about
    // 0.783.
    const float lost_near = near0 - near->hp, lost_far = far0 - far->hp;
    // 40 × (1 − 0.5 × d / 2.8): 32.857 at 1 m, 25.714 at 2 m.
    EXPECT_NEAR(lost_far / lost_near, 25.714286f / 32.857143f, 1e-3f);
    EXPECT_NEAR(tinker->damage_dealt, lost_near + lost_far, 1e-3f);
    EXPECT_EQ(own->hp, own0);
    EXPECT_FLOAT_EQ(near->stun_t, Mine::STUN - 0.0f);
    EXPECT_GT(far->stun_t, 0.0f);
    EXPECT_EQ(w.services.unlocked, (std::vector<std::string>{"trapper"}));
}

TEST(Mine, AFighterInTransitPassesOver) {
    MineWorld w;
    plat::Weak<Mine> alive(w.lay());
    w.step(80);
    Unit* u = w.fighter(1);
    MatchWorld::place(u, w.spot + Vec3(-3.0f, 0.0f, 0.0f));
    // The line from 3 m on one side to 3 m on the other runs right across the mine.
    u->start_transit(w.spot + Vec3(3.0f, 0.0f, 0.0f), 1.0f, 1.2f, false, false);
    w.step(60);
    EXPECT_TRUE(alive);
    EXPECT_EQ(w.services.count_fx("explosion"), 0);
}

TEST(Mine, ItsLifeRunsOnlyInPlay) {
    MineWorld w;
    Mine* mine = w.lay();
    plat::Weak<Mine> alive(mine);
    // 69 s of play leave 1 s, so a mine starts with 70 s. The ended match must not use up that
    // last second, and expiry must make no explosion.
    w.step(60 * 69);
    EXPECT_NEAR(mine->life, 1.0f, 1e-3f);
    w.match->state = Match::State::ENDED;
    w.step(120);
    EXPECT_NEAR(mine->life, 1.0f, 1e-3f);
    w.match->state = Match::State::PLAYING;
    w.step(60);
    EXPECT_FALSE(alive);
    EXPECT_EQ(w.services.count_fx("explosion"), 0);
}

TEST(Mine, AClientNeverLetsItGoOff) {
    MineWorld w;
    plat::Weak<Mine> alive(w.lay());
    w.match->net_client = true;
    MatchWorld::place(w.fighter(1), w.spot);
    // Well past the 72 ticks that set off a mine under an enemy in a match that is not a client.
    w.step(120);
    EXPECT_TRUE(alive);
    w.match->net_client = false;
}
