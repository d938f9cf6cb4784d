/*
 * Builds a settings form whose controls start from the current Settings values and write each
 * change straight back. build makes the tab buttons first, then one page per tab in the same
 * order, all stacked in one area where _show_tab reveals a single page by index. The _fill methods
 * assemble the pages from the static row builders, which hand over each finished row with its
 * ownership. The permissions page differs: it compares a fixed table with the Device given to the
 * constructor.
 */
#include "ui/options_form.h"

#include <algorithm>
#include <cmath>

#include "core/defs.h"
#include "platform/core/format.h"
#include "platform/os/device.h"
#include "platform/ui/label.h"
#include "platform/ui/simple_widgets.h"
#include "services/settings.h"
#include "ui/icon_box.h"
#include "ui/ui_theme.h"

using plat::Control;
using plat::Vec2;

// The titles and reasons are only marked with N_ here; _permission_card passes them through
// Defs::t when it builds a card. The icon has two uses: _card puts "menu:" before it to name the
// picture, and _permission_card compares it with "vibrate" to decide on the switch, so renaming it
// affects both.
const std::array<OptionsForm::PermissionGroup, 2> OptionsForm::PERMISSIONS = {{
    {"wifi",
     N_("Wi-Fi multiplayer"),
     {"INTERNET", "ACCESS_NETWORK_STATE", "ACCESS_WIFI_STATE", "CHANGE_WIFI_MULTICAST_STATE"},
     "Internet · Network state · Wi-Fi state · Wi-Fi multicast",
     N_("Only for playing with friends on the same Wi-Fi: finding open games nearby and sending moves "
        "between "
        "the phones. No online servers, no ads, no tracking.")},
    {"vibrate",
     N_("Vibration"),
     {"VIBRATE"},
     "Vibrate",
     N_("A short buzz when you hit or get hit. You can turn it off right here.")},
}};

OptionsForm::Device OptionsForm::Device::current() {
    Device d;
    d.mobile = plat::Device::is_phone();
    d.android = plat::Device::os_name() == "Android";
    return d;
}

OptionsForm::OptionsForm(Device device) : plat::VBoxContainer(), _device(std::move(device)) {
    set_name("OptionsForm");
}

namespace {

// The shared minimum width lines up the captions of rows under each other, so their sliders or
// buttons start at the same x as long as the text fits in it.
std::unique_ptr<plat::Label> caption(const std::string& text, int size, float min_width) {
    auto label = UiTheme::label(text, size);
    label->set_custom_minimum_size(Vec2(min_width, 0.0f));
    label->set_v_size_flags(Control::SHRINK_CENTER);
    return label;
}

// Rounds instead of cutting off: 0.29 * 100 is slightly under 29 in a double and would otherwise
// read 28 %.
std::string percent(double value) {
    return plat::format("%d %%", int(std::lround(value * 100.0)));
}

} // namespace

// Slider and readout are children of the returned row, so the raw pointers used here stay valid as
// long as the row keeps them.
std::unique_ptr<Control> OptionsForm::slider_row(const std::string& text, double value,
                                                 std::function<void(double)> on_change) {
    auto row = std::make_unique<plat::HBoxContainer>();
    row->set_custom_minimum_size(Vec2(0.0f, 52.0f));
    row->set_separation(14);
    row->add_child(caption(text, 21, 210.0f));
    auto* slider = row->add_child(std::make_unique<plat::HSlider>());
    slider->set_min(0.0);
    slider->set_max(1.0);
    slider->set_step(0.05);
    // Shown where it is, unsnapped: opening a page must not change an option.
    slider->set_value_no_signal(value);
    slider->set_custom_minimum_size(Vec2(220.0f, 40.0f));
    slider->set_h_size_flags(Control::EXPAND_FILL);
    slider->set_v_size_flags(Control::SHRINK_CENTER);
    auto* readout = row->add_child(UiTheme::label(percent(value), 20, UiTheme::GOLD, true));
    readout->set_horizontal_alignment(plat::HorizontalAlignment::RIGHT);
    readout->set_custom_minimum_size(Vec2(64.0f, 0.0f));
    readout->set_v_size_flags(Control::SHRINK_CENTER);
    // Connected only after the start value is set. The readout changes first, then on_change runs
    // if there is one, then the sound plays.
    slider->value_changed.connect(
        [readout, on_change = std::move(on_change)](double v) {
            readout->set_text(percent(v));
            if (on_change) on_change(v);
            UiTheme::sound("ui_move", -8.0);
        },
        readout);
    return row;
}

