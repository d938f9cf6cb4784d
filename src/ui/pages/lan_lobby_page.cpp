/*
 * Builds the lobby's widgets in one pass from the state the session has at that moment. The
 * constructor turns the settings into the page's own configuration, which the team columns,
 * steppers and summary then read. Button handlers either call the session directly or change the
 * configuration and pass it on through _send(). The handlers do not update the widgets themselves,
 * so a change becomes visible when the page is built again.
 */
#include "ui/pages/lan_lobby_page.h"

#include <algorithm>
#include <array>

#include "core/defs.h"
#include "platform/core/format.h"
#include "screens/title_menu.h"
#include "services/net.h"
#include "ui/qr_view.h"
#include "ui/stepper_pill.h"
#include "ui/ui_theme.h"

using plat::Color;
using plat::Control;
using plat::Vec2;

namespace {

constexpr float OPTION_WIDTH = 220.0f;

// Scales the colour channels and replaces the alpha: by = 0.6 keeps 40 percent, so a channel of
// 0.5 becomes 0.2.
Color darkened(Color c, float by, float alpha) {
    return Color{c.r * (1.0f - by), c.g * (1.0f - by), c.b * (1.0f - by), alpha};
}

// The parent owns the label; the returned pointer is for further setup, such as giving it a name.
plat::Label* centred(Control& parent, const std::string& text, int size, const Color& colour, bool bold = false) {
    auto* label = parent.add_child(UiTheme::label(text, size, colour, bold));
    label->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    return label;
}

} // namespace

// The menu and the session are held by reference and used in the handlers, so both must outlive
// the page.
LanLobbyPage::LanLobbyPage(TitleMenu& menu, Net& net)
    : plat::VBoxContainer(), _menu(menu), _net(net), _cfg(LanLobbyModel::config(net.settings)) {
    set_name("LanLobby");
    set_separation(14);
    const bool host = net.is_host();
    if (host) {
        // With a join code the host gets the join card from _build_host_options() instead of this
        // hint.
        if (net.join_code().empty())
            menu.para(*this, Defs::t("Dein Spiel ist offen. Mitspieler im selben WLAN sehen es automatisch."), 16);
        _build_quick_setup();
    } else if (net.players.empty()) {
        menu.para(*this, Defs::t("Verbinde …"), 18);
    }
    _build_teams();

    // The row is filled here but joins the page last, which puts it below the options or the
    // summary. Moving the unique_ptr does not move the widgets, so the button pointers taken
    // meanwhile stay valid.
    auto buttons = std::make_unique<plat::HBoxContainer>();
    buttons->set_alignment(plat::BoxContainer::Alignment::CENTER);
    buttons->set_separation(14);
    auto team = UiTheme::button(
        Defs::t("Team wechseln"),
        [this] {
            // The current team is read at the click, not when the page is built. The remainder
            // wraps around: with three teams the player goes from 0 to 1 to 2 and back to 0.
            const int own = LanLobbyModel::team_of(_net.players, _net.my_id(), _cfg);
            _net.set_team((own + 1) % _cfg.team_count());
        },
        Vec2(240.0f, 52.0f));
    team->set_name("Team");
    plat::Button* team_button = buttons->add_child(std::move(team));
    if (!host) {
        // The caption and the handler share this one reading, so a click always sends the opposite
        // of the state the button was built for.
        const bool ready = net.is_ready(net.my_id());
        auto toggle = UiTheme::button(
            ready ? Defs::t("Nicht bereit") : Defs::t("Bereit!"), [this, ready] { _net.set_ready(!ready); },
            Vec2(220.0f, 52.0f));
        toggle->set_name("Ready");
        buttons->add_child(std::move(toggle));
    } else {
        // Read once for both the caption and the disabled state, so the two cannot disagree.
        const bool all = net.all_ready();
        auto start = UiTheme::button(
            all ? Defs::t("Schlacht beginnen!") : Defs::t("Warte auf Bereit …"),
            [this] {
                UiTheme::sound("ui_start");
                _net.start_match();
            },
            Vec2(320.0f, 60.0f));
        UiTheme::primary(*start);
        start->add_theme_font_size_override("font_size", 24);
        start->set_disabled(!all);
        start->set_name("Start");
        _first = buttons->add_child(std::move(start));
    }
    auto leave = UiTheme::button(
        Defs::t("Verlassen"),
        [this] {
            // The session is left before the rebuild, so that show_lan runs after leave() and not
            // against the lobby being closed.
            _net.leave();
            _menu.rebuild(&TitleMenu::show_lan);
        },
        Vec2(200.0f, 52.0f));
    leave->set_name("Leave");
    buttons->add_child(std::move(leave));

    if (host) {
        auto* row = add_child(std::make_unique<plat::HBoxContainer>());
        row->set_alignment(plat::BoxContainer::Alignment::CENTER);
        row->set_separation(24);
        _build_host_options(*row);
    } else {
        _build_client_summary();
        // A client starts on the team button, as it has no start button; the host's first focus
        // was set above.
        _first = team_button;
    }
    add_child(std::move(buttons));
    menu.focus_later(_first);
}

void LanLobbyPage::_build_quick_setup() {
    auto* row = add_child(std::make_unique<plat::HBoxContainer>());
    row->set_alignment(plat::BoxContainer::Alignment::CENTER);
    row->set_separation(12);
    auto* caption = row->add_child(UiTheme::label(Defs::t("Quick setup:"), 19, UiTheme::GOLD, true));
    caption->set_v_size_flags(SHRINK_CENTER);
    for (const LanLobbyModel::QuickButton& q : LanLobbyModel::QUICK) {
        const LanLobbyModel::Quick quick = q.quick;
        auto button = UiTheme::button(
            Defs::t(q.text),
            [this, quick] {
                LanLobbyModel::apply_quick(quick, _cfg);
                _send();
            },
            Vec2(200.0f, 50.0f));
        button->add_theme_font_size_override("font_size", 19);
        // The untranslated text serves as the name, so it stays the same in every language.
        button->set_name(q.text);
        // The mark is worked out from the configuration at build time. Settings that match no
        // quick setup leave the buttons untinted.
        if (LanLobbyModel::is_current(quick, _cfg)) UiTheme::tint(*button, Color::hex("ffc23a"));
        row->add_child(std::move(button));
    }
}

