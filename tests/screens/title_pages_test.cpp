/*
 * Exercises the campaign, skirmish, how-to-play, statistics and wardrobe pages through the same
 * keys, clicks and taps a player uses. Each test prepares the profile or the skirmish
 * configuration first and then opens the page, since a page shows the state it was built from.
 * Results are read from three places: the controls of the page, the configuration handed to the
 * router, and the profile and options files in the world's own directory. Comparing a file's text
 * before and after an action shows whether that action saved anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "art/char_model.h"
#include "core/campaign.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/ui/popups.h"
#include "title_world.h"
#include "ui/map_preview.h"
#include "ui/mini_stars.h"
#include "ui/pages/campaign_page.h"
#include "ui/pages/how_to_play_page.h"
#include "ui/pages/skin_preview.h"
#include "ui/pages/skirmish_page.h"
#include "ui/pages/stats_page.h"
#include "ui/pages/wardrobe_page.h"
#include "ui/ribbon.h"
#include "ui/stepper_pill.h"
#include "ui/ui_theme.h"
#include "ui/xp_bar.h"

namespace {

using plat::Control;

// Collects every T in tree order, the root included, a parent before its children. Callers that
// pair the result with a list by index depend on this order.
template <class T> std::vector<T*> all_of(plat::Node* root) {
    std::vector<T*> out;
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (plat::Node* child : root->children())
        for (T* found : all_of<T>(child)) out.push_back(found);
    return out;
}

std::vector<std::string> label_texts(plat::Node* root) {
    std::vector<std::string> out;
    for (plat::Label* l : all_of<plat::Label>(root)) out.push_back(l->text());
    return out;
}

// Compares whole label texts, so a label that merely contains the text does not count.
bool has_text(plat::Node* root, const std::string& text) {
    for (const std::string& t : label_texts(root))
        if (t == text) return true;
    return false;
}

// A file that does not exist reads as "<missing>", which keeps it apart from an empty one and lets
// a before and after comparison work even when nothing has been saved yet.
std::string file_text(const std::string& path) {
    return plat::read_file(path).value_or("<missing>");
}

struct Pages : TitleWorld {
    template <class T> T* page() const {
        // Gives nullptr both on the home and when the open page holds no T, so a test can tell
        // that the expected page is really there.
        return title()->page() ? title()->page()->find_child_of_type<T>() : nullptr;
    }
    std::string page_title() const {
        auto* ribbon = title()->page() ? title()->page()->find_child_of_type<Ribbon>() : nullptr;
        return ribbon ? ribbon->text() : "";
    }
    StepperPill* stepper(const std::string& caption) const {
        // The rows are named by their caption. A page must be open, or this dereferences null; a
        // row the current mode does not have gives nullptr.
        return dynamic_cast<StepperPill*>(title()->page()->find_child(caption));
    }
    // Moves the focus down until the named control has it.
    bool focus_down_to(const std::string& name) {
        // At most twelve presses, so a name that is not on the page ends in false instead of an
        // endless loop.
        for (int i = 0; i < 12 && focused_name() != name; ++i) key(plat::Key::DOWN);
        return focused_name() == name;
    }
    void open(TitleMenu::Show show) {
        (title()->*show)();
        run(0.5);
    }
};

TEST(CampaignPages, LocksStarsAndTheNextChapterComeFromTheProfile) {
    Pages w;
    w.profile->complete_chapter(0, 3);
    w.profile->complete_chapter(1, 1);
    w.open(&TitleMenu::show_campaign);
    CampaignPage* page = w.page<CampaignPage>();
    ASSERT_NE(page, nullptr);
    // Chapters 0 and 1 are won with 3 and 1 stars and chapter 2 is open but not yet won. That
    // leaves 3 to 5 locked, which is the i > 2 below.
    const int stars[] = {3, 1, 0, 0, 0, 0};
    for (int i = 0; i < Campaign::COUNT; ++i) {
        SCOPED_TRACE(i);
        plat::Button* card = page->card(i);
        EXPECT_EQ(card->is_disabled(), i > 2);
        EXPECT_EQ(card->find_child_of_type<MiniStars>()->count, stars[i]);
    }
    EXPECT_EQ(w.focused_name(), "Chapter3") << "the next chapter";
    EXPECT_TRUE(has_text(page->card(3), "Chapter 4 · locked"));
    EXPECT_TRUE(has_text(page->card(3), "Win chapter 3 to unlock"));
    EXPECT_TRUE(has_text(page->card(0), "The Egg of Emberkeep"));
    EXPECT_TRUE(has_text(page->card(0), "Glimmer Meadows · Egg Raid · 3 vs 3"));

    // A locked card does nothing when pressed; an open one leads to its briefing.
    w.click(TitleWorld::centre(page->card(4)));
    EXPECT_EQ(w.page_title(), "Campaign");
    // The click on the locked card left the focus on Chapter3, so Enter opens the third briefing.
    w.key(plat::Key::ENTER);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(w.page_title().rfind("Chapter 3: ", 0), 0u) << w.page_title();
    EXPECT_EQ(w.focused_name(), "Start");
    // Back from a briefing goes home.
    w.key(plat::Key::ESCAPE);
    EXPECT_EQ(w.title()->page(), nullptr);

    // With every chapter won the last one is the next.
    for (int i = 2; i < Campaign::COUNT; ++i) w.profile->complete_chapter(i, 2);
    // The page is opened again because the earlier one was closed and showed the older profile.
    w.open(&TitleMenu::show_campaign);
    EXPECT_EQ(w.focused_name(), "Chapter6");
    EXPECT_FALSE(w.page<CampaignPage>()->card(5)->is_disabled());
}

TEST(CampaignPages, EveryBriefingTellsItsStoryAndFactsAndStartsItsChapter) {
    const char* facts[] = {
        "Map: Glimmer Meadows · 3 vs 3 · Goal: 1 raid · Time: 7 min · Easy",
        "Map: Crater Lake · 4 vs 4 · Goal: 2 raids · Time: 8 min · Normal",
        "Map: Spark Canyon · 5 vs 5 · Goal: 2 raids · Time: 8 min · Normal",
        "Map: Crater Lake · 5 vs 5 · Goal: 25 kills · Time: 7 min · Normal",
        "Map: Spark Canyon · 6 vs 6 · Goal: 2 raids · Time: 9 min · Normal",
        "Map: Glimmer Meadows · 6 vs 6 · Goal: 3 raids · Time: 10 min · Hard",
    };
    Pages w;
    for (int i = 0; i < Campaign::COUNT; ++i) {
        SCOPED_TRACE(i);
        // The line is checked by itself and again below as a label on the page, so a wrong text
        // and a text that is not shown fail separately.
        EXPECT_EQ(ChapterBriefing::facts_line(i), facts[i]);
        w.title()->show_chapter(i);
        w.run(0.3);
        ChapterBriefing* page = w.page<ChapterBriefing>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(has_text(page, Defs::t(Campaign::CHAPTERS[size_t(i)].story)));
        EXPECT_TRUE(has_text(page, facts[i]));
    }
    // An index below zero is held to the first chapter.
    w.title()->show_chapter(-3);
    w.run(0.3);
    EXPECT_EQ(w.page_title(), "Chapter 1: The Egg of Emberkeep");
    w.tap(TitleWorld::centre(w.page<ChapterBriefing>()->start_button()));
    ASSERT_TRUE(w.router->last_config());
    // Comparing the dictionaries checks all the fields they hold at once, so the button must hand
    // over exactly what make_config builds for the chapter.
    EXPECT_EQ(w.router->last_config()->to_dict(), Campaign::make_config(0).to_dict());
    EXPECT_EQ(w.router->last_config()->chapter, 0);
}

TEST(SkirmishPage, KeyboardSetupIsPlayedAsShownAndKeptAsTheLastSkirmish) {
    Pages w;
    const std::string options = w.dir.file("settings.cfg");
    // Taken before the page opens, as the state that choosing must leave alone until the match is
    // started.
    const std::string before = file_text(options);
    w.open(&TitleMenu::show_skirmish);
    EXPECT_EQ(w.focused_name(), "Mode");
    // Egg raid -> brawl: the page is rebuilt with the kills row and the focus stays on the mode.
    w.key(plat::Key::RIGHT);
    w.run(0.3);
    EXPECT_EQ(w.title()->skirmish_config().mode, Defs::Mode::BRAWL);
    EXPECT_EQ(w.focused_name(), "Mode");
    ASSERT_NE(w.stepper("Knockouts to win"), nullptr);
    // selected() is an index into items(), so this reads the text the row shows: 30 knockouts to
    // begin with.
    EXPECT_EQ(w.stepper("Knockouts to win")->items()[size_t(w.stepper("Knockouts to win")->selected())],
              "30");
    // Soul harvest moves to the first map that allows it; the preview shows that map.
    w.key(plat::Key::RIGHT);
    w.key(plat::Key::RIGHT);
    w.run(0.3);
    // The map changed without a key press on its own row: the mode does not allow the map chosen
    // before.
    EXPECT_EQ(w.title()->skirmish_config().map_id, "trinity");
    EXPECT_EQ(w.page<SkirmishPage>()->preview()->map()->id, "trinity");
    ASSERT_NE(w.stepper("Souls to win"), nullptr);
    // Three sides in the first entry show that the row was rebuilt for a map with three teams.
    EXPECT_EQ(w.stepper("Team size")->items().front(), "1 vs 1 vs 1");
    // The third team, then one step up the souls: 30 is followed by 35.
    ASSERT_TRUE(w.focus_down_to("Your team"));
    // Teams count from 0, so one step left of the first wraps round to the third, index 2.
    w.key(plat::Key::LEFT);
    EXPECT_EQ(w.title()->skirmish_config().player_team, 2);
    EXPECT_EQ(w.page<SkirmishPage>()->preview()->team(), 2);
    EXPECT_EQ(file_text(options), before) << "choosing writes nothing";
    w.key(plat::Key::UP);
    w.key(plat::Key::UP);
    w.key(plat::Key::UP);
    EXPECT_EQ(w.focused_name(), "Souls to win");
    w.key(plat::Key::RIGHT);
    EXPECT_EQ(w.title()->skirmish_config().kill_target, 35);

    w.click(TitleWorld::centre(w.page<SkirmishPage>()->start_button()));
    ASSERT_TRUE(w.router->last_config());
    const MatchConfig& played = *w.router->last_config();
    EXPECT_EQ(played.mode, Defs::Mode::REAPER);
    EXPECT_EQ(played.map_id, "trinity");
    EXPECT_EQ(played.kill_target, 35);
    EXPECT_EQ(played.player_team, 2);
    // A chapter of -1 marks a match outside the campaign.
    EXPECT_EQ(played.chapter, -1);

    // A fresh start reads it back from the options file and opens the page on it.
    Settings fresh(Settings::Host{}, options);
    MatchConfig again;
    again.apply_dict(fresh.last_skirmish);
    // Starting the match saved the setup: a new Settings on the same file yields the very
    // configuration that was played.
    EXPECT_EQ(again.to_dict(), played.to_dict());
}

TEST(SkirmishPage, SwitchingToATwoTeamMapTakesTheThirdTeamToTheSecond) {
    Pages w;
    // A reference to the title screen's own configuration: the page opens on the values set here,
    // and its changes can be read back through it.
    MatchConfig& cfg = w.title()->skirmish_config();
    cfg.map_id = "trinity";
    cfg.player_team = 2;
    w.open(&TitleMenu::show_skirmish);
    ASSERT_TRUE(w.focus_down_to("Map"));
    w.key(plat::Key::LEFT); // wraps from the triad back to the canyon
    w.run(0.3);
    EXPECT_EQ(cfg.map_id, "canyon");
    // Index 2 does not exist with two teams, so the choice drops to 1, the last one that does.
    EXPECT_EQ(cfg.player_team, 1);
    EXPECT_EQ(w.stepper("Your team")->items().size(), 2u);
    EXPECT_EQ(w.focused_name(), "Map");
}

TEST(HowToPlayPage, PagingWrapsAndLeavesOnlyTheShownTabPressed) {
    Pages w;
    w.open(&TitleMenu::show_howto);
    HowToPlayPage* page = w.page<HowToPlayPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(w.focused_name(), "Lesson1");
    // Gathers all pressed tabs, so comparing with a list of one checks both that the shown tab is
    // on and that the others are off.
    auto pressed = [&] {
        std::vector<int> on;
        for (size_t i = 0; i < page->tabs().size(); ++i)
            if (page->tabs()[i]->is_pressed()) on.push_back(int(i));
        return on;
    };
    w.click(TitleWorld::centre(page->previous_button()));
    // There are eleven lessons with indices 0 to 10, so going back from the first lands on 10,
    // which the counter shows as 11.
    EXPECT_EQ(page->current(), 10);
    EXPECT_EQ(page->counter()->text(), "11 / 11");
    EXPECT_EQ(pressed(), std::vector<int>{10});
    w.click(TitleWorld::centre(page->next_button()));
    EXPECT_EQ(page->counter()->text(), "1 / 11");
    EXPECT_EQ(pressed(), std::vector<int>{0});

    // The PC controls: one table of twelve rows; a tab press shows its page from the top.
    w.click(TitleWorld::centre(page->tabs()[1]));
    EXPECT_EQ(pressed(), std::vector<int>{1});
    auto grids = all_of<plat::GridContainer>(page->content());
    ASSERT_EQ(grids.size(), 1u);
    // Twelve rows of two cells each.
    EXPECT_EQ(grids[0]->child_controls().size(), 24u);
    w.run(0.2);
    // Scrolled to the end first, so the final check can tell that the next lesson starts at the
    // top again.
    page->scroll()->set_scroll_vertical(page->scroll()->max_scroll());
    w.key(plat::Key::DOWN);
    w.key(plat::Key::ENTER);
    EXPECT_EQ(page->current(), 2);
    EXPECT_EQ(page->scroll()->scroll_vertical(), 0.0f);
}

TEST(StatsPage, ShowsTheProfileAndResetsItOnlyWhenConfirmed) {
    Pages w;
    // 3725 seconds are 62 minutes and 5 seconds, shown below as 62:05 with no hours split off. The
    // 12.6 kills are cut to 12, not rounded to 13.
    w.profile->add_stat("playtime", 3725.0);
    w.profile->add_stat("kills", 12.6);
    w.profile->unlock("first_win");
    w.profile->unlock("trapper");
    w.open(&TitleMenu::show_stats);
    StatsPage* page = w.page<StatsPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(w.focused_name(), "AchievementsTab");
    EXPECT_EQ(page->tabs()[0]->text(), "Achievements  2 / 17");
    EXPECT_TRUE(page->content(0)->is_visible());
    EXPECT_FALSE(page->content(1)->is_visible());
    const auto order = StatsPage::achievement_order(*w.profile);
    ASSERT_EQ(order.size(), 17u);
    // Unlocked achievements come before the locked ones.
    EXPECT_EQ(std::string(order[0]), "first_win");
    EXPECT_EQ(std::string(order[1]), "trapper");
    const auto tiles = StatsPage::tiles(*w.profile);
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_EQ(tiles[4].value, "12");
    EXPECT_EQ(tiles[4].caption, "Enemies defeated");
    EXPECT_EQ(tiles[11].value, "62:05");

    w.click(TitleWorld::centre(page->tabs()[1]));
    EXPECT_TRUE(page->content(1)->is_visible());
    EXPECT_FALSE(page->content(0)->is_visible());

    const std::string before = file_text(w.dir.file("profile.json"));
    // Looks the dialog up afresh at each call, because closing it removes it and a kept pointer
    // would dangle.
    auto dialog = [&] {
        return dynamic_cast<plat::ConfirmationDialog*>(w.title()->find_child("ResetDialog"));
    };
    w.click(TitleWorld::centre(page->reset_button()));
    ASSERT_NE(dialog(), nullptr);
    w.click(TitleWorld::centre(dialog()->cancel_button()));
    EXPECT_EQ(dialog(), nullptr);
    // The same page object is still open: cancelling does not rebuild it.
    EXPECT_EQ(w.page<StatsPage>(), page);
    EXPECT_EQ(file_text(w.dir.file("profile.json")), before);

    w.click(TitleWorld::centre(page->reset_button()));
    w.key(plat::Key::ENTER); // the dialog focuses its confirm button
    w.run(0.3);
    EXPECT_EQ(dialog(), nullptr);
    StatsPage* fresh = w.page<StatsPage>();
    ASSERT_NE(fresh, nullptr);
    // Confirming builds a new page, so the old pointer and its tabs must not be used from here on.
    EXPECT_NE(fresh, page);
    EXPECT_EQ(fresh->tabs()[0]->text(), "Achievements  0 / 17");
    EXPECT_TRUE(fresh->tabs()[0]->is_pressed());
    // Only the play time is written as 0:00; the other tiles show a plain 0.
    for (const StatsPage::Tile& tile : StatsPage::tiles(*w.profile))
        EXPECT_TRUE(tile.value == "0" || tile.value == "0:00") << tile.caption;
    auto* bar = fresh->content(0)->find_child_of_type<XpBar>();
    EXPECT_EQ(bar->ratio, 0.0f);
    EXPECT_EQ(bar->caption, "0 of 17 unlocked");
    // The reset also reached the disk, where the unlocked achievement is gone.
    EXPECT_EQ(file_text(w.dir.file("profile.json")).find("first_win"), std::string::npos);
}

TEST(WardrobePage, ALockedLookIsTriedOnButNeverEquipped) {
    Pages w;
    w.profile->add_stat("xp", 500.0); // level 3
    w.profile->set_skin(1);
    // Saved now, so the text read below already holds look 1 and a later difference can come only
    // from the page.
    w.profile->save_profile();
    w.run(0.1);
    w.open(&TitleMenu::show_wardrobe);
    WardrobePage* page = w.page<WardrobePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(w.focused_name(), "Look1");
    EXPECT_EQ(page->preview()->skin(), 1);
    EXPECT_EQ(page->preview()->current_class(), Defs::Cls::KNIGHT);
    EXPECT_EQ(page->status()->text(), "Equipped");
    // The figure's details thin out by the distance from the stage's camera, not the demo match's.
    ASSERT_TRUE(page->preview()->figure()->animator().lod_focus);
    // lod_focus is an optional value, so the check that it is set must come before this
    // dereference.
    EXPECT_EQ(*page->preview()->figure()->animator().lod_focus, SkinPreview::EYE);
    EXPECT_TRUE(has_text(page, "Level 3"));

    const std::string before = file_text(w.dir.file("profile.json"));
    w.run(0.5);
    const float turn = page->preview()->figure()->rotation().y;
    EXPECT_GT(turn, 0.0f) << "the figure turns";
    w.click(TitleWorld::centre(page->looks()[5]));
    EXPECT_EQ(page->preview()->skin(), 5);
    EXPECT_EQ(page->look_name()->text(), "Shadow Hunt");
    EXPECT_EQ(page->status()->text(), "Unlocks at level 10");
    // The pressed tile marks the equipped look, not the one tried on. Look 5 is on the figure
    // while look 1 stays pressed and stays in the profile.
    EXPECT_TRUE(page->looks()[1]->is_pressed());
    EXPECT_FALSE(page->looks()[5]->is_pressed());
    EXPECT_EQ(w.profile->skin, 1);
    EXPECT_NEAR(page->preview()->figure()->rotation().y, turn, 0.1f) << "the turn goes on";
    w.run(0.2);
    EXPECT_EQ(file_text(w.dir.file("profile.json")), before);

    // An unlocked look is equipped and saved.
    w.click(TitleWorld::centre(page->looks()[0]));
    EXPECT_EQ(w.profile->skin, 0);
    EXPECT_EQ(page->status()->text(), "Equipped");
    EXPECT_TRUE(page->looks()[0]->is_pressed());
    EXPECT_FALSE(page->looks()[1]->is_pressed());

    // The classes wrap both ways.
    auto* next = dynamic_cast<plat::Button*>(page->find_child("NextClass"));
    auto* prev = dynamic_cast<plat::Button*>(page->find_child("PrevClass"));
    w.click(TitleWorld::centre(prev));
    // One step back from the knight, the first class, wraps to the tinker, the last.
    EXPECT_EQ(page->preview()->current_class(), Defs::Cls::TINKER);
    EXPECT_EQ(page->class_title()->text(), Defs::class_title(Defs::Cls::TINKER, false));
    for (int i = 0; i < 6; ++i) w.click(TitleWorld::centre(next));
    EXPECT_EQ(page->preview()->current_class(), Defs::Cls::TINKER) << "six steps come round again";
    EXPECT_TRUE(page->preview()->figure()->upgraded());

    // Opening the page again shows the equipped look on the knight.
    w.open(&TitleMenu::show_wardrobe);
    // Fetched again because opening the page replaced it; the earlier page pointer and its class
    // buttons belong to the old one.
    page = w.page<WardrobePage>();
    EXPECT_EQ(page->preview()->skin(), 0);
    EXPECT_EQ(page->preview()->current_class(), Defs::Cls::KNIGHT);
}

TEST(WardrobePage, QuestRowsShowTheirProgressCappedAtTheTarget) {
    Pages w;
    // Eleven kills of a target of ten (or more than any target) fill the bar and tick the quest.
    plat::Dict record{{"outcome", 1}, {"difficulty", 1}, {"kills", 11}, {"captures", 2}, {"resources", 12},
                      {"wins", 1},    {"shards", 13},    {"gates", 2},  {"runes", 3}};
    w.profile->record_match(record);
    w.open(&TitleMenu::show_wardrobe);
    WardrobePage* page = w.page<WardrobePage>();
    auto bars = all_of<XpBar>(page->find_child("Quests"));
    ASSERT_EQ(bars.size(), 3u);
    // The bars stand in the order of this list, so index i means the same quest in both.
    const auto quests = w.profile->daily_quests();
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(quests[i].quest->id);
        // Exactly 1 although the counts may run past the target: 11 kills of 10 would give 1.1
        // without the cap.
        EXPECT_EQ(bars[i]->ratio, 1.0f);
        // The count is capped in the text as well: it reads 10 / 10, not 11 / 10.
        EXPECT_EQ(bars[i]->caption,
                  plat::format("%d / %d", quests[i].quest->target, quests[i].quest->target));
        EXPECT_TRUE(
            has_text(page, "✔ " + plat::format(Defs::t(quests[i].quest->text), quests[i].quest->target)));
    }
}

} // namespace