// Sets the start state without a signal, so building the box neither calls on_change nor plays the
// click. An empty on_change is allowed; the box then only toggles and clicks.
std::unique_ptr<Control> OptionsForm::check_row(const std::string& text, bool value,
                                                std::function<void(bool)> on_change) {
    auto box = std::make_unique<plat::CheckBox>(text);
    box->set_pressed_no_signal(value);
    box->set_focus_mode(Control::FocusMode::ALL);
    box->set_custom_minimum_size(Vec2(0.0f, 56.0f));
    box->set_h_size_flags(Control::EXPAND_FILL);
    box->add_theme_font_size_override("font_size", 20);
    UiTheme::juice(*box);
    box->toggled.connect([on_change = std::move(on_change)](bool on) {
        if (on_change) on_change(on);
        UiTheme::sound("ui_click");
    });
    return box;
}

std::unique_ptr<Control> OptionsForm::choice_row(const std::string& text,
                                                 const std::vector<std::string>& items, int selected,
                                                 std::function<void(int)> on_change) {
    auto row = std::make_unique<plat::HBoxContainer>();
    row->set_separation(14);
    row->add_child(caption(text, 21, 210.0f));
    std::vector<plat::Button*> buttons = UiTheme::segmented(*row, items, std::move(on_change), 19, 50.0f);
    // Guards the clamp as well: without buttons its upper bound would be -1, below the lower one.
    // With three buttons a selected of 7 marks the last and -1 the first.
    if (!buttons.empty())
        buttons[size_t(std::clamp(selected, 0, int(buttons.size()) - 1))]->set_pressed_no_signal(true);
    return row;
}

std::unique_ptr<Control> OptionsForm::hint(const std::string& text) {
    auto label =
        UiTheme::label(text, 15, plat::Color{UiTheme::CREAM.r, UiTheme::CREAM.g, UiTheme::CREAM.b, 0.6f});
    label->set_autowrap(true);
    return label;
}

// Tests the platform first, so the granted list is not looked at off Android. A single missing
// permission makes the whole group 0, and an empty list counts as granted.
int OptionsForm::permission_state(const std::vector<const char*>& permissions, const Device& device) {
    if (!device.android) return -1;
    for (const char* p : permissions) {
        // The table holds short names while Device::granted holds full ones, so "VIBRATE" is
        // compared as "android.permission.VIBRATE".
        const std::string full = std::string(PERMISSION_PREFIX) + p;
        if (std::find(device.granted.begin(), device.granted.end(), full) == device.granted.end()) return 0;
    }
    return 1;
}

// The names, the _fill calls and _pages must keep one order, because a tab's index selects the
// page. A second call would append four more pages to _pages and break that match.
void OptionsForm::build() {
    set_separation(14);
    set_v_size_flags(EXPAND_FILL);
    const std::vector<std::string> names = {Defs::t("Sound"), Defs::t("Display"), Defs::t("Controls"),
                                            Defs::t("Permissions")};
    _tabs = UiTheme::segmented(
        *this, names, [this](int i) { _show_tab(i); }, 21, 54.0f);
    auto* inset = add_child(std::make_unique<plat::PanelContainer>());
    inset->add_theme_stylebox_override("panel", UiTheme::inset());
    inset->set_v_size_flags(EXPAND_FILL);
    auto* area = inset->add_child(std::make_unique<Control>());
    area->set_mouse_filter(MouseFilter::PASS);
    _fill_sound(*_page(*area));
    _fill_display(*_page(*area));
    _fill_controls(*_page(*area));
    _fill_permissions(*_page(*area));
    // Pressed without a signal, so the first page is shown by the explicit _show_tab call below,
    // which also hides the other three.
    if (!_tabs.empty()) _tabs.front()->set_pressed_no_signal(true);
    _show_tab(0);
}

// The area is a plain Control and does not lay out its children, so every page is stretched over
// it by anchors and the pages overlap. The area owns the page; _pages keeps a plain pointer.
plat::VBoxContainer* OptionsForm::_page(Control& area) {
    auto* page = area.add_child(std::make_unique<plat::VBoxContainer>());
    page->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    page->set_separation(6);
    _pages.push_back(page);
    return page;
}

