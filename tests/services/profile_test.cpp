/*
 * Checks a player's stored progress: level curve, match rewards, achievements, campaign, skins,
 * daily quests and the JSON file behind them. The usual path is to write a file if the case needs
 * one, let start load it, call a method such as record_match or unlock, and compare the object
 * with what file reads back from disk. Outside a scene tree a save reaches the disk at once, which
 * these read-backs rely on; the last two tests attach the profile to a tree, where saves wait.
 * Dates come from a fixed source because the quests, and so the rewards, depend on the day.
 */
#include "services/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

#include "platform/core/json.h"
#include "platform/core/scene_tree.h"
#include "temp_dir.h"

using plat::Array;
using plat::Dict;
using plat::Value;

namespace {

// Googletest builds a new fixture for each test, so files and the unlocked list do not carry over
// from one to the next. The handler connected in start writes through this, so a profile must not
// outlive its fixture.
struct ProfileTest : ::testing::Test {
    TempDir dir;
    std::string path() const { return dir.file(Profile::FILE_NAME); }

    // The file has been loaded by the time this returns, so a test must write it first. The date
    // is copied into a string held by the lambda and does not depend on the caller's pointer.
    std::unique_ptr<Profile> start(const char* date = "2026-12-31") {
        auto p = std::make_unique<Profile>(path());
        p->set_date_source([d = std::string(date)] { return d; });
        p->achievement_unlocked.connect([this](std::string id) { unlocked.push_back(id); });
        return p;
    }
    // Gives an empty Dict for a missing file as well as for text that does not parse. Callers
    // therefore pass a fallback such as -1 where a missing key must not look like a stored 0, and
    // ask dir.read when the existence of the file matters.
    Dict file() const {
        auto text = dir.read(Profile::FILE_NAME);
        if (!text) return {};
        auto v = plat::parse_json(*text);
        return v ? v->as_dict() : Dict{};
    }
    // Keeps the order of the quests, which matters because several tests pick a quest by its
    // position.
    static std::vector<std::string> ids(Profile& p) {
        std::vector<std::string> out;
        for (const auto& q : p.daily_quests()) out.push_back(q.quest->id);
        return out;
    }

    std::vector<std::string> unlocked;
};

} // namespace

TEST(ProfileLevels, CurveThresholdsAndDamagedExperience) {
    struct Case {
        double xp;
        int level;
        double into;
        double need;
    };
    // The first level takes 120 and each further one 80 more: 120, 200, 280. Level 4 thus starts
    // at 120 + 200 + 280 = 600 and level 10 at 3960. An exact threshold already belongs to the new
    // level, as the rows for 119 and 120 show. Negative amounts and NaN count as 0.
    for (Case c : {Case{0, 1, 0, 120}, Case{119, 1, 119, 120}, Case{120, 2, 0, 200}, Case{319, 2, 199, 200},
                   Case{320, 3, 0, 280}, Case{600, 4, 0, 360}, Case{960, 5, 0, 440}, Case{3960, 10, 0, 840},
                   Case{-50, 1, 0, 120}, Case{NAN, 1, 0, 120}, Case{-INFINITY, 1, 0, 120}}) {
        Profile::LevelInfo info = Profile::level_info(c.xp);
        EXPECT_EQ(info.level, c.level) << c.xp;
        EXPECT_DOUBLE_EQ(info.into, c.into) << c.xp;
        EXPECT_DOUBLE_EQ(info.need, c.need) << c.xp;
    }
    // Absurd amounts end at the cap rather than running for ever.
    for (double xp : {1e308, double(INFINITY), Profile::MAX_XP}) {
        Profile::LevelInfo info = Profile::level_info(xp);
        EXPECT_EQ(info.level, Profile::level_info(Profile::MAX_XP).level) << xp;
        EXPECT_GT(info.level, 100000);
    }
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
    auto p = start();
    for (const char* k : Profile::STAT_KEYS) EXPECT_EQ(p->stat(k), 0.0) << k;
    EXPECT_EQ(p->level(), 1);
    EXPECT_EQ(p->chapter_unlocked(), 0);
    EXPECT_EQ(p->skin, 0);
    EXPECT_FALSE(p->data.has("daily"));
    EXPECT_FALSE(dir.read(Profile::FILE_NAME)) << "loading writes nothing";
}

