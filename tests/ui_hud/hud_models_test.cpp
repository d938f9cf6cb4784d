/*
 * Checks the parts of the HUD that decide what to show, without a scene or a match. Time, facts
 * and actions are passed in as plain values, and the models answer with return values or through
 * hooks. Several of them keep state between calls, such as the open menu, the last digit or the
 * age of a row, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/defs.h"
#include "platform/core/format.h"
#include "platform/core/translation.h"
#include "ui/hud/countdown_digit.h"
#include "ui/hud/feed_column.h"
#include "ui/hud/hint_line.h"
#include "ui/hud/hud_text.h"
#include "ui/hud/modal_slot.h"

namespace {

// Records what the slot does through its hooks. These capture `this`, so a SlotWorld must stay
// where it was made and not be copied or moved.
struct SlotWorld {
    bool lan = false;
    bool paused = false;
    std::vector<std::string> sounds;
    std::vector<ModalSlot::Kind> shown;
    int hidden = 0;
    // Comes last, so the members its hooks write to exist before it and are destroyed after it.
    ModalSlot slot{ModalSlot::Hooks{
        [this] { return lan; },
        [this](bool p) { paused = p; },
        [this](const char* s) { sounds.push_back(s); },
        [this](ModalSlot::Kind k) { shown.push_back(k); },
        [this] { ++hidden; },
    }};
};

using Kind = ModalSlot::Kind;

} // namespace

TEST(ModalSlot, OpensOneMenuAtATimeAndPausesOnlyOffline) {
    struct Case {
        const char* name;
        bool lan;
        // Carried out in order. "end" opens the results, while "ended" only raises the flag that
        // later pause calls receive. "pause" closes open runes, but "toggle" leaves them open.
        std::vector<std::string> ops;
        Kind kind;
        bool paused;
    };
    const std::vector<Case> cases = {
        {"pause offline", false, {"pause"}, Kind::PAUSE, true},
        {"pause on a LAN", true, {"pause"}, Kind::PAUSE, false},
        {"pause twice resumes", false, {"pause", "pause"}, Kind::NONE, false},
        {"runes then pause action closes runes", false, {"runes", "pause"}, Kind::NONE, false},
        {"runes while paused ignored", false, {"pause", "runes"}, Kind::PAUSE, true},
        {"touch pause button while runes open", false, {"runes", "toggle"}, Kind::RUNES, true},
        {"pause after the end ignored", false, {"ended", "pause"}, Kind::NONE, false},
        {"end is final", false, {"end", "pause", "runes", "close", "toggle"}, Kind::END, false},
        {"end over a LAN menu", true, {"pause", "end"}, Kind::END, false},
        {"runes on a LAN", true, {"runes"}, Kind::RUNES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh slot for each case, so no menu or pause carries over.
        SlotWorld w;
        w.lan = c.lan;
        bool ended = false;
        for (const std::string& op : c.ops) {
            if (op == "pause") w.slot.pause_action(ended);
            if (op == "toggle") w.slot.toggle_pause(ended);
            if (op == "runes") w.slot.open_runes();
            if (op == "close") w.slot.close();
            if (op == "end") w.slot.end();
            if (op == "ended") ended = true;
        }
        EXPECT_EQ(w.slot.kind(), c.kind);
        // Runes pause the game just as the pause menu does, but neither does so on a LAN.
        EXPECT_EQ(w.paused, c.paused);
    }
}

TEST(ModalSlot, SoundsAndPanelsFollowTheSlot) {
    SlotWorld w;
    w.slot.open_runes();
    w.slot.close();
    // Opening clicks and closing plays the back sound; each happens once.
    EXPECT_EQ(w.sounds, (std::vector<std::string>{"ui_click", "ui_back"}));
    ASSERT_EQ(w.shown.size(), 1u);
    EXPECT_EQ(w.shown[0], Kind::RUNES);
    EXPECT_EQ(w.hidden, 1);
    // The results screen plays nothing and leaves the pause as it is.
    w.sounds.clear();
    w.slot.end();
    EXPECT_TRUE(w.sounds.empty());
    // Still false from the close above, which ended the pause of the runes.
    EXPECT_FALSE(w.paused);
    EXPECT_EQ(w.shown.back(), Kind::END);
}

TEST(CountdownDigit, ShowsThreeTwoOneNeverZeroAndClearsInPlay) {
    CountdownDigit d;
    std::vector<std::string> shown;
    // Runs a few frames past zero, where a "0" could slip in. The digit is the time rounded up, so
    // 2.98 still shows "3".
    for (double t = 3.0; t > -0.05; t -= 1.0 / 60.0)
        if (auto s = d.update(true, t)) shown.push_back(*s);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    // Leaving the countdown returns an empty text once, to clear the display, and after that
    // nothing.
    auto cleared = d.update(false, 0.0);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(*cleared, "");
    EXPECT_FALSE(d.update(false, 0.0));
}

TEST(FeedColumn, KeepsThreeRowsNewestLastAndFadesThemOut) {
    FeedColumn col(true, 0.6f, 10, 10);
    // The fourth row pushes out the oldest, "0", and leaves "1" to "3".
    for (int i = 0; i < 4; ++i) col.push({{{std::to_string(i), plat::Color{1, 1, 1, 1}}}, 14, true});
    ASSERT_EQ(col.rows().size(), 3u);
    EXPECT_EQ(col.rows().front().parts[0].text, "1");
    EXPECT_EQ(col.rows().back().parts[0].text, "3");
    // A row stands for 4 s and then fades over half a second: at 4.25 s it is at 0.5, and at 4.55
    // s it is gone.
    col.advance(4.0f);
    EXPECT_FLOAT_EQ(FeedColumn::alpha_of(col.rows().front()), 1.0f);
    col.advance(0.25f);
    EXPECT_NEAR(FeedColumn::alpha_of(col.rows().front()), 0.5f, 1e-4);
    col.advance(0.3f);
    EXPECT_TRUE(col.rows().empty());
}

TEST(HudText, PingColoursAnnouncementsAndUntrustedValues) {
    struct Ping {
        int ms;
        const char* hex;
    };
    // Both sides of each limit: the colour changes at exactly 80 and at exactly 160.
    for (Ping p : {Ping{0, "8ff08a"}, Ping{79, "8ff08a"}, Ping{80, "ffe27a"}, Ping{159, "ffe27a"},
                   Ping{160, "ff8a7a"}, Ping{900, "ff8a7a"}}) {
        SCOPED_TRACE(p.ms);
        EXPECT_EQ(HudText::ping_color(p.ms).to_hex(), p.hex);
    }
    // -1 addresses everyone; otherwise the number has to be the player's own.
    EXPECT_TRUE(HudText::for_player(-1, 1));
    EXPECT_TRUE(HudText::for_player(1, 1));
    EXPECT_FALSE(HudText::for_player(0, 1));
    // A team from a peer outside the match's teams picks a neutral colour instead of reading past the table.
    EXPECT_EQ(HudText::team_light(2, 2), HudText::team_light(-7, 2));
    EXPECT_NE(HudText::team_light(1, 2), HudText::team_light(2, 2));
    EXPECT_NE(HudText::team_light(2, 3), HudText::team_light(2, 2))
        << "the third team has its colour in its match";
    // Names lose control characters, so an escape sequence shows as the plain text it is.
    EXPECT_EQ(HudText::plain_name("Ra\ngn\x1b[31mar"), "Ragn[31mar");
    EXPECT_EQ(HudText::shout("follow"), Defs::t("Folgt mir!"));
    // An unknown shout gives an empty text.
    EXPECT_EQ(HudText::shout("dance"), "");
}

TEST(HintLine, FirstApplicableLineWins) {
    plat::set_locale("en");
    using F = HintLine::Facts;
    // The common base: a knight with nothing else going on, for whom no line applies. The other
    // facts are copies of it.
    F armed;
    armed.cls = Defs::Cls::KNIGHT;
    struct Case {
        const char* name;
        F facts;
        std::string starts;
    };
    // Most cases also set a fact that a later line would answer to, which proves the order: the
    // squire carries an egg, the siege defender has a ball, the carrier has another beside it, and
    // the gate case also has the egg at home.
    F squire = armed;
    squire.cls = Defs::Cls::SQUIRE;
    squire.carries_egg = true;
    F siege = armed;
    siege.siege_defender_free = true;
    siege.ball = true;
    F ball = armed;
    ball.ball = true;
    F carrier = armed;
    carrier.carries_egg = true;
    carrier.beside_carrier = true;
    F beside = armed;
    beside.beside_carrier = true;
    beside.raids = true;
    beside.enemy_gate_up_outside = true;
    F gate = armed;
    gate.raids = true;
    gate.enemy_gate_up_outside = true;
    gate.enemy_egg_home = true;
    F steal = armed;
    steal.raids = true;
    steal.enemy_egg_home = true;
    F late = armed;
    // After a minute of play the general tip appears if nothing more pressing applies.
    late.elapsed = 61.0;
    F brawl_gate = armed;
    // A standing gate alone gives no hint; raids has to be set too.
    brawl_gate.enemy_gate_up_outside = true;
    const std::vector<Case> cases = {
        {"squire", squire, Defs::t("Nimm Ausrüstung von einem Waffenständer in deiner Burg (E / Aktion).")},
        {"siege defender", siege,
         Defs::t("Siege: hold your castle until the time runs out! Repair the gate, build barricades and "
                 "mines.")},
        {"ball", ball,
         plat::format(Defs::t("Schieß den Ball durch das Tor der %s – lauf hinein oder schlag zu!"),
                      Defs::team_name(1))},
        {"carrier", carrier,
         Defs::t("Trag das Ei zu deinem Altar! Mitstreiter neben dir tragen mit und machen dich schneller.")},
        {"beside", beside,
         Defs::t("Lauf direkt neben dem Träger mit – gemeinsam tragt ihr das Ei schneller!")},
        {"gate", gate,
         plat::format(Defs::t("Brich das Tor der %s auf (Angriff: Linksklick / Schwert-Taste)."),
                      Defs::team_name(1))},
        {"steal", steal,
         plat::format(Defs::t("Stiehl das %s aus dem Hort im Inneren der Burg!"), Defs::egg_name(1))},
        {"late", late,
         Defs::t("Tipp: Splitter aus den Quellen laden dein Ei auf – bei 100 % schlüpft ein Drachenjunges!")},
        {"early", armed, ""},
        {"gate outside raids", brawl_gate, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole line, not only its beginning.
        EXPECT_EQ(HintLine::choose(c.facts), c.starts);
    }
}

TEST(HintLine, AHintStandingTooLongHidesUntilAnotherComes) {
    HintLine line;
    EXPECT_EQ(line.show("a"), "a");
    line.age(9.0f);
    EXPECT_EQ(line.show("a"), "a"); // exactly 9 s still shows
    // 9.1 s in all is past the limit. Asking for the same hint again does not bring it back,
    // however long it waits.
    line.age(0.1f);
    EXPECT_EQ(line.show("a"), "");
    line.age(30.0f);
    EXPECT_EQ(line.show("a"), "");
    // The empty text counts as another hint: it resets the age, so "a" shows again.
    EXPECT_EQ(line.show(""), "");
    EXPECT_EQ(line.show("a"), "a");
}
