/*
 * Checks the display's widgets one at a time, without a match screen or input. Most are advanced
 * by hand with chosen time steps, so that fades and bars can be compared with exact numbers. Where
 * a widget reads the match, a MatchWorld supplies one and the test sets the widget's m before
 * asking it anything. The pause menu is checked against recorded options instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/match_world.h"
#include "platform/core/format.h"
#include "platform/ui/simple_widgets.h"
#include "ui/hud/pause_menu.h"
#include "ui/hud/player_panel.h"
#include "ui/hud/prompt_pill.h"
#include "ui/hud/respawn_overlay.h"
#include "ui/hud/world_overlay.h"

using plat::Vec2;

TEST(RespawnOverlay, TheRingFillsAndTheNumberNeverReadsZero) {
    RespawnOverlay o;
    o.show_for(5.0f);
    EXPECT_EQ(o.total(), 5.0f);
    EXPECT_EQ(o.seconds_shown(), 5);
    EXPECT_FLOAT_EQ(o.ring_fill(), 0.0f);
    o.advance(0.3f);
    EXPECT_GT(o.level(), 0.99f);
    // While showing, the length of the ring stays that of this death.
    o.show_for(0.2f);
    EXPECT_EQ(o.total(), 5.0f);
    EXPECT_EQ(o.seconds_shown(), 1);
    EXPECT_NEAR(o.ring_fill(), 0.96f, 1e-5);
    o.show_for(0.0f);
    EXPECT_EQ(o.seconds_shown(), 1);
    EXPECT_FLOAT_EQ(o.ring_fill(), 1.0f);
    // Hiding only starts the fade; the overlay counts as visible until the time after it has
    // passed.
    o.hide_now();
    o.advance(0.3f);
    EXPECT_FALSE(o.is_visible());
    // The next death after fading out starts a ring of its own length.
    o.show_for(9.0f);
    EXPECT_EQ(o.total(), 9.0f);
}

TEST(RespawnOverlay, TheChoiceNamesTheCastleWithoutAnOutpost) {
    MatchWorld w(MatchWorld::config("meadow", 1));
    RespawnOverlay o;
    o.m = w.match;
    // Minus one stands for no outpost chosen. The 40 further down is more than the map has, and
    // must not be used as an index.
    w.match->player->spawn_pref = -1;
    EXPECT_EQ(o.choice_text(), plat::format(Defs::t("Rückkehr: %s"), Defs::t("Burg (als Knappe)")) + "   ⟳");
    // A choice past the outposts there are reads as the castle too.
    w.match->player->spawn_pref = 40;
    EXPECT_EQ(o.choice_text(), plat::format(Defs::t("Rückkehr: %s"), Defs::t("Burg (als Knappe)")) + "   ⟳");
}

TEST(PromptPill, FadesOutWithItsLastWordsAndSizesItsKeyCap) {
    PromptPill pill;
    pill.set_prompt("Take the sword", "E");
    pill.advance(0.1f);
    // The level rises by 6 per second: 0.6 after 0.1 s, and 1.2 after 0.2 s, which is capped at
    // exactly 1.
    EXPECT_NEAR(pill.level(), 0.6f, 1e-5);
    pill.advance(0.1f);
    EXPECT_EQ(pill.level(), 1.0f);
    pill.set_prompt("Take the bow", "E");
    EXPECT_EQ(pill.shown_text(), "Take the bow");
    // An empty prompt starts the fade but keeps the old words, so the pill does not go blank while
    // still visible: 1 - 0.6 = 0.4 is left after 0.1 s.
    pill.set_prompt("");
    pill.advance(0.1f);
    EXPECT_EQ(pill.shown_text(), "Take the bow");
    EXPECT_NEAR(pill.level(), 0.4f, 1e-5);
    // A one-letter key is at least 34 px wide, plus the gap after it.
    pill.set_prompt("x", "E");
    // 34 for the cap and 12 for the gap. Without a key both vanish, so the text starts with no
    // indent.
    EXPECT_GE(pill.key_width(), 46.0f);
    pill.set_prompt("x");
    EXPECT_EQ(pill.key_width(), 0.0f);
}

TEST(PlayerPanel, TheBarFollowsFastAndTheChipSlowlyButHealsAtOnce) {
    MatchWorld w(MatchWorld::config("meadow", 1));
    PlayerPanel panel;
    panel.m = w.match;
    Unit* p = w.match->player;
    // Half the health goes at once. After 0.2 s the bar is nearly there while the chip still
    // trails above 0.7, and the 60 steps below give it one more second to catch up.
    p->hp = p->max_hp * 0.5f;
    panel.advance(0.2f);
    EXPECT_NEAR(panel.shown(), 0.5f, 0.04f);
    EXPECT_GT(panel.chip(), 0.7f);
    for (int i = 0; i < 60; ++i) panel.advance(1.0f / 60.0f);
    EXPECT_NEAR(panel.chip(), 0.5f, 0.05f);
    // On healing the chip must not lag: a single frame takes it to 0.9.
    p->hp = p->max_hp * 0.9f;
    panel.advance(1.0f / 60.0f);
    EXPECT_NEAR(panel.chip(), 0.9f, 1e-5);
}

TEST(WorldOverlay, ScreenChecksAndEdgeArrows) {
    Vec2 view(1280.0f, 720.0f);
    // The last argument is a margin. At -40 a point may lie up to 40 outside the view, so -39
    // passes and -41 does not; at 30 it must lie at least 30 inside, which x = 20 does not.
    EXPECT_TRUE(WorldOverlay::on_screen(view, Vec2(-39.0f, 100.0f), -40.0f));
    EXPECT_FALSE(WorldOverlay::on_screen(view, Vec2(-41.0f, 100.0f), -40.0f));
    EXPECT_FALSE(WorldOverlay::on_screen(view, Vec2(20.0f, 100.0f), 30.0f));
    // The band runs from y = 150 to 610; its centre is (640, 380).
    auto right = WorldOverlay::edge_arrow(view, 150.0f, 50.0f, Vec2(3000.0f, 380.0f), false);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->base.x, 1280.0f - 50.0f, 1e-3);
    EXPECT_NEAR(right->base.y, 380.0f, 1e-3);
    // Behind the camera the arrow turns to the other side.
    auto mirrored = WorldOverlay::edge_arrow(view, 150.0f, 50.0f, Vec2(3000.0f, 380.0f), true);
    ASSERT_TRUE(mirrored);
    EXPECT_NEAR(mirrored->base.x, 50.0f, 1e-3);
    auto up = WorldOverlay::edge_arrow(view, 150.0f, 50.0f, Vec2(640.0f, -500.0f), false);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->base.y, 150.0f + 50.0f, 1e-3);
    // The target is less than half a pixel from the centre, too close to give a direction, so
    // there is no arrow.
    EXPECT_FALSE(WorldOverlay::edge_arrow(view, 150.0f, 50.0f, Vec2(640.3f, 380.2f), false));
}

namespace {

// Visits a node before its children, so the sliders come out in tree order; the test below relies
// on that for its indices.
void sliders_of(const plat::Node& n, std::vector<plat::HSlider*>& out) {
    for (plat::Node* c : n.children()) {
        if (auto* s = dynamic_cast<plat::HSlider*>(c)) out.push_back(s);
        sliders_of(*c, out);
    }
}

} // namespace

TEST(PauseMenu, ItsSlidersShowTheStoredOptionsOrTheirDefaultsAndStoreEveryChange) {
    // The menu is not handed the services, so they have to exist before it is built and outlive
    // it.
    RecordingServices services;
    services.options["music_volume"] = plat::Value(0.25);
    PauseMenu menu;
    menu.build(HudExits{});
    std::vector<plat::HSlider*> sliders;
    sliders_of(menu, sliders);
    ASSERT_EQ(sliders.size(), 3u);
    EXPECT_DOUBLE_EQ(sliders[0]->value(), 0.25);
    EXPECT_DOUBLE_EQ(sliders[1]->value(), 0.8) << "effects: none stored";
    EXPECT_DOUBLE_EQ(sliders[2]->value(), 1.0) << "screen shake: none stored";
    // Only the signal is emitted, so this checks the handler that stores the value; the last line
    // makes sure it wrote to its own option and left the music alone.
    sliders[2]->value_changed.emit(0.5); // as a drag on it does
    EXPECT_DOUBLE_EQ(services.options.get("screen_shake", plat::Value()).as_float(), 0.5);
    EXPECT_DOUBLE_EQ(services.options.get("music_volume", plat::Value()).as_float(), 0.25);
}