TEST_F(ProfileTest, RecordMatchExperienceByOutcomeAndCounts) {
    struct Case {
        Dict record;
        int xp;
    };
    // Traced for the last row: the loss gives 40, two gates 2 * 30 and the dragon 25, together
    // 125. The negative kills do not lower the sum, and the text in shards counts as nothing.
    const std::vector<Case> cases = {
        {Dict{{"outcome", -1}, {"difficulty", 1}}, 40},
        {Dict{{"outcome", 0}, {"difficulty", 1}}, 60},
        {Dict{{"outcome", 1}, {"difficulty", 1}}, 120},
        {Dict{{"outcome", 1},
              {"difficulty", 0},
              {"kills", 5},
              {"captures", 1},
              {"shards", 3},
              {"resources", 10},
              {"runes", 2}},
         254},
        {Dict{{"outcome", -1}, {"gates", 2}, {"dragons_slain", 1}, {"kills", -4}, {"shards", "many"}}, 125},
    };
    for (const Case& c : cases) {
        // A match is saved, so a shared directory would start the next row with the experience of
        // the previous one.
        TempDir own;
        // Today's quests are all done already, so only the match itself gives experience.
        own.write("profile.json", R"({"daily": {"date": "2025-02-28", "ids": ["captures", "wins", "gates"],
            "done": ["captures", "wins", "gates"]}})");
        Profile p(own.file("profile.json"));
        // Must equal the date in the file above; on another day the quests would be drawn anew and
        // their rewards could mix into the expected numbers.
        p.set_date_source([] { return std::string("2025-02-28"); });
        p.record_match(c.record);
        EXPECT_EQ(p.last_xp_gain, c.xp) << plat::to_json(c.record);
        EXPECT_EQ(p.stat("xp"), c.xp);
        EXPECT_EQ(p.stat("matches"), 1.0);
    }
}

TEST_F(ProfileTest, RecordMatchAddsStatsAndSaves) {
    auto p = start();
    p->record_match(Dict{{"outcome", 1},
                         {"difficulty", 1},
                         {"kills", 3},
                         {"deaths", 2},
                         {"shards", 4},
                         {"playtime", 312.5},
                         {"upgrades", 1}});
    p->record_match(Dict{{"outcome", -1}, {"difficulty", 1}, {"kills", 1}});
    p->record_match(Dict{{"outcome", 0}, {"difficulty", 1}});
    Dict stats = file().get("stats", Dict{}).as_dict();
    struct Case {
        const char* key;
        double value;
    };
    // The playtime of 312.5 is stored as 312, with the fraction cut off.
    for (Case c : {Case{"matches", 3}, Case{"wins", 1}, Case{"losses", 1}, Case{"draws", 1}, Case{"kills", 4},
                   Case{"deaths", 2}, Case{"shards", 4}, Case{"playtime", 312}, Case{"upgrades", 1}}) {
        EXPECT_EQ(p->stat(c.key), c.value) << c.key;
        EXPECT_EQ(stats.get(c.key, -1).as_float(), c.value) << c.key << " in the file";
    }
}

TEST_F(ProfileTest, HardWinUnlocksFirstWinThenHardWinEachOnce) {
    auto p = start();
    // One hard win meets both conditions. The order of the two ids is part of the check, since
    // both the signals and the stored array are compared as ordered lists; the second match must
    // add neither again.
    p->record_match(Dict{{"outcome", 1}, {"difficulty", 2}});
    p->record_match(Dict{{"outcome", 1}, {"difficulty", 2}});
    EXPECT_EQ(unlocked, (std::vector<std::string>{"first_win", "hard_win"}));
    EXPECT_EQ(file().get("achievements", Array{}).as_array(), (Array{"first_win", "hard_win"}));
}

TEST_F(ProfileTest, TotalsUnlockAtTheEndOfTheMatchThatReachesThem) {
    auto p = start();
    // Both totals stop one short here, at 4 runes and 39 resources. The next match adds one of
    // each and reaches 5 and 40, so the sums over all matches count, and lost matches count too.
    p->record_match(Dict{{"outcome", -1}, {"runes", 4}, {"resources", 39}});
    EXPECT_TRUE(unlocked.empty());
    p->record_match(Dict{{"outcome", -1}, {"runes", 1}, {"resources", 1}});
    EXPECT_EQ(unlocked, (std::vector<std::string>{"runesmith", "gatherer"}));
}

