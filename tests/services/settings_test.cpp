/*
 * Runs Settings against a temporary folder and a fake device to check loading, saving, the
 * handling of damaged files, and what the options do to window, scaling, touch, vibration and
 * input actions. Calling start() builds a new Settings on the same file, so a second call within a
 * test plays a restart of the game with whatever the first one saved. Effects on the device come
 * back through the flags and lists of FakeDevice, stored text through TempDir. Two tests go beyond
 * the fake: one calls the scaling function directly, the other uses the platform's own host with a
 * real renderer on a headless window.
 */
#include "services/settings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/core/format.h"

#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "platform/input/input.h"
#include "platform/input/input_map.h"
#include "platform/os/device.h"
#include "platform/os/window.h"
#include "platform/render/renderer.h"
#include "temp_dir.h"

using plat::GamepadAxis;
using plat::GamepadButton;
using plat::InputBinding;
using plat::Key;
using plat::MouseButton;
using plat::Value;

namespace {

// A device whose window, touch screen and vibration the test controls and watches.
struct FakeDevice {
    bool phone = false;
    bool headless = false;
    bool touch_screen = false;
    bool window_fullscreen = false;
    int mode_changes = 0;
    // One entry per set_scaling call, in order, so a test can count how often scaling was applied
    // and look at the values.
    std::vector<Settings::Scaling> scalings;
    std::vector<int> buzzes;
    // Shared by the Settings a test starts one after another, so a later start finds the actions
    // of the earlier one already in it.
    plat::InputMap map;

    // phone and headless are copied here, so a test must set them before start(). The touch screen
    // and the window mode are read later through the captured pointer, which means the FakeDevice
    // has to outlive the Settings and stay at its address.
    Settings::Host host() {
        Settings::Host h;
        h.phone = phone;
        h.headless = headless;
        h.input_map = &map;
        h.has_touch_screen = [this] { return touch_screen; };
        h.is_fullscreen = [this] { return window_fullscreen; };
        // Counts calls, including one that asks for the mode already set, so needless mode
        // switches show up too.
        h.set_fullscreen = [this](bool on) {
            window_fullscreen = on;
            ++mode_changes;
        };
        h.window_size = [] { return plat::Vec2i(1920, 1080); };
        h.set_scaling = [this](const Settings::Scaling& s) { scalings.push_back(s); };
        h.vibrate_handheld = [this](int ms) { buzzes.push_back(ms); };
        return h;
    }
};

struct SettingsTest : ::testing::Test {
    TempDir dir;
    FakeDevice device;
    std::string path() const { return dir.file(Settings::FILE_NAME); }
    std::unique_ptr<Settings> start() { return std::make_unique<Settings>(device.host(), path()); }
};

// rfind with position 0 tests for a prefix. "Player 123" gives 123, another prefix gives -1, and
// text without digits after the prefix gives 0, which the callers' lower bound of 100 rejects.
int name_number(const std::string& name) {
    if (name.rfind("Player ", 0) != 0) return -1;
    return std::atoi(name.c_str() + 7);
}

} // namespace

TEST_F(SettingsTest, FirstStartHasTheDeviceDefaultsAndAFreshNameThatIsNotWritten) {
    struct Case {
        bool phone;
        int quality;
        bool shadows;
    };
    // Both rounds share one folder. The second still counts as a first start because the first
    // left no file behind.
    for (Case c : {Case{false, 2, true}, Case{true, 1, false}}) {
        device.phone = c.phone;
        auto s = start();
        EXPECT_EQ(s->quality, c.quality) << "phone " << c.phone;
        EXPECT_EQ(s->shadows, c.shadows) << "phone " << c.phone;
        EXPECT_EQ(s->language, "en");
        EXPECT_DOUBLE_EQ(s->music_volume, 0.6);
        EXPECT_DOUBLE_EQ(s->sfx_volume, 0.8);
        EXPECT_TRUE(s->last_skirmish.empty());
        int n = name_number(s->player_name);
        EXPECT_GE(n, 100) << s->player_name;
        EXPECT_LE(n, 999) << s->player_name;
        EXPECT_FALSE(dir.read(Settings::FILE_NAME)) << "the generated name waits for the next change";
    }
}

