/*
 * Checks the campaign's chapter table through the functions that read it. make_config() turns a
 * chapter index into a MatchConfig, which is compared field by field with the expected rows, then
 * altered to prove that it is a copy, and finally asked for with indices outside the table. rate()
 * is checked as a plain function of its three inputs, and the story texts are checked against the
 * English catalogue.
 */
#include "core/campaign.h"
#include "platform/core/translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Cls = Defs::Cls;
using Difficulty = Defs::Difficulty;
using Mode = Defs::Mode;
using Rune = Defs::Rune;

TEST(Campaign, EveryChapterMakesItsMatch) {
    struct Row {
        const char* map;
        Mode mode;
        int size;
        int captures;
        int kills;
        float time;
        Difficulty difficulty;
        std::vector<float> energy;
        std::vector<std::vector<Cls>> upgrades;
        std::vector<Rune> runes;
        int target;
    };
    // Rows take from here what a chapter leaves alone, so changing a MatchConfig default does not
    // break them.
    const MatchConfig plain;
    const std::vector<Row> rows = {
        {"meadow", Mode::RAID, 3, 1, plain.kill_target, 420.0f, Difficulty::EASY, plain.start_energy,
         plain.start_upgrades, plain.start_runes, 1},
        {"twin",
         Mode::RAID,
         4,
         2,
         plain.kill_target,
         480.0f,
         Difficulty::NORMAL,
         plain.start_energy,
         plain.start_upgrades,
         {Rune::NONE, Rune::STONE},
         2},
        {"canyon",
         Mode::RAID,
         5,
         2,
         plain.kill_target,
         480.0f,
         Difficulty::NORMAL,
         {70.0f, 40.0f},
         plain.start_upgrades,
         plain.start_runes,
         2},
        {"twin", Mode::BRAWL, 5, 3, 25, 420.0f, Difficulty::NORMAL, plain.start_energy, plain.start_upgrades,
         plain.start_runes, 25},
        {"canyon",
         Mode::RAID,
         6,
         2,
         plain.kill_target,
         540.0f,
         Difficulty::NORMAL,
         plain.start_energy,
         {{}, {Cls::KNIGHT, Cls::SCOUT}},
         {Rune::NONE, Rune::FIRE},
         2},
        {"meadow",
         Mode::RAID,
         6,
         3,
         plain.kill_target,
         600.0f,
         Difficulty::HARD,
         {50.0f, 50.0f},
         plain.start_upgrades,
         plain.start_runes,
         3},
    };
    // Has to stop the test on a mismatch, since the loop indexes rows by chapter.
    ASSERT_EQ(rows.size(), size_t(Campaign::COUNT));
    for (int i = 0; i < Campaign::COUNT; ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[size_t(i)];
        MatchConfig c = Campaign::make_config(i);
        EXPECT_EQ(c.chapter, i);
        EXPECT_EQ(c.map_id, r.map);
        EXPECT_EQ(c.mode, r.mode);
        EXPECT_EQ(c.team_size, r.size);
        EXPECT_EQ(c.captures_to_win, r.captures);
        EXPECT_EQ(c.kill_target, r.kills);
        EXPECT_FLOAT_EQ(c.time_limit, r.time);
        EXPECT_EQ(c.difficulty, r.difficulty);
        EXPECT_EQ(c.player_team, 0);
        EXPECT_EQ(c.start_energy, r.energy);
        EXPECT_EQ(c.start_upgrades, r.upgrades);
        EXPECT_EQ(c.start_runes, r.runes);
        EXPECT_EQ(c.start_resources, plain.start_resources);
        EXPECT_FALSE(c.demo);
        // The score to reach depends on the mode: captures in a raid, kills in a brawl. The fourth
        // chapter has 3 captures and 25 kills, and its target is 25.
        EXPECT_EQ(c.target_score(), r.target);
        // Two-entry lists are filled up by the match.
        c.pad_teams();
        EXPECT_EQ(c.start_energy.size(), size_t(Defs::MAX_TEAMS));
    }
}

TEST(Campaign, ConfigurationsShareNothingWithTheTable) {
    // Chapter 4 fills the nested upgrade list and the runes, chapter 2 the energy, so these two
    // cover the three kinds of list that could be shared.
    MatchConfig c = Campaign::make_config(4);
    c.start_upgrades[1].push_back(Cls::MAGE);
    c.start_runes[1] = Rune::WIND;
    MatchConfig e = Campaign::make_config(2);
    e.start_energy[0] = 0.0f;
    // The table holds one list for the enemy, which make_config places at index 1, behind an empty
    // list for the player's team.
    EXPECT_EQ(Campaign::CHAPTERS[4].enemy_upgrades, (std::vector<Cls>{Cls::KNIGHT, Cls::SCOUT}));
    MatchConfig again = Campaign::make_config(4);
    EXPECT_EQ(again.start_upgrades, (std::vector<std::vector<Cls>>{{}, {Cls::KNIGHT, Cls::SCOUT}}));
    EXPECT_EQ(again.start_runes, (std::vector<Rune>{Rune::NONE, Rune::FIRE}));
    EXPECT_EQ(Campaign::make_config(2).start_energy, (std::vector<float>{70.0f, 40.0f}));
}

TEST(Campaign, OutOfRangeIndicesFallBackToTheNearestChapter) {
    // Indices are clamped, and the config reports the chapter really used: -3 becomes 0 and 99
    // becomes 5.
    EXPECT_EQ(Campaign::make_config(-3).chapter, 0);
    EXPECT_EQ(Campaign::make_config(99).chapter, Campaign::COUNT - 1);
}

TEST(Campaign, StarRatings) {
    struct Row {
        bool won;
        float ratio;
        bool star;
        int stars;
    };
    // A loss is worth 0 whatever else was reached. A win gives one star, a ratio past a limit
    // between 0.33 and 0.34 a second, and the flag another, so (true, 0.34, true) makes 3.
    const std::vector<Row> rows = {
        {false, 1.0f, true, 0}, {false, 0.0f, false, 0}, {true, 0.0f, false, 1},  {true, 0.33f, false, 1},
        {true, 0.33f, true, 2}, {true, 0.34f, true, 3},  {true, 0.34f, false, 2}, {true, 1.0f, true, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.won << " " << r.ratio << " " << r.star);
        EXPECT_EQ(Campaign::rate(r.won, r.ratio, r.star), r.stars);
    }
}

TEST(Campaign, StoriesAreTwoTranslatedParagraphs) {
    plat::set_locale("en");
    // The catalogue must be loaded first: a text without an entry comes back unchanged and would
    // fail the checks at the end of the loop.
    ASSERT_TRUE(plat::load_po(std::string(QV_SOURCE_DIR) + "/assets/i18n/en.po"));
    for (const Campaign::Chapter& ch : Campaign::CHAPTERS) {
        SCOPED_TRACE(ch.title);
        std::string story = ch.story;
        size_t gap = story.find("\n\n");
        // Ends the test if there is no gap, because npos + 2 would wrap round to a small index in
        // the next search.
        ASSERT_NE(gap, std::string::npos);
        EXPECT_EQ(story.find("\n\n", gap + 2), std::string::npos);
        // Getting the source text back counts as untranslated, so a translation spelled exactly
        // like its source fails here too.
        EXPECT_NE(Defs::t(ch.title), ch.title);
        EXPECT_NE(Defs::t(ch.story), ch.story);
    }
}
