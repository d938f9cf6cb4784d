/*
 * Checks the tutorial's step list for each mode and then walks it by changing the player's state
 * and calling update() by hand. A step completes when update() sees its condition met, and after
 * the last one a closing message stays up until it times out or skip() is called. Both ways end
 * the tutorial and emit finished once. The constructor's flag selects the keyboard or the touch
 * wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match_world.h"
#include "game/tutorial.h"
#include "objective/egg.h"

using plat::Vec3;

TEST(Tutorial, StepsDependOnTheMode) {
    struct Case {
        Defs::Mode mode;
        const char* map;
        std::vector<std::string> last;
    };
    const std::vector<Case> cases = {
        {Defs::Mode::RAID, "meadow", {"enemy", "steal", "return"}},
        {Defs::Mode::SIEGE, "meadow", {"enemy", "steal", "return"}},
        {Defs::Mode::BRAWL, "arena", {"fight"}},
        {Defs::Mode::BALL, "arena", {"ball"}},
        {Defs::Mode::REAPER, "arena", {"soul", "soul_home"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        MatchWorld w(MatchWorld::config(c.map, 1, c.mode));
        ASSERT_NE(w.match->player, nullptr);
        Tutorial t(*w.match, false);
        // Three opening steps come before the mode's own, so RAID has 3 + 3 = 6 and BRAWL 3 + 1 =
        // 4.
        EXPECT_EQ(t.step_count(), int(3 + c.last.size()));
        EXPECT_EQ(t.step_id(), "move");
        std::vector<std::string> last;
        // Writing index directly lists the steps without having to meet their conditions.
        for (t.index = 3; t.index < t.step_count(); ++t.index) last.push_back(t.step_id());
        EXPECT_EQ(last, c.last);
    }
}

TEST(Tutorial, WalkAttackGearThenTheRaid) {
    MatchWorld w(MatchWorld::config("meadow", 1));
    w.idle_bots();
    w.play();
    Match& m = *w.match;
    Unit* p = m.player;
    Tutorial t(m, false);
    EXPECT_EQ(t.text(), Defs::t("Bewege dich mit WASD."));
    EXPECT_FALSE(t.target());
    Vec3 start = p->global_position();
    // Up to 7 m is not enough; holding the attack meanwhile counts for the next step.
    p->primary_held = true;
    p->set_global_position(start + Vec3(6.99f, 0.0f, 0.0f));
    t.update(0.1f);
    p->primary_held = false;
    EXPECT_EQ(t.step_id(), "move");
    p->set_global_position(start + Vec3(7.1f, 0.0f, 0.0f));
    t.update(0.1f);
    EXPECT_EQ(t.step_id(), "attack");
    // The attack held during "move" was remembered, so "attack" completes now with the button
    // already up.
    t.update(0.1f);
    EXPECT_EQ(t.step_id(), "gear");
    EXPECT_TRUE(t.target());
    // The tinker's kit completes the step although its rack is never the target.
    p->set_class(Defs::Cls::TINKER, false);
    t.update(0.1f);
    EXPECT_EQ(t.step_id(), "enemy");
    EXPECT_TRUE(t.target());
    // A team mate's capture completes nothing at "enemy".
    m.teams[size_t(p->team)]->score = 1;
    t.update(0.1f);
    EXPECT_EQ(t.step_id(), "enemy");
    p->carry = Defs::Carry::EGG;
    t.update(0.1f);
    EXPECT_EQ(t.step_id(), "steal");
    // With the egg still carried and the score still 1 from above, each update completes just one
    // more step: "steal", then "return".
    t.update(0.1f);
    EXPECT_EQ(t.step_id(), "return");
    t.update(0.1f);
    EXPECT_EQ(t.index, t.step_count());
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.text(), Defs::t("Gut gemacht! Jetzt kennst du die Grundlagen – viel Erfolg in der Schlacht!"));
    int finished = 0;
    t.finished.connect([&finished] { ++finished; });
    // The closing message lasts about 6 s: it is still up after 5.9 s and gone after 6.1 s.
    t.update(5.9f);
    EXPECT_TRUE(t.active());
    t.update(0.2f);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(finished, 1);
    // Six matches the steps completed: move, attack, gear, enemy, steal and return.
    EXPECT_EQ(w.services.count_sound("ui_move"), 6);
    p->carry = Defs::Carry::NONE;
}

TEST(Tutorial, SkippingDuringTheClosingMessageEndsAtOnce) {
    MatchWorld w(MatchWorld::config("arena", 1, Defs::Mode::BRAWL));
    Match& m = *w.match;
    Tutorial t(m, true);
    EXPECT_EQ(t.text(), Defs::t("Zieh den Finger auf der linken Seite, um dich zu bewegen."));
    // BRAWL has 4 steps, so this jumps to index 3, "fight", which one kill completes.
    t.index = t.step_count() - 1;
    m.player->kills = 1;
    t.update(0.1f);
    ASSERT_TRUE(t.active());
    int finished = 0;
    t.finished.connect([&finished] { ++finished; });
    t.skip();
    EXPECT_FALSE(t.active());
    EXPECT_EQ(t.text(), "");
    EXPECT_EQ(finished, 1);
    // Longer than the whole closing message, yet finished must not be emitted a second time.
    t.update(10.0f);
    EXPECT_EQ(finished, 1);
}