TEST_F(ProfileTest, WonSoulHarvestUnlocksReaperWhenTheRecordNamesTheMode) {
    auto p = start();
    // These two matches each meet half of the condition: the right mode but lost, then won but in
    // another mode.
    p->record_match(Dict{{"outcome", -1}, {"mode", int(Defs::Mode::REAPER)}});
    p->record_match(Dict{{"outcome", 1}, {"mode", int(Defs::Mode::BRAWL)}});
    EXPECT_FALSE(p->has_achievement("reaper"));
    p->record_match(Dict{{"outcome", 1}, {"mode", int(Defs::Mode::REAPER)}});
    EXPECT_TRUE(p->has_achievement("reaper"));
}

TEST_F(ProfileTest, LevelUpFlagFollowsTheLastMatch) {
    // On the default date one win would also finish the wins quest and pay its reward, so the
    // totals noted beside the calls would not hold.
    auto p = start("2025-02-28");
    p->record_match(Dict{{"outcome", 1}}); // 120: level 2
    EXPECT_TRUE(p->last_level_up);
    p->record_match(Dict{{"outcome", -1}}); // 160: still level 2
    EXPECT_FALSE(p->last_level_up);
    EXPECT_EQ(p->level(), 2);
}

TEST_F(ProfileTest, UnlockIgnoresUnknownAndHeldIdsWithoutWriting) {
    auto p = start();
    p->unlock("no_such_thing");
    EXPECT_TRUE(unlocked.empty());
    EXPECT_FALSE(dir.read(Profile::FILE_NAME));
    p->unlock("pass");
    // Removing the file makes a second write visible: if the repeated unlock saved, the file would
    // be back.
    std::filesystem::remove(path());
    p->unlock("pass");
    EXPECT_EQ(unlocked, (std::vector<std::string>{"pass"}));
    EXPECT_FALSE(dir.read(Profile::FILE_NAME)) << "a held achievement writes nothing";
}