TEST_F(SettingsTest, GeneratedNameStaysOnceAnOptionChanged) {
    std::string name;
    {
        auto s = start();
        name = s->player_name;
        // Changing an unrelated option writes the whole set, which is what makes the generated
        // name permanent.
        s->set_option("gore", false);
    }
    auto again = start();
    EXPECT_EQ(again->player_name, name);
    EXPECT_FALSE(again->gore);
}

TEST_F(SettingsTest, EveryOptionRoundTripsThroughTheFile) {
    // A nested dictionary with integers, a text and a decimal number checks that structured values
    // survive the text file as well as plain ones do.
    plat::Dict skirmish{{"mode", 2}, {"map_id", "twin"}, {"team_size", 4}, {"time_limit", 300.0}};
    const std::vector<std::pair<const char*, Value>> changes = {
        {"music_volume", 0.25},
        {"sfx_volume", 0.5},
        {"fullscreen", true},
        {"screen_shake", 0.3},
        {"damage_numbers", false},
        {"gore", false},
        {"shadows", false},
        {"touch_mode", 2},
        {"camera_zoom", 1.25},
        {"last_skirmish", skirmish},
        {"player_name", "Ann \"the\" = [Bold]"},
        {"vibration", false},
        {"tutorial", false},
        {"quality", 0},
    };
    {
        // The player name in the list holds quotes, an equals sign and brackets, which the file
        // format uses itself, so it returns intact only if it is written escaped.
        auto s = start();
        for (const auto& [k, v] : changes) EXPECT_TRUE(s->set_option(k, v)) << k;
    }
    auto s = start();
    for (const auto& [k, v] : changes) EXPECT_EQ(s->get_option(k), v) << k;
    EXPECT_EQ(s->get_option("language"), Value("en"));
}

TEST_F(SettingsTest, FileHoldsAllKeysInOrderInOneSection) {
    auto s = start();
    s->set_option("tutorial", false);
    std::string text = *dir.read(Settings::FILE_NAME);
    EXPECT_EQ(text.rfind("[options]", 0), 0u) << text;
    size_t at = 0;
    for (const char* k : Settings::KEYS) {
        // The leading newline ties a key to the start of a line, so it cannot match inside a
        // longer key. Searching on from the last hit makes a key that stands too early count as
        // missing, which is how the order is checked.
        size_t found = text.find(std::string("\n") + k + "=", at);
        ASSERT_NE(found, std::string::npos) << k << " missing or out of order in\n" << text;
        at = found + 1;
    }
}

TEST_F(SettingsTest, PartialFileTakesItsKeysAndForcesEnglish) {
    dir.write(Settings::FILE_NAME, "[options]\nlanguage=\"de\"\nmusic_volume=0.1\nplayer_name=\"   \"\n"
                                   "[other]\nsfx_volume=0.0\n");
    auto s = start();
    EXPECT_EQ(s->language, "en");
    EXPECT_DOUBLE_EQ(s->music_volume, 0.1);
    EXPECT_DOUBLE_EQ(s->sfx_volume, 0.8) << "other sections are ignored";
    EXPECT_GE(name_number(s->player_name), 100) << "a blank name is replaced like an empty one";
    s->set_option("gore", false);
    // The forced language also replaces the stored "de" at the next save.
    EXPECT_NE(dir.read(Settings::FILE_NAME)->find("language=\"en\""), std::string::npos);
}

// Three rules meet here. A value of the wrong type keeps the default, so "loud" leaves 0.6. A
// measure out of range is clamped: 7.5 becomes 1.0 and -3.0 becomes 0.7. For quality 99 and touch
// mode -4, clamping and falling back would give the same result; the next test tells the two
// apart.
TEST_F(SettingsTest, DamagedValuesKeepDefaultsOrAreClamped) {
    dir.write(Settings::FILE_NAME, "[options]\n"
                                   "music_volume=\"loud\"\n"
                                   "sfx_volume=7.5\n"
                                   "fullscreen=1\n"
                                   "camera_zoom=-3.0\n"
                                   "quality=99\n"
                                   "touch_mode=-4\n"
                                   "last_skirmish={\"mode\": 1, \"junk\": [1, 2, 3], \"map_id\": [\"x\"]}\n");
    auto s = start();
    EXPECT_DOUBLE_EQ(s->music_volume, 0.6);
    EXPECT_DOUBLE_EQ(s->sfx_volume, 1.0);
    EXPECT_FALSE(s->fullscreen) << "a number is not a yes/no";
    EXPECT_DOUBLE_EQ(s->camera_zoom, 0.7);
    EXPECT_EQ(s->quality, 2);
    EXPECT_EQ(s->touch_mode, 0);
    // The dictionary is filtered entry by entry: the unknown key and the map_id of the wrong type
    // are dropped, while mode survives.
    EXPECT_EQ(s->last_skirmish, (plat::Dict{{"mode", 1}}));
}

