/*
 * Checks the measures and texts of the top bar, the minimap and the score table. Much of it is
 * plain functions compared with worked numbers. Where match state matters, a MatchWorld supplies
 * units and teams, and the tests write scores, positions and flags straight into them instead of
 * playing.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/match_world.h"
#include "platform/core/utf8.h"
#include "ui/hud/minimap.h"
#include "ui/hud/score_table.h"
#include "ui/hud/top_bar.h"

using plat::Vec2;
using plat::Vec3;

TEST(TopBar, SizesPipsAndClock) {
    EXPECT_EQ(TopBar::width_for(2), 440.0f);
    EXPECT_EQ(TopBar::width_for(3), 520.0f);
    EXPECT_EQ(TopBar::bar_size(3), Vec2(520.0f, 84.0f));
    TopBar::TeamArea right = TopBar::area(1, 2);
    EXPECT_EQ(right.banner.position.x, 440.0f - 166.0f);
    EXPECT_EQ(right.score, Vec2(440.0f - 104.0f, 38.0f));
    TopBar::TeamArea third = TopBar::area(2, 3);
    // Three banners share the width less four gaps of 6: 496 / 3 is about 165.33, so the third
    // starts at about 348.67.
    float bw = (520.0f - 24.0f) / 3.0f;
    EXPECT_FLOAT_EQ(third.banner.position.x, 6.0f + 2.0f * (bw + 6.0f));
    EXPECT_EQ(third.pips.y, 72.0f);

    auto six = TopBar::pip_xs(6, 100.0f);
    ASSERT_EQ(six.size(), 6u);
    // Six pips, 13 apart, are centred on x: they span 65, so the first lies 32.5 to the left.
    EXPECT_FLOAT_EQ(six[0], 100.0f - 32.5f);
    EXPECT_FLOAT_EQ(six[5] - six[4], 13.0f);
    // Goals up to 6 are drawn as pips, higher ones written as text; one of the two is empty.
    EXPECT_TRUE(TopBar::goal_text(6).empty());
    EXPECT_TRUE(TopBar::pip_xs(7, 100.0f).empty());
    EXPECT_EQ(TopBar::goal_text(7), "/ 7");

    struct Clock {
        float limit;
        double left;
        const char* text;
        bool urgent;
    };
    // A limit of 0 means no limit. Seconds are rounded up, so 29.99 still reads 0:30, but it is
    // already urgent, since that begins strictly below 30.
    for (Clock c : {Clock{0.0f, 0.0, "∞", false}, Clock{300.0f, 30.0, "0:30", false},
                    Clock{300.0f, 29.99, "0:30", true}, Clock{300.0f, 125.0, "2:05", false},
                    Clock{300.0f, 0.0, "0:00", true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TopBar::clock_text(c.limit, c.left), c.text);
        EXPECT_EQ(TopBar::clock_urgent(c.limit, c.left), c.urgent);
    }
}

TEST(TopBar, AChangedScoreFlashesItsBanner) {
    MatchWorld w(MatchWorld::config("meadow"));
    TopBar bar;
    bar.m = w.match;
    // The first advance takes the scores as they stand and flashes nothing.
    bar.advance(0.1f);
    EXPECT_EQ(bar.flash(0), 0.0f);
    w.match->teams[1]->score = 2;
    bar.advance(0.1f);
    EXPECT_EQ(bar.flash(1), 1.0f);
    // The flash fades by 1 per second: 1 - 0.6 leaves 0.4. A new change sets it back to full even
    // while it is fading.
    bar.advance(0.6f);
    EXPECT_NEAR(bar.flash(1), 0.4f, 1e-5);
    w.match->teams[1]->score = 3;
    bar.advance(0.1f);
    EXPECT_EQ(bar.flash(1), 1.0f);
    EXPECT_EQ(bar.flash(0), 0.0f);
}

TEST(Minimap, SizeAndFog) {
    MapData map;
    map.width = 60;
    map.height = 40;
    // 2.4 pixels per map cell. A world point is scaled by 1.2 and uses x and z, so the height of 5
    // plays no part.
    EXPECT_EQ(Minimap::size_for(map), Vec2(144.0f, 96.0f));
    EXPECT_EQ(Minimap::map_point(Vec3(20.0f, 5.0f, 10.0f)), Vec2(24.0f, 12.0f));

    MatchWorld w(MatchWorld::config("meadow", 2));
    w.idle_bots();
    Match& m = *w.match;
    std::vector<Unit*> mine, theirs;
    for (Unit* u : m.units) (u->team == 0 ? mine : theirs).push_back(u);
    ASSERT_GE(mine.size(), 2u);
    Vec3 spot = MatchWorld::open_spot(*m.map);
    Unit* enemy = theirs[0];
    // Moves all others out of sight: team 0 stands 40 from the enemy's spot, team 1 stands 80
    // away. Only mine[0], placed anew for each case, can then see the enemy.
    for (Unit* u : m.units) MatchWorld::place(u, spot + Vec3(40.0f, 0.0f, 0.0f) * float(u->team + 1));
    MatchWorld::place(enemy, spot);
    struct Case {
        const char* name;
        float gap;
        bool alive;
        float cloak;
        float revealed;
        bool seen;
    };
    // Sight ends just short of 13. A dead teammate sees nothing, a cloak hides even a revealed
    // enemy, and a revealed one shows at any distance tried here.
    for (Case c : {Case{"near", 12.9f, true, 0, 0, true}, Case{"at sight", 13.0f, true, 0, 0, false},
                   Case{"dead teammate", 1.0f, false, 0, 0, false}, Case{"cloaked", 1.0f, true, 2.0f, 1.0f, false},
                   Case{"revealed far", 60.0f, true, 0, 1.0f, true}}) {
        SCOPED_TRACE(c.name);
        MatchWorld::place(mine[0], spot + Vec3(c.gap, 0.0f, 0.0f));
        mine[0]->alive = c.alive;
        enemy->cloak_t = c.cloak;
        enemy->revealed = c.revealed;
        EXPECT_EQ(Minimap::seen(*enemy, m.units, 0), c.seen);
        mine[0]->alive = true;
    }
}

TEST(ScoreTable, RanksByPointsKeepsTiesStableAndCutsNamesByCharacters) {
    MatchWorld w(MatchWorld::config("meadow", 3));
    std::vector<Unit*> team0;
    for (Unit* u : w.match->units)
        if (u->team == 0) team0.push_back(u);
    ASSERT_EQ(team0.size(), 3u);
    team0[0]->kills = 6;
    // A kill counts 1, a shard 0.5 and a capture 5, so the second unit's 2 + 5 beats 6 + 0.5.
    team0[0]->shards = 1; // 6.5 points
    team0[1]->kills = 2;
    team0[1]->captures = 1; // 7 points
    auto ranked = ScoreTable::ranked(w.match->units, 0);
    EXPECT_EQ(ranked[0], team0[1]);
    EXPECT_EQ(ranked[1], team0[0]);
    // Equal points keep the unit order, frame after frame.
    team0[0]->kills = 7;
    team0[0]->shards = 0;
    for (int i = 0; i < 3; ++i) {
        auto again = ScoreTable::ranked(w.match->units, 0);
        EXPECT_EQ(again[0], team0[0]);
        EXPECT_EQ(again[1], team0[1]);
    }
    EXPECT_FLOAT_EQ(ScoreTable::points(*team0[2]), 0.0f);

    // Stands in for measuring drawn text: a name fits if it has at most this many characters.
    auto under = [](size_t chars) {
        return [chars](const std::string& s) { return plat::Utf8::length(s) <= chars; };
    };
    EXPECT_EQ(ScoreTable::fit_name("Bodo", under(10)), "Bodo");
    // The ellipsis is not measured: four characters fit, and the result has five.
    EXPECT_EQ(ScoreTable::fit_name("Wiebke", under(4)), "Wieb…");
    // Umlauts are two bytes each: the cut still removes whole characters.
    std::string cut = ScoreTable::fit_name("ÄÖÜäöüßÄÖ", under(5));
    EXPECT_EQ(cut, "ÄÖÜäö…");
    // Three characters are kept even though they do not fit.
    EXPECT_EQ(ScoreTable::fit_name("Abc", under(1)), "Abc");
}
