/*
 * Lets the player set a name, host a game or join one, and passes each choice on to the Net
 * session. Building the page starts discovery and fills the list once; later calls of fill_hosts()
 * rebuild the list from net->hosts. The game buttons, the address field and the "Join" button all
 * lead to join(). Errors travel through net->last_error: _create() stores one and rebuilds the
 * menu page, and the constructor shows it and clears it. The session may be absent, so each use of
 * it is guarded by a null test.
 */
#include "ui/pages/lan_browser_page.h"

#include "core/defs.h"
#include "game/game_services.h"
#include "platform/core/format.h"
#include "platform/core/weak.h"
#include "platform/ui/gui.h"
#include "screens/title_menu.h"
#include "services/net.h"
#include "ui/pages/lan_lobby_model.h"
#include "ui/ui_theme.h"

using plat::Control;
using plat::Vec2;

namespace {

const plat::Color ERROR_RED = plat::Color::hex("ff9a8a");

// Cuts spaces and tabs at both ends and keeps those inside, so "  a b " becomes "a b"; a blank
// text gives "".
std::string trimmed(const std::string& text) {
    const size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) return "";
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

// Shared look of the name and address fields. The caller gets ownership and hands it to the tree
// with add_child().
std::unique_ptr<plat::LineEdit> field(Vec2 min_size) {
    auto edit = std::make_unique<plat::LineEdit>();
    edit->set_custom_minimum_size(min_size);
    edit->add_theme_font_size_override("font_size", 19);
    edit->add_theme_font_override("font", UiTheme::font(false));
    edit->add_theme_stylebox_override("normal", UiTheme::box(plat::Color{0.1f, 0.06f, 0.035f, 0.9f},
                                                             plat::Color{0.79f, 0.57f, 0.29f, 0.7f}, 12, 2, 14));
    edit->add_theme_stylebox_override("focus", UiTheme::box(plat::Color{0, 0, 0, 0}, UiTheme::GOLD, 12, 3, 14));
    edit->add_theme_color_override("font_color", UiTheme::CREAM);
    edit->add_theme_color_override("font_placeholder_color", plat::Color{0.98f, 0.93f, 0.82f, 0.45f});
    edit->add_theme_color_override("caret_color", UiTheme::GOLD);
    edit->add_theme_color_override("selection_color", plat::Color{0.95f, 0.76f, 0.36f, 0.35f});
    return edit;
}


} // namespace

LanBrowserPage::LanBrowserPage(TitleMenu& menu) : plat::VBoxContainer(), _menu(menu) {
    set_name("LanBrowser");
    set_separation(12);
    Net* net = Net::instance();
    // Discovery starts before the list is first filled; without a session the page is still built
    // and the list shows the searching line.
    if (net) net->browse();

    auto* name_row = add_child(std::make_unique<plat::HBoxContainer>());
    name_row->set_separation(14);
    auto* caption = name_row->add_child(UiTheme::label(Defs::t("Dein Name"), 20, UiTheme::CREAM, true));
    caption->set_v_size_flags(SHRINK_CENTER);
    _name = name_row->add_child(field(Vec2(300.0f, 48.0f)));
    _name->set_name("Name");
    _name->set_max_length(int(Net::MAX_NAME_CHARS));
    _name->set_text(GameServices::get().player_name());
    _name->text_changed.connect([this](const std::string& text) { _name_edited(text); }, this);
    // An empty control that takes up the spare width and so pushes the create button to the right
    // edge; it ignores the mouse.
    auto* gap = name_row->add_child(std::make_unique<Control>());
    gap->set_h_size_flags(EXPAND_FILL);
    gap->set_mouse_filter(MouseFilter::IGNORE);
    auto create = UiTheme::button(
        Defs::t("Spiel erstellen"), [this] { _create(); }, Vec2(260.0f, 52.0f));
    UiTheme::primary(*create);
    create->set_name("Create");
    _host = name_row->add_child(std::move(create));

    add_child(UiTheme::label(Defs::t("Offene Spiele im WLAN"), 22, UiTheme::GOLD, true));
    auto* list_panel = add_child(std::make_unique<plat::PanelContainer>());
    list_panel->add_theme_stylebox_override("panel", UiTheme::inset());
    list_panel->set_custom_minimum_size(Vec2(0.0f, 150.0f));
    _list = list_panel->add_child(std::make_unique<plat::VBoxContainer>());
    _list->set_name("Games");
    _list->set_separation(8);
    _list->set_alignment(plat::BoxContainer::Alignment::CENTER);
    fill_hosts();

    auto* join_row = add_child(std::make_unique<plat::HBoxContainer>());
    join_row->set_separation(14);
    _address = join_row->add_child(field(Vec2(360.0f, 48.0f)));
    _address->set_name("Address");
    _address->set_h_size_flags(EXPAND_FILL);
    _address->set_placeholder(Defs::t("Code or IP, e.g. 81 or 192.168.0.81"));
    _address->text_submitted.connect([this](const std::string& text) { join(text); }, this);
    auto join_button = UiTheme::button(
        Defs::t("Join"), [this] { join(_address->text()); }, Vec2(240.0f, 48.0f));
    join_button->set_name("Join");
    join_row->add_child(std::move(join_button));

    std::string text;
    plat::Color colour = UiTheme::CREAM;
    // A waiting error takes the place of the usual hints and turns the line red. It is copied
    // before it is cleared, so the next build of the page shows the hints again.
    if (net && !net->last_error.empty()) {
        text = net->last_error;
        colour = ERROR_RED;
        net->last_error.clear(); // a failure is shown once
    } else {
        text = Defs::t("Alle Geräte müssen im selben WLAN sein. Einer erstellt das Spiel, die anderen treten bei – "
                       "freie Plätze füllen Bots.") +
               "\n" +
               Defs::t("No Wi-Fi around? One phone turns on its hotspot, the others connect to it – then play as "
                       "usual.");
    }
    _status = add_child(UiTheme::label(text, 16, colour));
    _status->set_name("Status");
    _status->set_autowrap(true);
    _status->set_custom_minimum_size(Vec2(640.0f, 0.0f));
    menu.focus_later(_host);
}