// An index without a page hides all of them.
void OptionsForm::_show_tab(int index) {
    for (size_t k = 0; k < _pages.size(); ++k) _pages[k]->set_visible(int(k) == index);
}

namespace {

void set(const char* key, const plat::Value& value) {
    Settings::get().set_option(key, value);
}

// The page owns the grid, and the checkboxes fill it in the order they are added, two to a row, so
// a box left out on some device leaves no hole between the others.
plat::GridContainer* check_grid(plat::VBoxContainer& page) {
    auto* grid = page.add_child(std::make_unique<plat::GridContainer>());
    grid->set_columns(2);
    grid->add_theme_constant_override("h_separation", 14);
    grid->add_theme_constant_override("v_separation", 8);
    return grid;
}

} // namespace

void OptionsForm::_fill_sound(plat::VBoxContainer& page) {
    const Settings& s = Settings::get();
    page.add_child(slider_row(Defs::t("Musik"), s.music_volume, [](double v) { set("music_volume", v); }));
    page.add_child(slider_row(Defs::t("Effekte"), s.sfx_volume, [](double v) { set("sfx_volume", v); }));
    page.add_child(hint(Defs::t("Voices, shouts and emotes follow the effects volume.")));
}

void OptionsForm::_fill_display(plat::VBoxContainer& page) {
    const Settings& s = Settings::get();
    // The stored value is the position in this list: 0 low, 1 medium, 2 high. Changing the order
    // changes what a saved number means.
    page.add_child(choice_row(Defs::t("Graphics"), {Defs::t("Low"), Defs::t("Medium"), Defs::t("High")},
                              s.quality, [](int i) { set("quality", i); }));
    page.add_child(hint(Defs::t("Low is fastest on older phones. Medium and up add the ink outline.")));
    page.add_child(
        slider_row(Defs::t("Bildschirmwackeln"), s.screen_shake, [](double v) { set("screen_shake", v); }));
    // The option holds a zoom and the slider a position, so the value is converted both ways: zoom
    // 1.05 shows as 0.5 (50 %), position 1 stores 1.4, and one 0.05 step is 0.035 of zoom.
    page.add_child(slider_row(Defs::t("Kamera-Abstand"), zoom_to_slider(s.camera_zoom),
                              [](double x) { set("camera_zoom", slider_to_zoom(x)); }));
    auto* grid = check_grid(page);
    grid->add_child(check_row(Defs::t("Schadenszahlen anzeigen"), s.damage_numbers,
                              [](bool on) { set("damage_numbers", on); }));
    grid->add_child(check_row(Defs::t("Comic-Blutspritzer"), s.gore, [](bool on) { set("gore", on); }));
    grid->add_child(check_row(Defs::t("Shadows"), s.shadows, [](bool on) { set("shadows", on); }));
    // Phones get no fullscreen switch; elsewhere it is the fourth box of the grid.
    if (!_device.mobile)
        grid->add_child(
            check_row(Defs::t("Vollbild (F11)"), s.fullscreen, [](bool on) { set("fullscreen", on); }));
}

void OptionsForm::_fill_controls(plat::VBoxContainer& page) {
    const Settings& s = Settings::get();
    // As with the graphics choice, the index is stored: 0 auto, 1 always, 2 off.
    page.add_child(choice_row(Defs::t("Touch buttons"), {Defs::t("Auto"), Defs::t("Always"), Defs::t("Off")},
                              s.touch_mode, [](int i) { set("touch_mode", i); }));
    page.add_child(hint(Defs::t("Auto shows the on-screen buttons as soon as you touch the screen.")));
    auto* grid = check_grid(page);
    grid->add_child(
        check_row(Defs::t("Tutorial anzeigen"), s.tutorial, [](bool on) { set("tutorial", on); }));
    if (_device.mobile)
        grid->add_child(check_row(Defs::t("Vibration"), s.vibration, [](bool on) { set("vibration", on); }));
    page.add_child(hint(Defs::t("All keys and buttons are listed in How to Play.")));
}

void OptionsForm::_fill_permissions(plat::VBoxContainer& page) {
    for (const PermissionGroup& group : PERMISSIONS) page.add_child(_permission_card(group));
    plat::VBoxContainer* column = nullptr;
    plat::HBoxContainer* head = nullptr;
    auto card = _card("lock", Defs::t("Not used"), &column, &head);
    auto* text =
        column->add_child(UiTheme::label(Defs::t("Camera, microphone, location, contacts, photos and files. "
                                                 "Scan the lobby QR code with your normal "
                                                 "camera app."),
                                         15));
    text->set_autowrap(true);
    page.add_child(std::move(card));
    page.add_child(
        hint(Defs::t("Android grants these when the game is installed – no pop-up, nothing to switch on. "
                     "You can see them under Settings › Apps › Quillvarton.")));
}