TEST_F(ProfileTest, ClassesNotedOnceAndTheSixthUnlocksAllClasses) {
    auto p = start();
    p->note_class(Defs::Cls::SQUIRE);
    // Noting each class twice must leave one entry, and the array keeps the order in which the
    // classes were first noted.
    for (Defs::Cls c : Defs::PLAYABLE_CLASSES) {
        p->note_class(c);
        p->note_class(c);
    }
    EXPECT_EQ(p->data.get("classes", {}).as_array(), (Array{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(unlocked, (std::vector<std::string>{"all_classes"}));
}

TEST_F(ProfileTest, CompleteChapterKeepsTheBestAndOpensTheNext) {
    auto p = start();
    p->complete_chapter(2, 3);
    // A weaker repeat must not lower the three stars. Finishing a chapter opens the one after it,
    // so chapter 2 sets unlocked to 3.
    p->complete_chapter(2, 1);
    EXPECT_EQ(p->chapter_stars(2), 3);
    EXPECT_EQ(p->chapter_unlocked(), 3);
    // Raised by hand above the 1 that finishing chapter 0 would give, to show that unlocked never
    // moves back.
    p->data["campaign"].dict_ptr()->operator[]("unlocked") = 4;
    p->complete_chapter(0, 2);
    EXPECT_EQ(p->chapter_unlocked(), 4);
    EXPECT_EQ(p->chapter_stars(0), 2);
    EXPECT_EQ(p->chapter_stars(1), 0);
    EXPECT_TRUE(unlocked.empty());
    p->complete_chapter(5, 1);
    EXPECT_EQ(p->chapter_unlocked(), 6);
    EXPECT_EQ(unlocked, (std::vector<std::string>{"campaign"}));
    Dict campaign = file().get("campaign", Dict{}).as_dict();
    EXPECT_EQ(campaign.get("unlocked", 0), Value(6));
    // Chapter numbers become text here because JSON object keys are strings. Chapters 1, 3 and 4
    // were not finished and have no entry.
    EXPECT_EQ(campaign.get("stars", Dict{}), Value(Dict{{"0", 2}, {"2", 3}, {"5", 1}}));
}

TEST_F(ProfileTest, SkinsFollowTheLevel) {
    auto p = start();
    EXPECT_TRUE(p->skin_unlocked(0));
    EXPECT_FALSE(p->skin_unlocked(1));
    EXPECT_FALSE(p->set_skin(1));
    EXPECT_FALSE(dir.read(Profile::FILE_NAME)) << "a locked skin saves nothing";
    p->add_stat("xp", 600); // level 4
    EXPECT_TRUE(p->skin_unlocked(2));
    EXPECT_FALSE(p->skin_unlocked(3));
    // The highest skin index is 5, so 6 and -1 lie outside the range and must answer false rather
    // than reach past a table.
    EXPECT_FALSE(p->skin_unlocked(6));
    EXPECT_FALSE(p->skin_unlocked(-1));
    EXPECT_TRUE(p->set_skin(2));
    EXPECT_EQ(p->skin, 2);
    EXPECT_EQ(file().get("skin", 0), Value(2));
}

TEST_F(ProfileTest, LoadChecksTheStoredSkinAgainstTheLevel) {
    struct Case {
        const char* text;
        int skin;
    };
    // Numbers are brought into the range 0 to 5: 9 and 1e300 become 5, -3 becomes 0 and 2.7
    // becomes 2, while text counts as 0. A skin above the player's level falls back to 0, not to
    // the next lower one: 3959 experience is still level 9, and skin 5 needs level 10.
    for (Case c :
         {Case{R"({"skin": 5, "stats": {"xp": 3959}})", 0}, Case{R"({"skin": 5, "stats": {"xp": 3960}})", 5},
          Case{R"({"skin": 2, "stats": {"xp": 600}})", 2}, Case{R"({"skin": 9, "stats": {"xp": 99999}})", 5},
          Case{R"({"skin": -3})", 0}, Case{R"({"skin": "2", "stats": {"xp": 600}})", 0},
          Case{R"({"skin": 2.7, "stats": {"xp": 600}})", 2},
          Case{R"({"skin": 1e300, "stats": {"xp": 3960}})", 5}, Case{R"({"stats": {"kills": 4}})", 0}}) {
        dir.write(Profile::FILE_NAME, c.text);
        auto p = start();
        EXPECT_EQ(p->skin, c.skin) << c.text;
        // The loaded data must hold the corrected number as well as the field, even when the file
        // had no skin entry, or a later save could write the old value back.
        EXPECT_EQ(p->data.get("skin", -1), Value(c.skin)) << c.text;
    }
}

TEST_F(ProfileTest, BrokenFilesAreKeptAsideBeforeTheFirstSave) {
    const std::string record = R"({"stats": {"matches": 42, "wins": 30}, "achievements": ["pass", "hatch"],)"
                               R"( "campaign": {"unlocked": 3}, })";
    const std::string damaged[] = {
        record,               // a trailing comma
        record.substr(0, 60), // cut short
        "[1, 2, 3]",
        "\"just text\"",
        "", // not an object
    };
    // All rounds share one directory, so the copies pile up as .damaged, .damaged.2 and so on up
    // to .damaged.5.
    for (size_t i = 0; i < std::size(damaged); ++i) {
        const std::string& text = damaged[i];
        dir.write(Profile::FILE_NAME, text);
        auto p = start();
        EXPECT_EQ(p->stat("matches"), 0.0) << text;
        EXPECT_FALSE(p->has_achievement("pass")) << text;
        EXPECT_EQ(*dir.read(Profile::FILE_NAME), text) << "loading alone moves nothing";

        // The first save moves the damaged text aside before the new file takes its name; without
        // that step the old progress would be overwritten by defaults.
        p->unlock("first_win");
        // The first damage keeps the plain name; later ones never replace it.
        std::string aside =
            std::string(Profile::FILE_NAME) + ".damaged" + (i == 0 ? "" : "." + std::to_string(i + 1));
        EXPECT_EQ(dir.read(aside), text) << aside;
        EXPECT_EQ(file().get("achievements", {}), Value(Array{"first_win"})) << text;
        p->unlock("pass");
        EXPECT_EQ(dir.read(aside), text) << "only the damaged file is put aside";
    }
    EXPECT_EQ(dir.read(std::string(Profile::FILE_NAME) + ".damaged"), record);
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverReplaced) {
    // A named pipe must not block the start either.
    ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
    auto p = start();
    p->unlock("first_win");
    // The achievement is held in memory although it cannot be stored. The pipe has to stay in
    // place, neither overwritten nor renamed, because its content is not known to be damaged.
    EXPECT_TRUE(p->has_achievement("first_win"));
    EXPECT_TRUE(std::filesystem::is_fifo(path()));
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged"));
}

TEST_F(ProfileTest, SavesKeepThePermissionsOfTheFile) {
    dir.write(Profile::FILE_NAME, R"({"stats": {"matches": 4}})");
    std::filesystem::permissions(path(), std::filesystem::perms(0600));
    auto p = start();
    p->unlock("first_win");
    // A save that made a new file with default permissions would usually open it to other users;
    // the 0600 set above has to survive the write.
    EXPECT_EQ(std::filesystem::status(path()).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(file().get("stats", {}).as_dict().get("matches", 0), Value(4));
}

TEST_F(ProfileTest, HostileValuesAreCheckedAndClamped) {
    // Builds 40002 entries out of one repeated id, a number, one further known id and an unknown
    // one. Only the two known ids may remain, once each.
    std::string many = "[";
    for (int i = 0; i < 20000; ++i) many += "\"pass\", 7, ";
    many += "\"first_win\", \"made_up\"]";
    dir.write(Profile::FILE_NAME,
              R"({"stats": {"xp": 1e308, "kills": -5, "deaths": "lots", "custom": 3, "wins": 2.5},
        "achievements": )" +
                  many + R"(,
        "classes": [0, 3, 3, 9, 2.0, "4", 6],
        "campaign": {"unlocked": 1e300, "stars": {"0": 99, "1": -2, "7": 3, "2": "x"}},
        "daily": {"date": "2026-12-31", "ids": ["kills", "kills", "wins"], "progress": {}, "done": []}})");
    auto p = start();
    EXPECT_EQ(p->stat("xp"), Profile::MAX_STAT);
    EXPECT_GT(p->level(), 1);
    EXPECT_EQ(p->stat("kills"), 0.0);
    EXPECT_EQ(p->stat("deaths"), 0.0);
    EXPECT_EQ(p->stat("wins"), 2.5);
    EXPECT_EQ(p->stat("custom"), 3.0) << "other stats stay and are written back";
    EXPECT_EQ(p->data.get("achievements", {}).as_array(), (Array{"pass", "first_win"}));
    // From the stored list, 0 and 9 are outside 1 to 6, the second 3 is a repeat and "4" is text.
    // The 2.0 counts as the whole number 2, and the order of the file is kept.
    EXPECT_EQ(p->data.get("classes", {}).as_array(), (Array{3, 2, 6}));
    EXPECT_EQ(p->chapter_unlocked(), 0) << "a number too large for a chapter index is no index";
    // Stars are held between 0 and 3: 99 becomes 3, -2 becomes 0, and the text for chapter 2
    // counts as 0.
    EXPECT_EQ(p->chapter_stars(0), 3);
    EXPECT_EQ(p->chapter_stars(1), 0);
    EXPECT_EQ(p->chapter_stars(2), 0);
    // The stored date is today's, but kills appears twice, so the whole day is dropped and the
    // regular draw for that date follows.
    EXPECT_FALSE(p->data.has("daily")) << "a damaged day is drawn anew";
    EXPECT_EQ(ids(*p), (std::vector<std::string>{"kills", "runes", "wins"}));
}

TEST_F(ProfileTest, DailyQuestsAreFixedByTheDate) {
    struct Case {
        const char* date;
        std::vector<std::string> ids;
    };
    // Other tests build on these exact draws, among them the first row for daily progress and
    // 2026-03-01 for the gate quest. A change to the draw that alters a list also shifts the
    // positions and rewards expected there.
    for (const Case& c :
         {Case{"2026-12-31", {"kills", "runes", "wins"}}, Case{"2027-01-01", {"captures", "kills", "runes"}},
          Case{"2026-06-15", {"kills", "wins", "resources"}},
          Case{"2026-03-01", {"wins", "resources", "gates"}},
          Case{"2026-07-04", {"captures", "shards", "resources"}}}) {
        auto p = start(c.date);
        EXPECT_EQ(ids(*p), c.ids) << c.date;
        EXPECT_EQ(ids(*p), c.ids) << c.date << " again";
        EXPECT_FALSE(dir.read(Profile::FILE_NAME)) << "a new draw is not saved by itself";
    }
}

TEST_F(ProfileTest, DailyProgressAddsUpAndFinishesOnce) {
    auto p = start("2026-12-31"); // kills, runes, wins
    p->record_match(Dict{{"outcome", -1}, {"kills", 6}});
    EXPECT_TRUE(p->last_daily_done.empty());
    // A loss is worth 40 and each kill 8, so six kills add 48.
    EXPECT_EQ(p->last_xp_gain, 40 + 48);
    p->record_match(Dict{{"outcome", -1}, {"kills", 3}});
    ASSERT_EQ(p->last_daily_done.size(), 1u);
    EXPECT_STREQ(p->last_daily_done[0]->id, "kills");
    EXPECT_EQ(p->last_xp_gain, 40 + 24 + 60);
    auto quests = p->daily_quests();
    // Progress keeps counting past the goal: 7 stored kills plus 1 finish this quest in
    // StoredDayOfTodayKeepsItsProgress, yet 9 are kept here.
    EXPECT_EQ(quests[0].progress, 9.0);
    EXPECT_TRUE(quests[0].done);
    p->record_match(Dict{{"outcome", -1}, {"kills", 8}});
    EXPECT_TRUE(p->last_daily_done.empty());
    // Eight more kills pay 64 but not the quest's 60 again.
    EXPECT_EQ(p->last_xp_gain, 40 + 64);

    // A won match with two runes finishes two quests at once and adds both rewards.
    p->record_match(Dict{{"outcome", 1}, {"runes", 2}});
    EXPECT_EQ(p->last_daily_done.size(), 2u);
    // The win gives 120, two runes 2 * 6, and the two quests 50 and 70.
    EXPECT_EQ(p->last_xp_gain, 120 + 12 + 50 + 70);
    EXPECT_EQ(file().get("daily", Dict{}).as_dict().get("done", Array{}),
              Value(Array{"kills", "runes", "wins"}));
}

TEST_F(ProfileTest, GateQuestFinishesWhenTheRecordCountsGates) {
    auto p = start("2026-03-01"); // wins, resources, gates
    p->record_match(Dict{{"outcome", -1}, {"gates", 1}});
    ASSERT_EQ(p->last_daily_done.size(), 1u);
    EXPECT_STREQ(p->last_daily_done[0]->id, "gates");
    // The loss gives 40, the gate itself 30 and the finished quest 60.
    EXPECT_EQ(p->last_xp_gain, 40 + 30 + 60);
}

TEST_F(ProfileTest, ANewDayDrawsNewQuests) {
    // Declared before the profile because the date lambda refers to it; locals are destroyed in
    // reverse order, so the text outlives its reader.
    std::string today = "2026-12-31";
    auto p = start();
    p->set_date_source([&today] { return today; });
    p->record_match(Dict{{"outcome", -1}, {"kills", 6}});
    today = "2027-01-01";
    auto quests = p->daily_quests();
    EXPECT_EQ(ids(*p), (std::vector<std::string>{"captures", "kills", "runes"}));
    EXPECT_EQ(quests[1].progress, 0.0) << "yesterday's kills do not count";
}

TEST_F(ProfileTest, StoredDayWithoutIdsIsDrawnAnew) {
    // The date fits, but progress without a quest list cannot be used. The first quest drawn for
    // this date is kills, so a 7 that survived would show in the check.
    dir.write(Profile::FILE_NAME, R"({"daily": {"date": "2026-12-31", "progress": {"kills": 7}}})");
    auto p = start();
    auto quests = p->daily_quests();
    ASSERT_EQ(quests.size(), 3u);
    EXPECT_EQ(quests[0].progress, 0.0);
}

TEST_F(ProfileTest, StoredDayOfTodayKeepsItsProgress) {
    // These ids differ from the regular draw for this date, which is kills, runes, wins. Finding
    // gates first therefore proves that the stored list is used and not a new draw.
    dir.write(Profile::FILE_NAME, R"({"daily": {"date": "2026-12-31", "ids": ["gates", "wins", "kills"],
        "progress": {"kills": 7, "wins": 1}, "done": ["wins"]}})");
    auto p = start();
    auto quests = p->daily_quests();
    ASSERT_EQ(quests.size(), 3u);
    EXPECT_STREQ(quests[0].quest->id, "gates");
    EXPECT_EQ(quests[2].progress, 7.0);
    EXPECT_TRUE(quests[1].done);
    p->record_match(Dict{{"outcome", 1}, {"kills", 1}});
    ASSERT_EQ(p->last_daily_done.size(), 1u) << "wins was done already";
    EXPECT_STREQ(p->last_daily_done[0]->id, "kills");
}