void LanBrowserPage::fill_hosts() {
    // Refilled from the frame's polling, never from a handler of its buttons, so they can go at once; the
    // focus stays on the game it was on.
    std::string focused;
    // Only a direct child of the list counts. Its name is noted because the button itself is
    // removed below, and the name is what the old and the new button share.
    if (const Control* owner = gui() ? gui()->focus_owner() : nullptr; owner && owner->parent() == _list)
        focused = owner->name();
    for (Control* old : _list->child_controls()) _list->remove_child(old);
    const Net* net = Net::instance();
    if (!net || net->hosts.empty()) {
        plat::Color dim = UiTheme::CREAM;
        dim.a = 0.7f;
        auto* searching = _list->add_child(UiTheme::label(Defs::t("Suche nach Spielen …"), 18, dim));
        searching->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
        return;
    }
    for (const auto& [address, record] : net->hosts) {
        // Entries whose key is not a string or whose value is not a dictionary are skipped, as the
        // code below reads them as such.
        if (address.type() != plat::Value::Type::STRING || record.type() != plat::Value::Type::DICT) continue;
        // The handler captures this copy, so the button keeps its address even when net->hosts
        // changes later.
        const std::string to = address.as_string();
        auto button = UiTheme::button(
            LanLobbyModel::host_text(record), [this, to] { join(to); }, Vec2(520.0f, 52.0f));
        // The address makes the name distinct for each game, which is how the focus finds its
        // button again after a refill.
        button->set_name("Game " + to);
        button->set_h_size_flags(SHRINK_CENTER);
        button->set_disabled(LanLobbyModel::host_busy(record));
        plat::Button* added = _list->add_child(std::move(button));
        // A game that has become busy in the meantime does not get the focus back, as its button
        // is disabled.
        if (added->name() == focused && !added->is_disabled()) added->grab_focus();
    }
}

void LanBrowserPage::join(const std::string& text) {
    // Blank input ends here without a sound or a change of the status line. Only this test uses
    // the trimmed copy; the session gets the text as it came in.
    if (trimmed(text).empty()) return;
    UiTheme::sound("ui_click");
    Net* net = Net::instance();
    if (!net) return;
    // The name is set before the call so that the session has the current one when it joins.
    net->player_name = GameServices::get().player_name();
    // The session may fail at once and ask for the page anew; the line stands until then.
    plat::Weak<plat::Label> status(_status);
    net->join(text);
    // The handle is empty if the label went away during the call, and then nothing is written. No
    // member is used after join() for the same reason. The colour is set back because the line may
    // still be red from an earlier error.
    if (plat::Label* line = status.get()) {
        line->set_text(plat::format(Defs::t("Verbinde mit %s …"), text));
        line->add_theme_color_override("font_color", UiTheme::CREAM);
    }
}

// Runs on every change of the field. Blank text is ignored, so clearing the field keeps the last
// name: after "ab" and then an empty field, "ab" stays stored. The field itself is not rewritten,
// so a space typed between two words is not lost.
void LanBrowserPage::_name_edited(const std::string& text) {
    const std::string name = trimmed(text);
    if (name.empty()) return;
    GameServices::get().set_option("player_name", plat::Value(name));
    // A session that already exists gets the new name at once.
    if (Net* net = Net::instance()) net->player_name = name;
}

// host() returns an empty string on success and otherwise the reason of the failure. The reason
// has to be stored before the rebuild, because a newly built browser page reads last_error in its
// constructor. The rebuild is the last step, as it replaces the page this method belongs to.
void LanBrowserPage::_create() {
    UiTheme::sound("ui_start");
    Net* net = Net::instance();
    if (!net) return;
    net->player_name = GameServices::get().player_name();
    const std::string failure = net->host();
    if (!failure.empty()) net->last_error = failure;
    _menu.rebuild(&TitleMenu::show_lan);
}
