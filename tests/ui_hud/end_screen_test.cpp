/*
 * Checks which buttons the results screen offers, which one has the focus, and how a siege is
 * summed up in words. The first test builds a screen for each row of a table, with a match
 * configured for that row. The second edits one match between calls of siege_summary, which works
 * out its text from the match anew each time.
 */
#include <gtest/gtest.h>

#include "core/campaign.h"
#include "game/match_world.h"
#include "game/team_state.h"
#include "platform/core/format.h"
#include "ui/hud/end_screen.h"

namespace {

struct Outcome {
    const char* name;
    Defs::Mode mode;
    int chapter;
    int siege_round;
    int winner; // relative: 0 the player's team, 1 the other, -1 a draw
    // Translation keys in the order of the buttons, not the texts shown; Defs::t turns them into
    // the current language.
    std::vector<std::string> buttons;
};

} // namespace

TEST(EndScreen, ButtonsLeadOnByMatchKindAndOutcome) {
    plat::set_locale("en");
    // Winning the last chapter offers no next one, so the table needs its index.
    const int last = Campaign::COUNT - 1;
    const std::vector<Outcome> cases = {
        {"skirmish won", Defs::Mode::RAID, -1, 1, 0, {"Nochmal", "Hauptmenü"}},
        {"skirmish draw", Defs::Mode::RAID, -1, 1, -1, {"Nochmal", "Hauptmenü"}},
        {"chapter won", Defs::Mode::RAID, 0, 1, 0, {"Nächstes Kapitel", "Nochmal", "Hauptmenü"}},
        {"chapter lost", Defs::Mode::RAID, 0, 1, 1, {"Nochmal", "Hauptmenü"}},
        {"last chapter won", Defs::Mode::RAID, last, 1, 0, {"Nochmal", "Hauptmenü"}},
        {"siege round 1", Defs::Mode::SIEGE, -1, 1, 0, {"Round 2: switch sides!", "Hauptmenü"}},
        {"siege round 2", Defs::Mode::SIEGE, -1, 2, 1, {"Nochmal", "Hauptmenü"}},
    };
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.name);
        MatchConfig cfg = MatchWorld::config("meadow", 1, c.mode);
        cfg.chapter = c.chapter;
        cfg.siege_round = c.siege_round;
        if (c.siege_round == 2) cfg.siege_attacker = 0;
        MatchWorld w(cfg);
        Match& m = *w.match;
        // Turns the relative winner into a team index; a draw stays -1.
        int winner = c.winner < 0 ? -1 : (c.winner == 0 ? m.player_team : m.other(m.player_team));
        EndScreen screen;
        HudExits exits;
        // The exits are empty because no button is pressed here.
        screen.build(m, winner, {}, exits);
        std::vector<std::string> want;
        for (const std::string& b : c.buttons) want.push_back(Defs::t(b));
        EXPECT_EQ(screen.button_texts(), want);
        ASSERT_NE(screen.focus_button(), nullptr);
        // The first button holds the focus, so confirming at once takes the main way on.
        EXPECT_EQ(screen.focus_button()->text(), want[0]);
    }
}

TEST(EndScreen, SiegeSummaryNamesBothRounds) {
    plat::set_locale("en");
    MatchConfig cfg = MatchWorld::config("meadow", 1, Defs::Mode::SIEGE);
    cfg.siege_attacker = 0;
    cfg.time_limit = 300.0f;
    MatchWorld w(cfg);
    Match& m = *w.match;
    // 185 seconds have been played, which reads as 3:05.
    m.time_left = 300.0 - 185.0;
    m.teams[0]->score = 1;
    std::string sep = "  ·  ";
    EXPECT_EQ(EndScreen::siege_summary(m),
              EndScreen::round_text(1, 0, 185.0f) + sep +
                  plat::format(Defs::t("Round 2: %s attacks next."), Defs::team_name(1)));
    EXPECT_NE(EndScreen::round_text(1, 0, 185.0f).find("3:05"), std::string::npos);
    m.teams[0]->score = 0;
    // Without a score the round has no time and -1 takes its place. Only the beginning is
    // compared; what follows it is left open.
    EXPECT_EQ(EndScreen::siege_summary(m).substr(0, EndScreen::round_text(1, 0, -1.0f).size()),
              EndScreen::round_text(1, 0, -1.0f));
    // Now team 0 attacks second: the stored 90 s belong to team 1's first round, the 185 s of this
    // match to team 0's.
    m.config->siege_round = 2;
    m.config->siege_first_time = 90.0f;
    m.teams[0]->score = 1;
    EXPECT_EQ(EndScreen::siege_summary(m), EndScreen::round_text(1, 1, 90.0f) + sep + EndScreen::round_text(2, 0, 185.0f));
}
