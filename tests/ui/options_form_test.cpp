/*
 * Builds an OptionsForm inside a small scene tree and checks which widgets its pages hold and what
 * using them does to the Settings. FormWorld puts Settings, Gui and form together; the tests then
 * collect widgets by type from a page, press boxes or send keys through the Gui, and read the
 * result from the Settings node or from the file on disk. The device is handed in as data, so the
 * phone cases run on a desktop too.
 */
#include "ui/options_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "platform/ui/gui.h"
#include "platform/ui/label.h"
#include "platform/ui/simple_widgets.h"
#include "services/settings.h"
#include "services/temp_dir.h"

namespace {

// Walks depth first, the root included, and adds a node before its children. Results therefore
// come in tree order, which the tests rely on when they pick a widget by index. Classes derived
// from T match as well.
template <class T> void collect(plat::Node* root, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (plat::Node* child : root->children()) collect(child, out);
}
// The pointers are borrowed from the tree and are valid only while their nodes live there.
template <class T> std::vector<T*> all(plat::Node* root) {
    std::vector<T*> out;
    collect(root, out);
    return out;
}
std::vector<std::string> texts_of(plat::Node* root) {
    std::vector<std::string> out;
    for (auto* b : all<plat::CheckBox>(root)) out.push_back(b->text());
    return out;
}
bool has_label(plat::Node* root, const std::string& text) {
    for (auto* l : all<plat::Label>(root))
        if (l->text() == text) return true;
    return false;
}

// The order of the constructor matters: the locale and the zoom are set before build(), so that
// the form can take its texts and slider positions from them.
struct FormWorld {
    explicit FormWorld(OptionsForm::Device device, double zoom = 1.0) {
        plat::set_locale("en");
        settings =
            tree.root()->add_child(std::make_unique<Settings>(Settings::Host{}, dir.file("settings.cfg")));
        settings->camera_zoom = zoom;
        gui = tree.root()->add_child(std::make_unique<plat::Gui>());
        form = gui->add_child(std::make_unique<OptionsForm>(std::move(device)));
        form->set_size(plat::Vec2(800.0f, 480.0f));
        form->build();
        gui->update_layout();
    }
    // Members are destroyed in reverse order, so the tree with its Settings goes before the
    // directory that holds settings.cfg. The raw pointers below belong to the tree.
    TempDir dir;
    plat::SceneTree tree;
    Settings* settings;
    plat::Gui* gui;
    OptionsForm* form;
};

TEST(OptionsForm, OnADesktopFullscreenIsOfferedAndVibrationIsNot) {
    FormWorld w(OptionsForm::Device{});
    EXPECT_EQ(texts_of(w.form->pages()[1]), (std::vector<std::string>{"Show Damage Numbers", "Comic Splatter",
                                                                      "Shadows", "Fullscreen (F11)"}));
    EXPECT_EQ(texts_of(w.form->pages()[2]), (std::vector<std::string>{"Show Tutorial"}));
    EXPECT_EQ(texts_of(w.form->pages()[3]), (std::vector<std::string>{}));
    int android_only = 0;
    // The comparison yields 0 or 1, so the sum counts the matching labels.
    for (auto* l : all<plat::Label>(w.form->pages()[3])) android_only += l->text() == "Android only";
    EXPECT_EQ(android_only, 2);
}

TEST(OptionsForm, OnAnAndroidPhoneVibrationHasItsBoxesAndMissingPermissionsShow) {
    OptionsForm::Device phone;
    phone.mobile = true;
    phone.android = true;
    // The multicast permission is left out on purpose of the check below: the same page must show
    // one state as missing and another as allowed.
    phone.granted = {"android.permission.INTERNET", "android.permission.ACCESS_NETWORK_STATE",
                     "android.permission.ACCESS_WIFI_STATE", "android.permission.VIBRATE"};
    FormWorld w(phone);
    EXPECT_EQ(texts_of(w.form->pages()[1]),
              (std::vector<std::string>{"Show Damage Numbers", "Comic Splatter", "Shadows"}));
    EXPECT_EQ(texts_of(w.form->pages()[2]), (std::vector<std::string>{"Show Tutorial", "Vibration"}));
    EXPECT_EQ(texts_of(w.form->pages()[3]), (std::vector<std::string>{"On"}));
    EXPECT_TRUE(has_label(w.form->pages()[3], "Missing")) << "the multicast permission is not granted";
    EXPECT_TRUE(has_label(w.form->pages()[3], "Allowed ✔"));
    // The card's own box switches vibration.
    all<plat::CheckBox>(w.form->pages()[3]).front()->set_pressed(false);
    // The box writes straight through to Settings; there is no separate step to accept the change.
    EXPECT_FALSE(w.settings->vibration);
}

TEST(OptionsForm, PermissionStateIsAllOrNothingAndOnlyOnAndroid) {
    OptionsForm::Device android;
    android.android = true;
    // The second entry would satisfy a search by prefix and the third lacks the
    // "android.permission." part, so neither may count as granted.
    android.granted = {"android.permission.VIBRATE", "VIBRATE_NOT", "INTERNET"};
    // The result has three values: 1 when all are granted, 0 when at least one is missing, -1 off
    // Android. An empty list gives 1, since nothing in it is missing.
    EXPECT_EQ(OptionsForm::permission_state({"VIBRATE"}, android), 1);
    EXPECT_EQ(OptionsForm::permission_state({"VIBRATE", "INTERNET"}, android), 0)
        << "granted permissions count only in their full form";
    EXPECT_EQ(OptionsForm::permission_state({}, android), 1);
    EXPECT_EQ(OptionsForm::permission_state({"VIBRATE"}, OptionsForm::Device{}), -1);
}

TEST(OptionsForm, BuildingChangesNothingAndTheDistanceSliderMapsTheZoom) {
    FormWorld w(OptionsForm::Device{});
    // The file must not exist yet: setting the sliders to their first positions may not count as a
    // change by the player, or opening the form would save.
    EXPECT_FALSE(std::filesystem::exists(w.dir.file("settings.cfg")));
    EXPECT_EQ(w.settings->camera_zoom, 1.0);
    auto sliders = all<plat::HSlider>(w.form->pages()[1]);
    ASSERT_EQ(sliders.size(), 2u);
    plat::HSlider* distance = sliders[1];
    // The slider runs from 0 to 1 over the zoom range 0.7 to 1.4, so zoom 1.0 sits at (1.0 - 0.7)
    // / (1.4 - 0.7) = 3 / 7.
    EXPECT_NEAR(distance->value(), 3.0 / 7.0, 1e-9);
    // The keys go in through the Gui and not to the slider itself, so the slider needs the focus
    // first.
    distance->grab_focus();
    w.gui->push_input(plat::InputEvent::make_key(plat::Key::RIGHT, true));
    EXPECT_TRUE(std::filesystem::exists(w.dir.file("settings.cfg")));
    EXPECT_NEAR(w.settings->camera_zoom, OptionsForm::slider_to_zoom(distance->value()), 1e-9);
    // Enough key events to reach the end of the slider, where the zoom has to stop at exactly 1.4;
    // the next loop does the same for 0.7.
    for (int i = 0; i < 30; ++i) w.gui->push_input(plat::InputEvent::make_key(plat::Key::RIGHT, true, true));
    EXPECT_NEAR(w.settings->camera_zoom, 1.4, 1e-9);
    for (int i = 0; i < 30; ++i) w.gui->push_input(plat::InputEvent::make_key(plat::Key::LEFT, true, true));
    EXPECT_NEAR(w.settings->camera_zoom, 0.7, 1e-9);
}

TEST(OptionsForm, AChoiceOutsideItsItemsMarksTheNearestEnd) {
    plat::SceneTree tree;
    auto* gui = tree.root()->add_child(std::make_unique<plat::Gui>());
    for (auto [selected, expected] : {std::pair{-3, 0}, std::pair{1, 1}, std::pair{7, 2}}) {
        // -1 is no item index, so finding it unchanged at the end proves that the callback did not
        // run while the row was built.
        int picked = -1;
        auto* row = gui->add_child(OptionsForm::choice_row("Graphics", {"Low", "Medium", "High"}, selected,
                                                           [&](int i) { picked = i; }));
        auto buttons = all<plat::Button>(row);
        ASSERT_EQ(buttons.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[size_t(i)]->is_pressed(), i == expected) << selected;
        EXPECT_EQ(picked, -1) << "marking calls nothing";
    }
}

} // namespace