void LanLobbyPage::_build_teams() {
    auto* row = add_child(std::make_unique<plat::HBoxContainer>());
    row->set_name("Teams");
    row->set_separation(14);
    // The columns come back by value, one for each team of the configuration, so a team without
    // players still gets its panel.
    for (const LanLobbyModel::Column& column : LanLobbyModel::columns(_net.players, _cfg, _net.my_id())) {
        auto* panel = row->add_child(std::make_unique<plat::PanelContainer>());
        panel->set_name(plat::format("Team %d", column.team));
        panel->set_h_size_flags(EXPAND_FILL);
        const Color colour = Defs::team_color(column.team);
        panel->add_theme_stylebox_override("panel", UiTheme::box(darkened(colour, 0.6f, 0.85f), colour, 16, 2, 14));
        auto* list = panel->add_child(std::make_unique<plat::VBoxContainer>());
        list->set_separation(4);
        list->add_child(
            UiTheme::label(Defs::team_name(column.team), 24, Defs::team_light(column.team), true));
        for (const std::string& line : column.lines) list->add_child(UiTheme::label(line, 19, Color{1, 1, 1, 1}));
        if (column.bots > 0) {
            Color dim = UiTheme::CREAM;
            dim.a = 0.7f;
            list->add_child(UiTheme::label(plat::format(Defs::t("+ %d Bots"), column.bots), 17, dim));
        }
    }
}

void LanLobbyPage::_build_host_options(Control& row) {
    auto* grid = row.add_child(std::make_unique<plat::GridContainer>());
    // Four columns hold two pairs of caption and stepper per line, so the five options take three
    // lines, the last one half filled. A caption must be added directly before its stepper to keep
    // the pairs together.
    grid->set_columns(4);
    grid->set_v_size_flags(SHRINK_CENTER);
    grid->add_theme_constant_override("h_separation", 12);
    grid->add_theme_constant_override("v_separation", 8);
    for (const LanLobbyModel::Option& option : LanLobbyModel::options(_cfg)) {
        auto* caption = grid->add_child(UiTheme::label(option.caption, 20, UiTheme::CREAM));
        caption->set_v_size_flags(SHRINK_CENTER);
        // The handler takes a copy of the option, because the list returned by options() is gone
        // after the loop and a reference would dangle by the time of a click.
        StepperPill* pill = UiTheme::stepper(
            *grid, option.items, option.selected,
            [this, option](int index) {
                LanLobbyModel::apply(option, index, _cfg);
                _send();
            },
            OPTION_WIDTH);
        // The rebuild after the change gives the focus back to the stepper of the same caption.
        pill->set_name(option.caption);
    }
    if (!_net.join_code().empty()) row.add_child(_join_card());
}

// Builds the card without a parent and hands over ownership; the caller decides where it goes.
std::unique_ptr<Control> LanLobbyPage::_join_card() const {
    auto card = std::make_unique<plat::PanelContainer>();
    card->set_name("JoinCard");
    card->set_v_size_flags(SHRINK_CENTER);
    card->add_theme_stylebox_override("panel", UiTheme::box(Color{0.1f, 0.06f, 0.035f, 0.75f}, UiTheme::GOLD, 14, 2, 10));
    // The tooltip belongs to the card, so the widgets inside ignore the mouse to let the pointer
    // reach it. That is why ignore_mouse() runs at the end, once the column has its contents.
    card->set_tooltip_text(_net.local_ip());
    auto* column = card->add_child(std::make_unique<plat::VBoxContainer>());
    column->set_separation(6);
    column->set_mouse_filter(MouseFilter::IGNORE);
    centred(*column, Defs::t("Scan to join"), 15, UiTheme::GOLD, true);
    auto* centre = column->add_child(std::make_unique<plat::CenterContainer>());
    centre->set_mouse_filter(MouseFilter::IGNORE);
    auto* qr = centre->add_child(std::make_unique<QrView>());
    qr->text = _net.join_link();
    auto* code = column->add_child(std::make_unique<plat::HBoxContainer>());
    code->set_alignment(plat::BoxContainer::Alignment::CENTER);
    code->set_separation(8);
    auto* word = code->add_child(UiTheme::label(Defs::t("Code"), 18, UiTheme::CREAM, true));
    word->set_v_size_flags(SHRINK_CENTER);
    word->add_theme_constant_override("outline_size", 6);
    auto* digits = code->add_child(UiTheme::label(_net.join_code(), 30, Color::hex("ffe27a"), true));
    digits->set_name("JoinCode");
    digits->add_theme_constant_override("outline_size", 6);
    UiTheme::ignore_mouse(*column);
    return card;
}

void LanLobbyPage::_build_client_summary() {
    centred(*this, LanLobbyModel::summary(_cfg), 19, UiTheme::GOLD)->set_name("Summary");
    centred(*this, Defs::t("Warte, bis der Host die Schlacht startet …"), 17, UiTheme::CREAM);
}

// Sends the whole configuration rather than the one changed field. The steppers and quick buttons
// have already settled it; settling again changes nothing then, but keeps the rule for any other
// caller.
void LanLobbyPage::_send() {
    LanLobbyModel::settle(_cfg);
    _net.set_settings(_cfg.to_dict());
}
