/*
 * Exercises ConfigFile from both sides: values set in memory and written as text, and text parsed
 * back into sections and typed values. options_file builds the settings that the writing, saving
 * and corruption tests start from. Parsing has two modes: without a list for skipped lines one bad
 * line rejects the whole text and leaves the object as it was, while with such a list the good
 * lines are kept and the numbers of the bad ones reported.
 */
#include "platform/core/config_file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/files.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// The values are picked for what the text must preserve: 1.0 has to keep its decimal point to come
// back as a float, and the player name holds quotes, an equals sign and brackets that must not be
// taken for syntax.
ConfigFile options_file() {
    ConfigFile cfg;
    cfg.set_value("options", "language", "en");
    cfg.set_value("options", "music_volume", 0.6);
    cfg.set_value("options", "fullscreen", false);
    cfg.set_value("options", "touch_mode", 0);
    cfg.set_value("options", "camera_zoom", 1.0);
    cfg.set_value("options", "last_skirmish", Dict{{"mode", 1}, {"map_id", "ring"}, {"time_limit", 0}});
    cfg.set_value("options", "player_name", "Jörg \"the\" = [Brave]");
    return cfg;
}

} // namespace

TEST(ConfigFile, WritesSectionsAndTypedLiterals) {
    ConfigFile cfg = options_file();
    cfg.set_value("other", "x", Vec2(1, 2));
    EXPECT_EQ(cfg.to_string(), "[options]\n"
                               "language=\"en\"\n"
                               "music_volume=0.6\n"
                               "fullscreen=false\n"
                               "touch_mode=0\n"
                               "camera_zoom=1.0\n"
                               "last_skirmish={\"mode\": 1, \"map_id\": \"ring\", \"time_limit\": 0}\n"
                               "player_name=\"Jörg \\\"the\\\" = [Brave]\"\n"
                               "\n"
                               "[other]\n"
                               "x=Vec2(1, 2)\n");
}

TEST(ConfigFile, SavesAndLoadsBackUnchanged) {
    std::string tmpl = (fs::temp_directory_path() / "qv-cfg-XXXXXX").string();
    // mkdtemp replaces the X characters inside tmpl, so the path is built only after this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    std::string path = tmpl + "/settings.cfg";
    ConfigFile cfg = options_file();
    ASSERT_TRUE(cfg.save(path));
    ConfigFile loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.sections(), std::vector<std::string>{"options"});
    EXPECT_EQ(loaded.section_keys("options"), cfg.section_keys("options"));
    for (const std::string& key : cfg.section_keys("options")) {
        Value a = cfg.get_value("options", key), b = loaded.get_value("options", key);
        EXPECT_EQ(a, b) << key;
        // Types are compared as well, so a float that came back as an integer would fail even if
        // the two numbers compared equal.
        EXPECT_EQ(a.type(), b.type()) << key;
    }
    // A failed load must keep what was loaded before, which the next line confirms.
    EXPECT_FALSE(loaded.load(tmpl + "/missing.cfg"));
    EXPECT_TRUE(loaded.has_section_key("options", "language"));
    fs::remove_all(tmpl);
}

TEST(ConfigFile, ReadsHandEditedFiles) {
    ConfigFile cfg;
    // Covers what editors and people add: a byte order mark, CRLF line ends, both comment signs,
    // and spaces around headers, keys and values. The options section is opened twice, its keys
    // are merged and the later gore=false wins.
    ASSERT_TRUE(cfg.parse("\xEF\xBB\xBF; written by hand\r\n"
                          "\r\n"
                          "[ options ]\r\n"
                          "# a comment\n"
                          "  sfx_volume = 0.5  \n"
                          "gore=true\n"
                          "[other]\n"
                          "k=1\n"
                          "[options]\n"
                          "gore=false\n"));
    EXPECT_EQ(cfg.get_value("options", "sfx_volume"), Value(0.5));
    EXPECT_EQ(cfg.get_value("options", "gore"), Value(false));
    EXPECT_EQ(cfg.get_value("other", "k"), Value(1));
    EXPECT_EQ(cfg.get_value("options", "absent", 7), Value(7));
    EXPECT_EQ(cfg.get_value("nowhere", "k"), Value());
    EXPECT_FALSE(cfg.has_section_key("other", "gore"));
    EXPECT_TRUE(cfg.has_section("other"));
}

TEST(ConfigFile, ACorruptFileChangesNothing) {
    const char* cases[] = {
        "key=1\n",                          // before any section
        "[options]\nnoequals\n",            // no '='
        "[options]\nvolume=0,6\n",          // not a literal
        "[options]\nname=unquoted\n",       // text without quotes
        "[options\nk=1\n",                  // unclosed header
        "[]\nk=1\n",                        // empty section name
        "[options]\n=1\n",                  // empty key
        "[options]\nok=1\nbroken=\"open\n", // good lines, then a bad one
    };
    for (const char* text : cases) {
        // Each text gets a freshly filled object, so a partial change made by one case cannot hide
        // in the next. The last text matters most: its ok=1 is valid but must not be applied,
        // because a later line is bad.
        ConfigFile cfg = options_file();
        std::string before = cfg.to_string();
        EXPECT_FALSE(cfg.parse(text)) << text;
        EXPECT_EQ(cfg.to_string(), before) << text;
    }
}

TEST(ConfigFile, SkippingBadLinesKeepsEveryGoodOne) {
    ConfigFile cfg;
    std::vector<int> skipped;
    ASSERT_TRUE(cfg.parse("stray=1\n"          // 1: before any section
                          "[options]\n"        // 2
                          "gore=maybe\n"       // 3: not a literal
                          "sfx_volume=0.5\n"   // 4
                          "name=\"bad\xff\"\n" // 5: not UTF-8
                          "noequals\n"         // 6
                          "[broken\n"          // 7: unclosed header, so its keys are skipped too
                          "k=2\n"              // 8
                          "[options]\n"        // 9
                          "shadows=false\n",   // 10
                          &skipped));
    EXPECT_EQ(skipped, (std::vector<int>{1, 3, 5, 6, 7, 8}));
    EXPECT_EQ(cfg.section_keys("options"), (std::vector<std::string>{"sfx_volume", "shadows"}));
    EXPECT_EQ(cfg.get_value("options", "sfx_volume"), Value(0.5));
    EXPECT_EQ(cfg.sections(), (std::vector<std::string>{"options"}));
}

// Each name would be read back differently from how it was set: cut at the equals sign or line
// break, trimmed, taken for a comment, or closing the header early.
TEST(ConfigFile, RefusesNamesTheFileCannotHold) {
    ConfigFile cfg;
    EXPECT_FALSE(cfg.set_value("options", "a=b", 1));
    EXPECT_FALSE(cfg.set_value("options", "line\nbreak", 1));
    EXPECT_FALSE(cfg.set_value("options", " padded", 1));
    EXPECT_FALSE(cfg.set_value("options", "", 1));
    EXPECT_FALSE(cfg.set_value("options", "#comment", 1));
    EXPECT_FALSE(cfg.set_value("opt]ions", "k", 1));
    // A refused set_value must not leave an empty section behind.
    EXPECT_TRUE(cfg.sections().empty());
    // Any value can be stored, including text with line breaks.
    EXPECT_TRUE(cfg.set_value("options", "name", "two\nlines"));
    ConfigFile back;
    ASSERT_TRUE(back.parse(cfg.to_string()));
    EXPECT_EQ(back.get_value("options", "name"), Value("two\nlines"));
}