TEST_F(ProfileTest, ResetClearsEverythingAndTheSameDayComesBack) {
    auto p = start();
    // Noted before the reset for comparison: the draw depends on the date alone, so the same three
    // quests return, but with their progress at 0.
    auto before = ids(*p);
    p->record_match(Dict{{"outcome", 1}, {"kills", 9}, {"runes", 3}});
    p->note_class(Defs::Cls::MAGE);
    p->complete_chapter(0, 3);
    p->reset_profile();
    Dict f = file();
    for (const char* k : Profile::STAT_KEYS)
        EXPECT_EQ(f.get("stats", Dict{}).as_dict().get(k, -1), Value(0)) << k;
    EXPECT_EQ(f.get("achievements", {}), Value(Array{}));
    EXPECT_EQ(f.get("classes", {}), Value(Array{}));
    EXPECT_EQ(f.get("skin", -1), Value(0));
    EXPECT_EQ(f.get("campaign", {}).as_dict().get("unlocked", -1), Value(0));
    // Read from the file before daily_quests is called again, so this sees the state left by the
    // reset itself.
    EXPECT_FALSE(f.has("daily"));
    auto quests = p->daily_quests();
    EXPECT_EQ(ids(*p), before);
    for (const auto& q : quests) EXPECT_EQ(q.progress, 0.0);
}