TEST_F(SettingsTest, ChoicesOutsideTheirRangeFallBackToTheDefault) {
    // Clamping would turn -1 into Low and 5 into "off": another choice than the player's.
    struct Case {
        const char* key;
        int stored;
    };
    for (Case c : {Case{"quality", -1}, Case{"quality", 3}, Case{"touch_mode", 5}, Case{"touch_mode", -1}}) {
        // The file holds one key per round, so the other option shows its default, and both
        // expectations below fit all four cases.
        dir.write(Settings::FILE_NAME, plat::format("[options]\n%s=%d\n", c.key, c.stored));
        auto s = start();
        EXPECT_EQ(s->quality, 2) << c.key << "=" << c.stored;
        EXPECT_EQ(s->touch_mode, 0) << c.key << "=" << c.stored;
        // set_option refuses the same numbers that loading refuses, and the refused call leaves
        // the default in place.
        EXPECT_FALSE(s->set_option(c.key, c.stored)) << c.key << "=" << c.stored;
        EXPECT_EQ(s->get_option(c.key), Value(c.key == std::string("quality") ? 2 : 0));
    }
}

TEST_F(SettingsTest, DamagedLinesCostOnlyThemselves) {
    // The explicit length of 12 is needed because the garbage line begins with a zero byte, at
    // which a plain C string would end. The last line opens a list that is not closed, so the
    // parser must give up on it without losing the options before it.
    const std::string text = "[options]\n"
                             "music_volume=0.2\n"
                             "this line is not an option\n"
                             "gore=maybe\n"
                             "player_name=\"Ann\"\n"
                             "shadows=false\n" +
                             std::string("\x00\xff\xfe garbage\n", 12) +
                             "quality=0\n"
                             "gore={\"a\": [1, 2\n";
    dir.write(Settings::FILE_NAME, text);
    auto s = start();
    EXPECT_DOUBLE_EQ(s->music_volume, 0.2);
    EXPECT_EQ(s->player_name, "Ann");
    EXPECT_FALSE(s->shadows);
    EXPECT_EQ(s->quality, 0);
    EXPECT_TRUE(s->gore) << "the damaged option keeps its default";
    EXPECT_EQ(*dir.read(Settings::FILE_NAME), text) << "nothing is written until an option changes";

    // Saving rewrites the file from memory, so the good values read from the damaged file must
    // come through this second load.
    s->set_option("sfx_volume", 0.5);
    auto again = start();
    EXPECT_DOUBLE_EQ(again->music_volume, 0.2);
    EXPECT_EQ(again->player_name, "Ann");
    EXPECT_DOUBLE_EQ(again->sfx_volume, 0.5);
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsNeverReplaced) {
    // A named pipe must not block the start either.
    ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
    auto s = start();
    EXPECT_TRUE(s->set_option("music_volume", 0.3));
    EXPECT_DOUBLE_EQ(s->music_volume, 0.3);
    // Saving by moving a new file over the path would turn the pipe into a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(path()));

    // Without read permission (which binds every user but the superuser).
    std::filesystem::remove(path());
    dir.write(Settings::FILE_NAME, "[options]\nmusic_volume=0.2\n");
    // Permissions go before the start, so loading fails while the file exists. They are given back
    // before the comparison because the test has to read the text itself.
    std::filesystem::permissions(path(), std::filesystem::perms::none);
    auto locked = start();
    locked->set_option("gore", false);
    std::filesystem::permissions(path(), std::filesystem::perms::owner_read);
    // The superuser reads the file regardless and gets 0.2, where a failed load leaves the default
    // 0.6. In that case the test has nothing to show.
    if (locked->music_volume == 0.2) GTEST_SKIP() << "file permissions do not bind this user";
    EXPECT_EQ(*dir.read(Settings::FILE_NAME), "[options]\nmusic_volume=0.2\n");
}

