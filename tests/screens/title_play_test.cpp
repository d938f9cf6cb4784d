#include <gtest/gtest.h>

#include <string>

#include "ai/ai_brain.h"
#include "core/campaign.h"
#include "game/team_state.h"
#include "screens/match_screen.h"
#include "title_world.h"
#include "ui/hud/end_screen.h"
#include "ui/pages/campaign_page.h"
#include "ui/pages/skirmish_page.h"
#include "units/unit.h"

namespace {

// The whole game as it starts, headless, with the real match screen behind the router: a page starts a
// match, bots play it for the player, and the results lead back to the title screen.
struct PlayWorld : TitleWorld {
    PlayWorld()
        : TitleWorld(TitleMenu::Host{}, plat::Vec2(1280.0f, 720.0f), [this] {
              HudExits exits;
              exits.restart = [this] { router->restart_match(); };
              exits.menu = [this](const std::string& page) { router->goto_menu(page); };
              exits.match = [this](const MatchConfig& cfg) { router->goto_match(cfg.copy()); };
              return std::make_unique<MatchScreen>(std::move(exits), MatchScreen::current_options());
          }) {}

    MatchScreen* match() const { return dynamic_cast<MatchScreen*>(router->current_screen()); }

    // Bots stand in for the player's inputs; after a while of play the clock runs out with the player's
    // team a raid ahead, and the results come up.
    void play_to_results(double seconds) {
        MatchScreen* m = match();
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->player, nullptr);
        m->player->controller = std::make_unique<AIBrain>(m->player, m->config->difficulty);
        run(seconds);
        ASSERT_NE(m->state, Match::State::ENDED) << "the bots should not decide it this soon";
        EXPECT_GT(m->elapsed, seconds - Match::INTRO_TIME - 1.0) << "the match was played";
        m->teams[size_t(m->player_team)]->score += 1;
        m->time_left = 0.001;
        run(2.2);
        ASSERT_EQ(m->state, Match::State::ENDED);
        ASSERT_NE(m->hud(), nullptr);
        ASSERT_NE(m->hud()->end_screen(), nullptr);
    }
    plat::Button* result_button(const std::string& text) const {
        return button_in(match()->hud()->end_screen(), text);
    }
    static plat::Button* button_in(plat::Node* root, const std::string& text) {
        if (auto* b = dynamic_cast<plat::Button*>(root); b && b->text() == text) return b;
        for (plat::Node* child : root->children())
            if (plat::Button* found = button_in(child, text)) return found;
        return nullptr;
    }
};

TEST(TitlePlay, AChapterAndASkirmishArePlayedFromTheTitleScreenAndRecorded) {
    PlayWorld w;
    // Home -> campaign -> chapter 1 -> start, by keys alone.
    EXPECT_EQ(w.focused_name(), "Campaign");
    w.key(plat::Key::ENTER);
    w.run(0.3);
    EXPECT_EQ(w.focused_name(), "Chapter1");
    w.key(plat::Key::ENTER);
    w.run(0.3);
    EXPECT_EQ(w.focused_name(), "Start");
    w.key(plat::Key::ENTER);
    w.run(1.2);
    ASSERT_NE(w.match(), nullptr);
    EXPECT_EQ(w.match()->config->chapter, 0);
    EXPECT_EQ(w.match()->config->map_id, Campaign::make_config(0).map_id);
    w.play_to_results(8.0);

    // The profile on disk holds the chapter's stars and the match.
    {
        Profile on_disk(w.dir.file("profile.json"));
        EXPECT_GE(on_disk.chapter_stars(0), 1);
        EXPECT_EQ(on_disk.chapter_unlocked(), 1);
        EXPECT_EQ(on_disk.stat("matches"), 1.0);
        EXPECT_EQ(on_disk.stat("wins"), 1.0);
    }

    // "Next chapter" leads to the second chapter's briefing on the title screen.
    plat::Button* next = w.result_button("Next chapter");
    ASSERT_NE(next, nullptr);
    w.click(TitleWorld::centre(next));
    w.run(1.5);
    ASSERT_NE(w.title(), nullptr);
    ASSERT_NE(w.title()->page(), nullptr);
    EXPECT_NE(w.title()->page()->find_child_of_type<ChapterBriefing>(), nullptr);
    EXPECT_EQ(w.focused_name(), "Start");
    w.key(plat::Key::ESCAPE);
    w.title()->show_campaign();
    w.run(0.3);
    EXPECT_EQ(w.focused_name(), "Chapter2") << "the chapter just opened is the next one";
    w.key(plat::Key::ESCAPE);

    // Home -> skirmish by touch: brawl instead of the raid, then start it.
    auto* card = dynamic_cast<plat::Control*>(w.title()->home()->find_child("Skirmish"));
    ASSERT_NE(card, nullptr);
    w.tap(TitleWorld::centre(card));
    w.run(0.3);
    EXPECT_EQ(w.focused_name(), "Mode");
    w.key(plat::Key::RIGHT);
    w.run(0.3);
    auto* page = w.title()->page()->find_child_of_type<SkirmishPage>();
    ASSERT_NE(page, nullptr);
    w.click(TitleWorld::centre(page->start_button()));
    w.run(1.2);
    ASSERT_NE(w.match(), nullptr);
    EXPECT_EQ(w.match()->config->mode, Defs::Mode::BRAWL);
    EXPECT_EQ(w.match()->config->chapter, -1);
    w.play_to_results(5.0);
    {
        Profile on_disk(w.dir.file("profile.json"));
        EXPECT_EQ(on_disk.stat("matches"), 2.0);
    }
    plat::Button* menu = w.result_button("Main menu");
    ASSERT_NE(menu, nullptr);
    w.click(TitleWorld::centre(menu));
    w.run(1.5);
    ASSERT_NE(w.title(), nullptr);

    // The last skirmish is kept: the options file holds it and the title screen starts from it.
    Settings fresh(Settings::Host{}, w.dir.file("settings.cfg"));
    MatchConfig kept;
    kept.apply_dict(fresh.last_skirmish);
    EXPECT_EQ(kept.mode, Defs::Mode::BRAWL);
    EXPECT_EQ(w.title()->skirmish_config().mode, Defs::Mode::BRAWL);
}

} // namespace