TEST_F(ProfileTest, SlainDragonsReachTheFileWithTheNextSave) {
    auto p = start();
    // Only the value in memory changes here; add_stat does not save, and the number reaches the
    // disk with the save made by unlock.
    p->add_stat("dragons_slain", 1);
    EXPECT_FALSE(dir.read(Profile::FILE_NAME));
    p->unlock("dragon_slayer");
    EXPECT_EQ(file().get("stats", Dict{}).as_dict().get("dragons_slain", 0), Value(1));
}

TEST_F(ProfileTest, SavesInsideAFrameAreOneWriteAtItsEnd) {
    plat::SceneTree tree;
    // The tree takes ownership of the profile, and p is only a borrowed pointer that is valid
    // while the tree lives.
    auto* p = tree.root()->add_child(start());
    p->unlock("pass");
    p->unlock("hatch");
    EXPECT_TRUE(p->save_pending());
    EXPECT_FALSE(dir.read(Profile::FILE_NAME)) << "not written in the middle of a tick";
    // Paused on purpose: the frame must still process the profile and write, which its ALWAYS mode
    // allows. Otherwise a save requested during a pause would stay pending.
    tree.set_paused(true);
    tree.step_frame(1.0 / 60.0);
    EXPECT_FALSE(p->save_pending());
    EXPECT_EQ(file().get("achievements", {}), Value(Array{"pass", "hatch"}));
    EXPECT_EQ(p->process_mode(), plat::Node::ProcessMode::ALWAYS);
}

TEST_F(ProfileTest, PendingSaveIsWrittenWhenTheProfileGoes) {
    {
        // No frame is stepped, so the write can only come from the teardown of the tree. The inner
        // scope ends the tree before the file is read.
        plat::SceneTree tree;
        auto* p = tree.root()->add_child(start());
        p->unlock("pass");
    }
    EXPECT_EQ(file().get("achievements", {}), Value(Array{"pass"}));
}