TEST_F(SettingsTest, FailedWriteKeepsValuesInMemory) {
    // The folder does not exist, so the file cannot be created. The true result below therefore
    // means that the value was accepted, not that it was saved.
    Settings s(device.host(), dir.file("missing-folder/settings.cfg"));
    EXPECT_TRUE(s.set_option("music_volume", 0.3));
    EXPECT_DOUBLE_EQ(s.music_volume, 0.3);
}

TEST_F(SettingsTest, SetOptionAppliesThenSignalsOnceThenWrites) {
    auto s = start();
    // Drops whatever the start applied, so the count of 1 inside the handler belongs to the change
    // alone.
    device.scalings.clear();
    int signals = 0;
    // Starts as true so that the check below also fails if the signal is never sent.
    bool file_had_it_at_signal = true;
    s->changed.connect([&] {
        ++signals;
        EXPECT_EQ(device.scalings.size(), 1u) << "applied before the signal";
        auto text = dir.read(Settings::FILE_NAME);
        file_had_it_at_signal = text && text->find("quality=0") != std::string::npos;
    });
    s->set_option("quality", 0);
    EXPECT_EQ(signals, 1);
    EXPECT_FALSE(file_had_it_at_signal) << "the file is written after the signal";
    EXPECT_NE(dir.read(Settings::FILE_NAME)->find("quality=0"), std::string::npos);
    ASSERT_EQ(device.scalings.size(), 1u);
    EXPECT_TRUE(device.scalings[0].whole_picture);

    // An unknown key and a value of the wrong type are both refused, and neither sends a signal.
    EXPECT_FALSE(s->set_option("no_such_key", 1));
    EXPECT_FALSE(s->set_option("gore", "yes"));
    EXPECT_EQ(signals, 1);
}

// The base is 1280x720, or 1600x900 for quality 1, and grows along one axis to match the window's
// shape. For 2400x1080 the ratios are 1.875 and 1.5; dividing the window by the smaller gives
// 1600x720. For 1080x1920 the smaller is 0.84375, giving 1280x2275.56. Quality 7 is treated like
// 2.
TEST(SettingsScaling, BaseSizeByQualityExpandedToTheWindow) {
    struct Case {
        int quality;
        plat::Vec2i window;
        plat::Vec2 base;
        bool whole;
    };
    for (Case c : {Case{0, {1920, 1080}, {1280, 720}, true}, Case{1, {1920, 1080}, {1600, 900}, true},
                   Case{2, {1920, 1080}, {1280, 720}, false}, Case{7, {1280, 720}, {1280, 720}, false},
                   Case{0, {2400, 1080}, {1600, 720}, true}, Case{1, {1600, 1200}, {1600, 1200}, true},
                   Case{2, {1080, 1920}, {1280, 2275.5556f}, false}}) {
        Settings::Scaling s = Settings::scaling_for(c.quality, c.window);
        EXPECT_NEAR(s.base_size.x, c.base.x, 0.01f) << c.quality << " " << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(s.base_size.y, c.base.y, 0.01f) << c.quality << " " << c.window.x << "x" << c.window.y;
        EXPECT_EQ(s.whole_picture, c.whole);
    }
}

TEST_F(SettingsTest, QualitySetsTheRealRenderersResolution) {
    // The platform's own host, on a window without GPU: only the display check is taken from the test,
    // since no machine here has a screen.
    plat::WindowSettings ws;
    ws.backend = plat::DisplayBackend::HEADLESS;
    ws.size = plat::Vec2i(1920, 1080);
    std::string error;
    auto window = plat::Window::open(ws, &error);
    ASSERT_TRUE(window) << error;
    plat::Renderer renderer;
    plat::Device platform_device;
    plat::Input input;
    Settings::Host host = Settings::Host::from_platform(window.get(), &renderer, platform_device, input);
    // With headless left on, Settings would skip scaling and the renderer would not receive the
    // quality.
    host.headless = false;
    // Declared after the window and the renderer, so it is destroyed before the objects its host
    // points to.
    Settings s(host, path());
    struct Case {
        int quality;
        plat::Vec2i window, picture;
    };
    for (Case c : {Case{0, {1920, 1080}, {1280, 720}}, Case{1, {1920, 1080}, {1600, 900}},
                   Case{2, {1920, 1080}, {1920, 1080}}, Case{1, {2560, 1080}, {2133, 900}},
                   Case{0, {1080, 1920}, {1080, 1920}}}) {
        s.set_option("quality", c.quality);
        // At quality 1 a 2560x1080 window scales by 1.2, giving 2133x900. At quality 0 a 1080x1920
        // window would need a base of 1280x2276, larger than the window, and the picture stays at
        // the window's own size.
        EXPECT_EQ(renderer.render_size(c.window), c.picture)
            << c.quality << " " << c.window.x << "x" << c.window.y;
    }
    EXPECT_EQ(window->size(), plat::Vec2i(1920, 1080)) << "the window itself keeps its size";
}

