/*
 * Plays whole matches through the display with keyboard, gamepad and touch input, and checks what
 * the player sees and can do. Each test builds a HudWorld, which holds the input, the scene tree
 * and the match screen, and calls play() to get past the countdown before it acts. An input event
 * is only queued when it is fed in, so at least one frame has to run before the match or the
 * interface can react to it. Time advances in fixed steps of 1/60 s, so seconds(1.6) is 96 frames
 * whatever the speed of the machine.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/match_world.h"
#include "game/team_state.h"
#include "hud_world.h"
#include "objective/egg.h"
#include "ui/hud/end_screen.h"
#include "platform/core/format.h"
#include "services/net.h"
#include "services/profile.h"
#include "services/temp_dir.h"
#include "ui/hud/feed_column.h"
#include "ui/hud/hud_text.h"
#include "ui/hud/pause_menu.h"
#include "ui/hud/prompt_pill.h"
#include "ui/hud/rune_menu.h"
#include "ui/hud/scoreboard.h"
#include "ui/hud/touch_controls.h"
#include "world/level.h"
#include "world/weapon_rack.h"

using plat::GamepadAxis;
using plat::GamepadButton;
using plat::InputEvent;
using plat::Key;
using plat::Vec2;
using plat::Vec3;

namespace {

// Stands the fighter beside its team's rack of the class, within reach.
void beside_rack(Match& m, Defs::Cls cls) {
    // ASSERT_NE returns from this helper only; the calling test carries on with the fighter where
    // it stood and fails at its next check.
    WeaponRack* rack = m.team_rack(m.player->team, cls);
    ASSERT_NE(rack, nullptr);
    Vec3 at = rack->global_position();
    // Steps 1.2 sideways from the rack when the team has a castle rectangle with some width;
    // otherwise the fighter is put on the rack's own position.
    Vec3 back = m.level->map->castle_rect[size_t(m.player->team)].size.x > 0 ? Vec3(1.2f, 0.0f, 0.0f) : Vec3(0.0f);
    MatchWorld::place(m.player, at + back);
}

void move_pointer(HudWorld& w, Vec2 p) {
    InputEvent e;
    e.type = InputEvent::Type::MOUSE_MOTION;
    e.position = p;
    w.event(e);
}

} // namespace

TEST(HudPlay, KeyboardAndMousePlayerTakesAClassFightsPausesAndReachesTheResults) {
    HudWorld w(HudWorld::config("meadow"));
    ASSERT_NE(w.hud, nullptr);
    // A single frame is enough for the countdown to show its first number.
    w.frames();
    EXPECT_EQ(w.hud->countdown()->text(), "3");
    w.play();
    EXPECT_EQ(w.hud->countdown()->text(), "");
    Unit* me = w.match->player;
    ASSERT_NE(dynamic_cast<PlayerController*>(me->controller.get()), nullptr);

    Vec3 start = me->global_position();
    // The key stays down across the 60 frames because no release is fed until afterwards; key()
    // would let go after one frame.
    w.event(InputEvent::make_key(Key::W, true));
    w.seconds(1.0);
    w.event(InputEvent::make_key(Key::W, false));
    w.frames(2);
    EXPECT_GT(plat::flat_dist(start, me->global_position()), 2.0f);

    beside_rack(*w.match, Defs::Cls::KNIGHT);
    w.frames(2);
    EXPECT_FALSE(w.hud->prompt()->text().empty());
    w.key(Key::E);
    EXPECT_EQ(me->cls, Defs::Cls::KNIGHT);

    // The pointer is moved before the press so that the interface already knows where it is; the
    // point lies in the open field, 60 below the centre of the 1280 x 720 view.
    move_pointer(w, Vec2(640.0f, 420.0f));
    w.event(InputEvent::make_mouse_button(plat::MouseButton::LEFT, true, Vec2(640.0f, 420.0f)));
    w.frames(3);
    EXPECT_TRUE(me->primary_held);
    w.event(InputEvent::make_mouse_button(plat::MouseButton::LEFT, false, Vec2(640.0f, 420.0f)));
    w.frames(2);
    EXPECT_FALSE(me->primary_held);

    w.key(Key::ESCAPE);
    // Fatal on purpose: the lines below reach into the pause menu and its focus owner.
    ASSERT_EQ(w.hud->modal(), ModalSlot::Kind::PAUSE);
    EXPECT_TRUE(w.tree.is_paused());
    ASSERT_NE(w.gui->focus_owner(), nullptr);
    EXPECT_EQ(w.gui->focus_owner(), w.hud->pause_menu()->first());
    // A paused tree must not advance the match clock at all, so 30 frames later the value is
    // compared exactly, without a tolerance.
    double elapsed = w.match->elapsed;
    w.seconds(0.5);
    EXPECT_EQ(w.match->elapsed, elapsed);
    // Enter presses the focused "Weiter".
    w.key(Key::ENTER);
    EXPECT_EQ(w.hud->modal(), ModalSlot::Kind::NONE);
    EXPECT_FALSE(w.tree.is_paused());
    w.frames(2);
    EXPECT_GT(w.match->elapsed, elapsed);

    // The results come with a delay. Counted from here, 2 + 96 = 98 frames pass without an end
    // screen, Escape takes two more, and after another 18 it must be there, so the delay has to
    // end between frame 98 and frame 118, just under two seconds.
    w.end_by_clock();
    ASSERT_EQ(w.match->state, Match::State::ENDED);
    w.seconds(1.6);
    EXPECT_EQ(w.hud->end_screen(), nullptr);
    w.key(Key::ESCAPE); // no pause menu after the end
    EXPECT_EQ(w.hud->modal(), ModalSlot::Kind::NONE);
    w.seconds(0.3);
    ASSERT_NE(w.hud->end_screen(), nullptr);
    EXPECT_EQ(w.hud->modal(), ModalSlot::Kind::END);
    // Unlike the pause menu, the end screen does not close on Escape; the player has to pick a way
    // out, and Enter takes the focused one.
    w.key(Key::ESCAPE);
    EXPECT_EQ(w.hud->modal(), ModalSlot::Kind::END);
    w.key(Key::ENTER);
    EXPECT_EQ(w.exits, (std::vector<std::string>{"restart"}));
}

TEST(HudPlay, GamepadPlayerResumesWithoutActingOnThePress) {
    HudWorld w(HudWorld::config("meadow"));
    w.play();
    Unit* me = w.match->player;
    Vec3 start = me->global_position();
    // Minus one on the left stick's vertical axis is forward, like W. The axis keeps its value
    // until another event changes it, so one event is enough for the whole second.
    w.event(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_Y, -1.0f));
    w.seconds(1.0);
    EXPECT_GT(glm::length(me->move_input), 0.9f);
    EXPECT_GT(plat::flat_dist(start, me->global_position()), 2.0f);
    w.event(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_Y, 0.0f));
    w.frames(3);
    // Exact zero: a stick back at rest must leave no remainder that would let the fighter creep.
    EXPECT_EQ(me->move_input, Vec2(0.0f));

    beside_rack(*w.match, Defs::Cls::SCOUT);
    w.frames(2);
    w.pad(GamepadButton::START);
    ASSERT_EQ(w.hud->modal(), ModalSlot::Kind::PAUSE);
    // A presses "Weiter"; the same press never reaches the fighter beside the rack.
    w.pad(GamepadButton::A);
    EXPECT_EQ(w.hud->modal(), ModalSlot::Kind::NONE);
    w.frames(3);
    // The three frames before this give a leaked press time to take effect; still being a squire
    // shows that none did. The second A, with no menu open, then takes the scout's gear.
    EXPECT_EQ(me->cls, Defs::Cls::SQUIRE);
    w.pad(GamepadButton::A);
    EXPECT_EQ(me->cls, Defs::Cls::SCOUT);

    w.event(InputEvent::make_gamepad_axis(0, GamepadAxis::TRIGGER_RIGHT, 1.0f));
    w.frames(3);
    EXPECT_TRUE(me->primary_held);
    w.event(InputEvent::make_gamepad_axis(0, GamepadAxis::TRIGGER_RIGHT, 0.0f));
    w.frames(2);

    w.end_by_clock();
    ASSERT_EQ(w.match->state, Match::State::ENDED);
    // 120 frames on top of the two in end_by_clock(), enough for the delayed end screen to be up.
    w.seconds(2.0);
    ASSERT_NE(w.hud->end_screen(), nullptr);
    w.pad(GamepadButton::A);
    EXPECT_EQ(w.exits, (std::vector<std::string>{"restart"}));
}

TEST(HudPlay, TouchPlayerMovesWithTheStickAndAttacks) {
    Hud::Options touch;
    touch.touch = true;
    Vec2 view(1280.0f, 720.0f);
    HudWorld w(HudWorld::config("meadow"), touch, view);
    ASSERT_NE(w.hud->touch(), nullptr);
    w.play();
    Unit* me = w.match->player;
    Vec3 start = me->global_position();
    // Finger 0 goes down and a frame runs before the drag, so that the stick has a starting point;
    // the drag to y = 420 is then a pull of 80 upwards.
    w.event(InputEvent::make_touch(0, true, Vec2(200.0f, 500.0f)));
    w.frames();
    // Up the screen, the way W walks out of the castle.
    w.drag(0, Vec2(200.0f, 420.0f));
    w.seconds(1.0);
    EXPECT_GT(glm::length(me->move_input), 0.9f);
    EXPECT_GT(plat::flat_dist(start, me->global_position()), 2.0f);
    // The attack button is found from the bottom right corner: 1280 - 105 = 1175 and 720 - 105 =
    // 615. A change to the button layout has to be followed here.
    Vec2 attack(view.x - 105.0f, view.y - 105.0f);
    // A second finger with its own index, while finger 0 still holds the stick: moving and
    // attacking must work together.
    w.event(InputEvent::make_touch(1, true, attack));
    w.frames(3);
    EXPECT_TRUE(me->primary_held);
    w.event(InputEvent::make_touch(1, false, attack));
    w.event(InputEvent::make_touch(0, false, Vec2(200.0f, 420.0f)));
    w.frames(3);
    EXPECT_FALSE(me->primary_held);
    EXPECT_EQ(w.hud->touch()->move_vec(), Vec2(0.0f));
    // The prompt rides on the touch action button, never on the pill.
    beside_rack(*w.match, Defs::Cls::KNIGHT);
    w.frames(2);
    EXPECT_FALSE(w.hud->touch()->action_label.empty());
    EXPECT_TRUE(w.hud->prompt()->text().empty());
}

TEST(HudPlay, LeavingBeforeTheResultsBuildNothingOverTheFreedMatch) {
    auto w = std::make_unique<HudWorld>(HudWorld::config("meadow"));
    w->play();
    w->end_by_clock();
    // Half a second is well short of the results' delay, so the end screen is still pending when
    // the screen is taken away.
    w->seconds(0.5);
    w->gui->remove_child(w->screen);
    // Cleared so that the destructor of HudWorld does not remove the screen a second time. Its
    // match and hud pointers led into that screen as well and must not be used from here on.
    w->screen = nullptr;
    // Runs past the moment the results were due. A timer that outlived the screen would fire here
    // on a dead match, and the count below would show one still waiting.
    w->seconds(2.0);
    EXPECT_EQ(w->tree.timer_count(), 0);
}

TEST(HudPlay, AnnouncementsKillsAndTheScoreboardPin) {
    HudWorld w(HudWorld::config("meadow"));
    w.play();
    Match& m = *w.match;
    // The last argument picks the team addressed: 1 is not the player's, so the banner ignores it,
    // while -1 reaches everybody.
    m.announce("for the others", plat::Color{1, 1, 1, 1}, true, 1);
    w.frames();
    EXPECT_NE(w.hud->banner()->text(), "for the others");
    m.announce("for all", plat::Color{1, 1, 1, 1}, true, -1);
    w.frames();
    EXPECT_TRUE(w.hud->banner_plate()->is_visible());
    EXPECT_EQ(w.hud->banner()->text(), "for all");
    // A second big one within the first's life restarts the banner: the first's fade never cuts it short.
    w.seconds(2.9);
    m.announce("second", plat::Color{1, 1, 1, 1}, true, -1);
    // Now 2.9 + 0.6 = 3.5 s after the first banner but only 0.6 s after the second. The alpha
    // check catches a fade left over from the first; 2.8 s later, at 3.4 s of its own life, the
    // second must be gone.
    w.seconds(0.6);
    EXPECT_TRUE(w.hud->banner_plate()->is_visible());
    EXPECT_EQ(w.hud->banner()->text(), "second");
    EXPECT_GT(w.hud->banner_plate()->modulate().a, 0.99f);
    w.seconds(2.8);
    EXPECT_FALSE(w.hud->banner_plate()->is_visible());
    // Messages that are not big go to the log, which holds three rows with the newest last. It is
    // filled during the call, so no frame is needed before the check.
    for (int i = 0; i < 4; ++i) m.announce("small " + std::to_string(i), plat::Color{1, 1, 1, 1}, false, 0);
    ASSERT_EQ(w.hud->log()->rows().size(), 3u);
    EXPECT_EQ(w.hud->log()->rows().back().parts[0].text, "small 3");
    // A kill row from a peer with a team outside the match and a name with control characters.
    m.events.emit(MatchEvents::Died{"Ragnar\x1b", 9, "Bodo", 0});
    ASSERT_EQ(w.hud->feed()->rows().size(), 1u);
    // Parts 0 and 2 of a row hold the two names. The control character is dropped from the first,
    // and team 9 must not be used as an index into the match's teams.
    const FeedColumn::Row& row = w.hud->feed()->rows()[0];
    EXPECT_EQ(row.parts[0].text, "Ragnar");
    EXPECT_EQ(row.parts[2].text, "Bodo");

    EXPECT_FALSE(w.hud->scoreboard()->is_visible());
    w.hud->tap_top_bar();
    w.frames();
    EXPECT_TRUE(w.hud->scoreboard()->is_visible());
    w.hud->tap_top_bar();
    w.frames();
    EXPECT_FALSE(w.hud->scoreboard()->is_visible());
    // Tab shows the board while held, whereas tapping the top bar switches it on and off. Escape
    // closes it even with Tab still down, and the late release must not bring it back.
    w.event(InputEvent::make_key(Key::TAB, true));
    w.frames(2);
    EXPECT_TRUE(w.hud->scoreboard()->is_visible());
    w.key(Key::ESCAPE);
    EXPECT_FALSE(w.hud->scoreboard()->is_visible());
    w.key(Key::ESCAPE);
    w.event(InputEvent::make_key(Key::TAB, false));
    w.frames(2);
    EXPECT_FALSE(w.hud->scoreboard()->is_visible());
}

TEST(HudPlay, TheRuneMenuCarvesOrRebuildsFromItsOwnButton) {
    HudWorld w(HudWorld::config("meadow"));
    w.play();
    Match& m = *w.match;
    TeamState& ts = *m.teams[size_t(m.player_team)];
    // Plenty of both goods for either press below, so the egg's state is what decides whether the
    // carve works.
    ts.wood = 50;
    ts.ore = 50;
    m.rune_menu_requested.emit();
    ASSERT_EQ(w.hud->modal(), ModalSlot::Kind::RUNES);
    EXPECT_TRUE(w.tree.is_paused());
    w.frames();
    RuneMenu* menu = w.hud->rune_menu();
    ASSERT_EQ(menu->buttons().size(), 5u);
    // The own egg leaves home after the cards were built: the carve fails and the menu rebuilds itself
    // from inside the pressed card's button.
    Egg* egg = m.eggs[size_t(m.player_team)];
    egg->state = Egg::State::DROPPED;
    // Emitting the signal runs the button's handler directly, without the pointer or the disabled
    // state having a say.
    menu->buttons()[1]->pressed.emit();
    w.frames(2);
    EXPECT_EQ(w.hud->modal(), ModalSlot::Kind::RUNES);
    // The list is fetched anew because the rebuild replaced the buttons; pointers kept from before
    // would be stale.
    for (plat::Button* b : menu->buttons()) EXPECT_TRUE(b->is_disabled());
    egg->state = Egg::State::HOME;
    // The menu does not watch the egg, so it has to be told to rebuild its cards once the egg is
    // home.
    menu->refresh();
    w.frames();
    menu->buttons()[1]->pressed.emit();
    w.frames();
    EXPECT_EQ(egg->rune, Defs::RUNES[1]);
    EXPECT_EQ(w.hud->modal(), ModalSlot::Kind::NONE);
    EXPECT_FALSE(w.tree.is_paused());
}

TEST(HudPlay, InALanGameNothingPausesAndAClientSeesItsPing) {
    Net net;
    // The role is set before the world is built, because the display is put together for a client
    // from the start.
    net.set_role(Net::Role::CLIENT, 2);
    net.set_in_match(true);
    net.ping_ms = 120;
    HudWorld w(HudWorld::config("meadow"));
    w.play();
    ASSERT_NE(w.hud->ping(), nullptr);
    w.frames();
    EXPECT_EQ(w.hud->ping()->text(), HudText::ping_text(120));
    // No tutorial in a LAN game.
    EXPECT_EQ(w.hud->tutorial(), nullptr);
    w.key(Key::ESCAPE);
    ASSERT_EQ(w.hud->modal(), ModalSlot::Kind::PAUSE);
    EXPECT_FALSE(w.tree.is_paused());
    double elapsed = w.match->elapsed;
    w.seconds(0.5);
    EXPECT_GT(w.match->elapsed, elapsed);
    // The client's pause menu has no restart and leaves the game.
    std::vector<std::string> texts;
    // The buttons are direct children of the menu's first child; the cast skips whatever else sits
    // between them.
    for (plat::Node* n : w.hud->pause_menu()->children().front()->children())
        if (auto* b = dynamic_cast<plat::Button*>(n)) texts.push_back(b->text());
    EXPECT_EQ(texts, (std::vector<std::string>{Defs::t("Weiter"), Defs::t("Spiel verlassen")}));
    w.key(Key::ESCAPE);
    w.match->rune_menu_requested.emit();
    EXPECT_EQ(w.hud->modal(), ModalSlot::Kind::RUNES);
    EXPECT_FALSE(w.tree.is_paused());
    // Reset while the world still exists; being declared later, it is destroyed before net.
    net.set_in_match(false);
    net.set_role(Net::Role::NONE);
}

TEST(HudPlay, AchievementsToastAndReachTheResults) {
    // Declared before the profile, so the directory outlives the object that keeps its file there.
    TempDir dir;
    Profile profile(dir.file("profile.json"));
    HudWorld w(HudWorld::config("meadow"));
    w.play();
    profile.unlock("first_win");
    w.frames();
    EXPECT_EQ(w.hud->new_achievements(), (std::vector<std::string>{"first_win"}));
    // The expected text goes through the same translation as the display, so rewording the English
    // catalogue does not break the check.
    EXPECT_EQ(w.hud->toast()->text(), plat::format(Defs::t("★ Erfolg: %s"), Defs::t("Erster Sieg")));
    w.seconds(3.7);
    // The fade is applied to the toast's parent, so the label's own alpha would say nothing.
    EXPECT_LT(w.hud->toast()->parent_item()->modulate().a, 0.01f);
    w.end_by_clock();
    w.seconds(2.0);
    ASSERT_NE(w.hud->end_screen(), nullptr);
    bool listed = false;
    // Searches the end screen depth first with an explicit stack, so the label is found wherever
    // the layout nests it.
    std::vector<plat::Node*> todo = {w.hud->end_screen()};
    while (!todo.empty()) {
        plat::Node* n = todo.back();
        todo.pop_back();
        if (auto* l = dynamic_cast<plat::Label*>(n))
            listed |= l->text() == Defs::t("Neue Erfolge: ") + Defs::t("Erster Sieg");
        for (plat::Node* c : n->children()) todo.push_back(c);
    }
    EXPECT_TRUE(listed);
}

TEST(HudPlay, AfterTheTutorialTheGameplayHintsTakeOver) {
    HudWorld w(HudWorld::config("meadow"));
    w.play();
    ASSERT_NE(w.hud->tutorial(), nullptr);
    ASSERT_NE(w.hud->skip_button(), nullptr);
    w.hud->skip_button()->pressed.emit();
    // 66 frames, time for the tutorial to go and the first gameplay hint to take its place.
    w.seconds(1.1);
    EXPECT_FALSE(w.hud->skip_button()->is_visible());
    EXPECT_EQ(w.hud->hint()->text(), Defs::t("Nimm Ausrüstung von einem Waffenständer in deiner Burg (E / Aktion)."));
    // A hint that stands unchanged for 9 s goes away.
    w.seconds(9.5);
    EXPECT_EQ(w.hud->hint()->text(), "");
}
