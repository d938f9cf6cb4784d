/*
 * Makes the same trip four times, once per input device: from the home to the options, change
 * something, and go back. Each test takes a snapshot of the options first and at the end compares
 * it with what a second Settings object reads from the file, so an option that changed by accident
 * fails as surely as one that was not saved. Keyboard and gamepad find their way by moving the
 * focus, mouse and touch by aiming at the centre of a control.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/core/text_codec.h"
#include "platform/ui/button.h"
#include "platform/ui/simple_widgets.h"
#include "title_world.h"
#include "ui/options_form.h"

namespace {

using plat::Value;

// The options as a fresh start reads them back from the file.
std::map<std::string, std::string> options_on_disk(const std::string& path) {
    // A separate object on the same path, so the values come from what was written and not from
    // the memory of the settings under test.
    Settings fresh(Settings::Host{}, path);
    std::map<std::string, std::string> out;
    for (const char* key : Settings::KEYS) out[key] = plat::to_text(fresh.get_option(key));
    return out;
}

// Values are kept as text, like those from options_on_disk(), so the two maps compare directly.
std::map<std::string, std::string> options_now(const Settings& s) {
    std::map<std::string, std::string> out;
    for (const char* key : Settings::KEYS) out[key] = plat::to_text(s.get_option(key));
    return out;
}

template <class T> T* find_text(plat::Node* root, const std::string& text) {
    // Depth first, the root before its children, and the text must match exactly. With several
    // matches the first in tree order wins; with none the result is null.
    if (auto* t = dynamic_cast<T*>(root); t && t->text() == text) return t;
    for (plat::Node* child : root->children())
        if (T* found = find_text<T>(child, text)) return found;
    return nullptr;
}

struct Walk : TitleWorld {
    std::string file() const { return dir.file("settings.cfg"); }
    // Null both when no page is open and when the open page is not the options.
    OptionsForm* form() const {
        return title()->page() ? title()->page()->find_child_of_type<OptionsForm>() : nullptr;
    }
    // Moves the focus with `step` until the named control has it.
    template <class Step> bool focus_on(const std::string& name, Step step) {
        // The limit of 12 steps makes a focus that circles without reaching the name fail instead
        // of hanging. If the control already has the focus, no step is taken.
        for (int i = 0; i < 12 && focused_name() != name; ++i) step();
        return focused_name() == name;
    }
    // The file holds exactly the options from before, but for `changed`.
    void expect_on_disk(std::map<std::string, std::string> expected,
                        const std::map<std::string, std::string>& changed) {
        // `expected` is a copy, so the caller's snapshot stays as it was.
        for (const auto& [k, v] : changed) expected[k] = v;
        EXPECT_EQ(options_on_disk(file()), expected);
    }
};

TEST(TitleWalk, KeyboardOnlyHomeOptionsChangeBack) {
    Walk w;
    const auto start = options_now(*w.settings);
    EXPECT_EQ(w.focused_name(), "Campaign");
    // The direction depends on where the focus stands in the 720 high interface: above y = 500 it
    // goes down, and from there on it goes right along the lower row.
    ASSERT_TRUE(w.focus_on("Options", [&] {
        w.key(w.focused()->global_rect().position.y < 500.0f ? plat::Key::DOWN : plat::Key::RIGHT);
    }));
    w.key(plat::Key::ENTER);
    ASSERT_NE(w.form(), nullptr);
    EXPECT_EQ(w.focused(), w.form()->first_focus());
    // Opening the page wrote nothing: the camera distance (3/7 of the slider) was not snapped.
    EXPECT_FALSE(std::filesystem::exists(w.file()));

    w.key(plat::Key::DOWN);
    auto* slider = dynamic_cast<plat::HSlider*>(w.focused());
    ASSERT_NE(slider, nullptr) << w.focused_name() << " " << (w.focused() ? typeid(*w.focused()).name() : "")
                               << " " << (w.focused() ? w.focused()->global_rect().position.y : -1.0f);
    w.key(plat::Key::RIGHT);
    EXPECT_NEAR(w.settings->music_volume, 0.65, 1e-9);
    // Leaving the page puts the focus back on the home's first choice, not on the Options button
    // that opened the page.
    w.key(plat::Key::ESCAPE);
    EXPECT_EQ(w.title()->page(), nullptr);
    EXPECT_EQ(w.focused_name(), "Campaign");
    w.expect_on_disk(start, {{"music_volume", plat::to_text(w.settings->get_option("music_volume"))}});
    // Escape on the home does nothing.
    w.key(plat::Key::ESCAPE);
    EXPECT_EQ(w.focused_name(), "Campaign");
}

TEST(TitleWalk, GamepadOnlyHomeOptionsChangeBack) {
    Walk w;
    const auto start = options_now(*w.settings);
    ASSERT_TRUE(w.focus_on("Options", [&] {
        w.pad(w.focused()->global_rect().position.y < 500.0f ? plat::GamepadButton::DPAD_DOWN
                                                             : plat::GamepadButton::DPAD_RIGHT);
    }));
    w.pad(plat::GamepadButton::A);
    ASSERT_NE(w.form(), nullptr);
    // The first step down reaches the music slider, as in the keyboard walk, and the second the
    // one for the effects.
    w.pad(plat::GamepadButton::DPAD_DOWN);
    w.pad(plat::GamepadButton::DPAD_DOWN);
    ASSERT_NE(dynamic_cast<plat::HSlider*>(w.focused()), nullptr);
    w.pad(plat::GamepadButton::DPAD_LEFT);
    EXPECT_NEAR(w.settings->sfx_volume, 0.75, 1e-9);
    w.pad(plat::GamepadButton::B);
    EXPECT_EQ(w.title()->page(), nullptr);
    EXPECT_EQ(w.focused_name(), "Campaign");
    w.expect_on_disk(start, {{"sfx_volume", plat::to_text(w.settings->get_option("sfx_volume"))}});
}

TEST(TitleWalk, MouseClicksHomeOptionsChangeBack) {
    Walk w;
    const auto start = options_now(*w.settings);
    w.click(Walk::centre(static_cast<plat::Control*>(w.title()->home()->find_child("Options"))));
    ASSERT_NE(w.form(), nullptr);
    w.click(Walk::centre(w.form()->tabs()[1]));
    plat::Button* shadows = find_text<plat::Button>(w.form(), "Shadows");
    ASSERT_NE(shadows, nullptr);
    // find_text() also returns controls that are not showing, and a click goes by position, so a
    // button on a hidden tab would send it to something else.
    ASSERT_TRUE(shadows->is_visible_in_tree());
    w.click(Walk::centre(shadows));
    EXPECT_FALSE(w.settings->shadows);
    // Quality applies at once.
    w.click(Walk::centre(find_text<plat::Button>(w.form(), "Low")));
    EXPECT_EQ(w.settings->quality, 0);
    w.click(Walk::centre(w.title()->back_button()));
    w.run(0.5);
    EXPECT_EQ(w.title()->page(), nullptr);
    EXPECT_TRUE(w.title()->home()->is_visible_in_tree());
    // Two changes in one visit must both reach the file, the second write keeping the first.
    w.expect_on_disk(start, {{"shadows", plat::to_text(Value(false))}, {"quality", plat::to_text(Value(0))}});
}

TEST(TitleWalk, TouchTapsHomeOptionsChangeBack) {
    Walk w;
    const auto start = options_now(*w.settings);
    // Goes in as touch events. TitleWorld has the interface emulate the mouse from touch, so
    // buttons answer a tap like a click.
    w.tap(Walk::centre(static_cast<plat::Control*>(w.title()->home()->find_child("Options"))));
    ASSERT_NE(w.form(), nullptr);
    w.tap(Walk::centre(w.form()->tabs()[2]));
    plat::Button* tutorial = find_text<plat::Button>(w.form(), "Show Tutorial");
    ASSERT_NE(tutorial, nullptr);
    w.tap(Walk::centre(tutorial));
    EXPECT_FALSE(w.settings->tutorial);
    w.tap(Walk::centre(w.title()->back_button()));
    EXPECT_EQ(w.title()->page(), nullptr);
    w.expect_on_disk(start, {{"tutorial", plat::to_text(Value(false))}});
}

} // namespace