TEST_F(SettingsTest, FullscreenKeyTogglesAndSavesEachTime) {
    auto s = start();
    auto f11 = plat::InputEvent::make_key(Key::F11, true);
    EXPECT_TRUE(s->handle_input(f11));
    EXPECT_TRUE(device.window_fullscreen);
    EXPECT_NE(dir.read(Settings::FILE_NAME)->find("fullscreen=true"), std::string::npos);
    // Acting on repeats would flip the mode again and again while the key is held down.
    EXPECT_FALSE(s->handle_input(plat::InputEvent::make_key(Key::F11, true, true))) << "repeat";
    EXPECT_FALSE(s->handle_input(plat::InputEvent::make_key(Key::F11, false))) << "release";
    EXPECT_TRUE(s->handle_input(f11));
    EXPECT_FALSE(device.window_fullscreen);
    EXPECT_NE(dir.read(Settings::FILE_NAME)->find("fullscreen=false"), std::string::npos);
    // Two presses, two calls: neither the start nor the ignored events touched the window mode.
    EXPECT_EQ(device.mode_changes, 2);
}

TEST_F(SettingsTest, PhonesAndHeadlessKeepTheWindowButSaveTheOption) {
    for (int kind = 0; kind < 2; ++kind) {
        device.phone = kind == 0;
        device.headless = kind == 1;
        device.mode_changes = 0;
        device.scalings.clear();
        auto s = start();
        s->handle_input(plat::InputEvent::make_key(Key::F11, true));
        EXPECT_TRUE(s->fullscreen);
        EXPECT_EQ(device.mode_changes, 0);
        EXPECT_NE(dir.read(Settings::FILE_NAME)->find("fullscreen=true"), std::string::npos);
        // Also puts the file back to false. The second round loads it, and its key press must turn
        // the option on again rather than off.
        s->set_option("fullscreen", false);
        if (device.headless) {
            EXPECT_TRUE(device.scalings.empty()) << "no scaling without a display";
        }
    }
}

TEST_F(SettingsTest, TouchControlsFollowTheOptionOrTheDevice) {
    struct Case {
        int mode;
        bool phone;
        bool touch_screen;
        bool expected;
    };
    // Mode 0 follows the device, where either a phone or a touch screen is enough. Mode 1 forces
    // the controls on without touch hardware, and mode 2 forces them off even on a phone.
    for (Case c : {Case{0, false, false, false}, Case{0, true, false, true}, Case{0, false, true, true},
                   Case{1, false, false, true}, Case{2, true, true, false}}) {
        device.phone = c.phone;
        device.touch_screen = c.touch_screen;
        auto s = start();
        // Set on the field rather than through set_option(), so nothing is saved and the next case
        // starts from the default.
        s->touch_mode = c.mode;
        EXPECT_EQ(s->use_touch(), c.expected) << c.mode << " " << c.phone << " " << c.touch_screen;
    }
}

TEST_F(SettingsTest, BuzzOnlyOnPhonesWithVibrationOn) {
    struct Case {
        bool phone;
        bool vibration;
        size_t buzzes;
    };
    for (Case c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        device.phone = c.phone;
        device.buzzes.clear();
        auto s = start();
        s->vibration = c.vibration;
        s->buzz(45);
        // Stops the test on a wrong count, so the first entry is read below only when it exists.
        ASSERT_EQ(device.buzzes.size(), c.buzzes);
        if (c.buzzes) {
            EXPECT_EQ(device.buzzes[0], 45);
        }
    }
}