// Returns the frame and hands out two inner containers through column and head, for the caller to
// fill. Both are written without a null test, so valid addresses are required. The containers
// belong to the card and are valid only while it lives.
std::unique_ptr<plat::PanelContainer> OptionsForm::_card(const char* icon, const std::string& title,
                                                         plat::VBoxContainer** column,
                                                         plat::HBoxContainer** head) {
    auto card = std::make_unique<plat::PanelContainer>();
    card->add_theme_stylebox_override(
        "panel",
        UiTheme::box(plat::Color{0.1f, 0.06f, 0.035f, 0.7f},
                     plat::Color{UiTheme::BRASS.r, UiTheme::BRASS.g, UiTheme::BRASS.b, 0.5f}, 12, 2, 10));
    auto* row = card->add_child(std::make_unique<plat::HBoxContainer>());
    row->set_separation(12);
    auto* icon_box = row->add_child(std::make_unique<IconBox>(std::string("menu:") + icon));
    icon_box->set_custom_minimum_size(Vec2(58.0f, 58.0f));
    icon_box->set_v_size_flags(SHRINK_CENTER);
    *column = row->add_child(std::make_unique<plat::VBoxContainer>());
    (*column)->set_h_size_flags(EXPAND_FILL);
    (*column)->set_separation(2);
    *head = (*column)->add_child(std::make_unique<plat::HBoxContainer>());
    auto* title_label = (*head)->add_child(UiTheme::label(title, 20, UiTheme::CREAM, true));
    // The title takes the spare width and pushes whatever the caller adds to the head to the right
    // edge.
    title_label->set_h_size_flags(EXPAND_FILL);
    return card;
}

std::unique_ptr<Control> OptionsForm::_permission_card(const PermissionGroup& group) {
    plat::VBoxContainer* column = nullptr;
    plat::HBoxContainer* head = nullptr;
    auto card = _card(group.icon, Defs::t(group.title), &column, &head);
    // string_view makes this a comparison of text; comparing two const char pointers would compare
    // addresses.
    if (std::string_view(group.icon) == "vibrate" && _device.mobile) {
        auto* on = head->add_child(std::make_unique<plat::CheckBox>(Defs::t("On")));
        on->set_pressed_no_signal(Settings::get().vibration);
        on->set_focus_mode(FocusMode::ALL);
        on->add_theme_font_size_override("font_size", 17);
        on->toggled.connect([](bool v) {
            set("vibration", v);
            UiTheme::sound("ui_click");
        });
    }
    head->add_child(_status_chip(permission_state(group.permissions, _device)));
    auto* names = column->add_child(UiTheme::label(
        group.names, 14, plat::Color{UiTheme::GOLD.r, UiTheme::GOLD.g, UiTheme::GOLD.b, 0.85f}));
    names->set_autowrap(true);
    auto* reason = column->add_child(UiTheme::label(Defs::t(group.reason), 15));
    reason->set_autowrap(true);
    return card;
}

// Reads the codes of permission_state: -1 grey, 0 red, 1 green. Any negative number counts as not
// Android, any number above 0 as allowed.
std::unique_ptr<Control> OptionsForm::_status_chip(int state) {
    const char* text = state < 0 ? N_("Android only") : state == 0 ? N_("Missing") : N_("Allowed ✔");
    const plat::Color colour = state < 0    ? plat::Color{0.35f, 0.32f, 0.30f, 1.0f}
                               : state == 0 ? plat::Color::hex("b8392e")
                                            : plat::Color::hex("3f8f3a");
    auto chip = std::make_unique<plat::PanelContainer>();
    chip->set_name("StatusChip");
    chip->add_theme_stylebox_override("panel", UiTheme::box(colour, UiTheme::INK, 10, 2, 4));
    chip->set_v_size_flags(SHRINK_CENTER);
    auto* label = chip->add_child(UiTheme::label(Defs::t(text), 15, plat::Color{1, 1, 1, 1}, true));
    label->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    label->set_custom_minimum_size(Vec2(96.0f, 0.0f));
    return chip;
}