TEST_F(SettingsTest, RegistersTheActionsWithTheirBindings) {
    // Defined before Settings starts, with its own dead zone and key, to show that registration
    // adds to an existing action instead of replacing it. F therefore comes first in the expected
    // list.
    device.map.add_action("attack", 0.6f);
    device.map.add_binding("attack", InputBinding::key(Key::F));
    auto s = start();
    // A sample of the actions; the total of 21 below guards the number of the rest. Bindings are
    // compared as lists, so their order counts too. The sign of an axis binding gives its
    // direction, as with -1 for up on the left stick.
    const std::vector<std::pair<const char*, std::vector<InputBinding>>> expected = {
        {"move_up",
         {InputBinding::key(Key::W), InputBinding::key(Key::UP),
          InputBinding::gamepad_axis(GamepadAxis::LEFT_Y, -1)}},
        {"move_right",
         {InputBinding::key(Key::D), InputBinding::key(Key::RIGHT),
          InputBinding::gamepad_axis(GamepadAxis::LEFT_X, 1)}},
        {"aim_down", {InputBinding::gamepad_axis(GamepadAxis::RIGHT_Y, 1)}},
        {"attack",
         {InputBinding::key(Key::F), InputBinding::key(Key::J), InputBinding::mouse(MouseButton::LEFT),
          InputBinding::gamepad_button(GamepadButton::RIGHT_SHOULDER),
          InputBinding::gamepad_axis(GamepadAxis::TRIGGER_RIGHT, 1)}},
        {"special",
         {InputBinding::key(Key::K), InputBinding::mouse(MouseButton::RIGHT),
          InputBinding::gamepad_button(GamepadButton::LEFT_SHOULDER),
          InputBinding::gamepad_axis(GamepadAxis::TRIGGER_LEFT, 1)}},
        {"interact",
         {InputBinding::key(Key::E), InputBinding::key(Key::SPACE),
          InputBinding::gamepad_button(GamepadButton::A)}},
        {"drop", {InputBinding::key(Key::Q), InputBinding::gamepad_button(GamepadButton::B)}},
        {"shout_defend",
         {InputBinding::key(Key::DIGIT_3), InputBinding::gamepad_button(GamepadButton::DPAD_DOWN)}},
        {"emote_0",
         {InputBinding::key(Key::DIGIT_4), InputBinding::gamepad_button(GamepadButton::DPAD_LEFT)}},
        {"emote_3", {InputBinding::key(Key::DIGIT_7)}},
        {"scoreboard", {InputBinding::key(Key::TAB), InputBinding::gamepad_button(GamepadButton::BACK)}},
        {"pause",
         {InputBinding::key(Key::ESCAPE), InputBinding::key(Key::P),
          InputBinding::gamepad_button(GamepadButton::START)}},
    };
    EXPECT_EQ(device.map.actions().size(), 21u);
    for (const auto& [name, bindings] : expected) EXPECT_EQ(device.map.bindings(name), bindings) << name;
    EXPECT_FLOAT_EQ(device.map.deadzone("attack"), 0.6f) << "an action defined before keeps its dead zone";
    EXPECT_FLOAT_EQ(device.map.deadzone("move_up"), 0.25f);
}

TEST_F(SettingsTest, NamesAreCleanedAndBounded) {
    auto s = start();
    s->set_option("player_name", std::string("Zo\x01\x1b") + "ë" + std::string(40, 'x'));
    // The control characters vanish and the limit counts characters, not bytes: "Zoë" takes three
    // places although it is four bytes in UTF-8, leaving the maximum minus three for the x's.
    EXPECT_EQ(s->player_name, "Zoë" + std::string(Settings::MAX_NAME_CHARS - 3, 'x'));
    s->set_option("player_name", std::string("\xff\xfe"));
    // Bytes that are not valid UTF-8 leave an empty name, and no generated name takes its place
    // during the session.
    EXPECT_EQ(s->player_name, "");
}

TEST_F(SettingsTest, RunsWhilePausedAndIsTheReachableInstance) {
    auto outer = start();
    EXPECT_EQ(&Settings::get(), outer.get());
    {
        // The newest instance becomes the reachable one, and when it is destroyed the earlier one
        // must be restored. It has its own file so that the two do not share saved options.
        Settings inner(device.host(), dir.file("other.cfg"));
        EXPECT_EQ(&Settings::get(), &inner);
    }
    EXPECT_EQ(&Settings::get(), outer.get());
    // ALWAYS keeps the node processing while the tree is paused.
    EXPECT_EQ(outer->process_mode(), plat::Node::ProcessMode::ALWAYS);
}
