/*
 * Builds a two-tab page from the player profile: achievement cards under a progress bar, and
 * lifetime numbers as tiles with a reset button. The constructor reads the profile once and
 * creates both tabs' contents; switching tabs afterwards only changes which one is visible. The
 * static functions compute the texts, order and counts from a given profile, and the build methods
 * turn them into widgets. Nothing updates the widgets later, so a reset has the menu open the page
 * again.
 */
#include "ui/pages/stats_page.h"

#include <cmath>

#include "core/defs.h"
#include "platform/core/format.h"
#include "platform/core/weak.h"
#include "platform/ui/popups.h"
#include "platform/ui/scroll_container.h"
#include "screens/title_menu.h"
#include "services/profile.h"
#include "ui/icon_box.h"
#include "ui/ui_theme.h"
#include "ui/xp_bar.h"

using plat::Color;
using plat::Control;
using plat::Vec2;

namespace {

// Pairs a profile statistic's key with its untranslated caption. The order of the table below is
// the order of the tiles.
struct Shown {
    const char* stat;
    const char* caption;
};
constexpr Shown SHOWN[] = {
    {"matches", N_("Gefechte")},
    {"wins", N_("Siege")},
    {"losses", N_("Niederlagen")},
    {"draws", N_("Unentschieden")},
    {"kills", N_("Besiegte Gegner")},
    {"deaths", N_("Tode")},
    {"captures", N_("Raubzüge")},
    {"shards", N_("Gelieferte Splitter")},
    {"runes", N_("Gravierte Runen (Team)")},
    {"resources", N_("Gesammelte Rohstoffe")},
    {"dragons_slain", N_("Besiegte Drachenjunge")},
    {"playtime", N_("Spielzeit")},
};

// Takes the colour by value, so the shared theme colours keep their own alpha.
Color at(Color c, float alpha) {
    c.a = alpha;
    return c;
}

// The text wraps at the label's width; min_width keeps that width from shrinking too far in a
// narrow card. The parent owns the label, and the returned pointer only borrows it.
plat::Label* wrapped(Control& parent, const std::string& text, int size, const Color& colour,
                     float min_width) {
    auto* label = parent.add_child(UiTheme::label(text, size, colour));
    label->set_autowrap(true);
    label->set_custom_minimum_size(Vec2(min_width, 0.0f));
    return label;
}

// Locked and unlocked cards have the same layout and differ in box, border, medal and text
// strength. The card is named after the achievement id, which makes it possible to find it by id
// in the grid. It is returned unattached, so the caller can still set its size flags before
// handing over ownership.
std::unique_ptr<Control> achievement_card(const Profile::Achievement& a, bool unlocked) {
    auto card = std::make_unique<plat::PanelContainer>();
    card->set_name(a.id);
    card->set_custom_minimum_size(Vec2(318.0f, 96.0f));
    card->add_theme_stylebox_override(
        "panel", unlocked
                     ? UiTheme::box(Color{0.33f, 0.22f, 0.09f, 0.95f}, UiTheme::GOLD, 14, 2, 12)
                     : UiTheme::box(Color{0.12f, 0.08f, 0.05f, 0.7f}, at(UiTheme::BRASS, 0.25f), 14, 1, 12));
    auto* row = card->add_child(std::make_unique<plat::HBoxContainer>());
    row->set_separation(12);
    auto* medal = row->add_child(std::make_unique<IconBox>(plat::format("medal:%d", unlocked ? 1 : 0)));
    medal->set_custom_minimum_size(Vec2(60.0f, 60.0f));
    medal->set_v_size_flags(Control::SHRINK_CENTER);
    auto* column = row->add_child(std::make_unique<plat::VBoxContainer>());
    column->set_h_size_flags(Control::EXPAND_FILL);
    column->set_v_size_flags(Control::SHRINK_CENTER);
    column->set_separation(2);
    column->add_child(
        UiTheme::label(Defs::t(a.title), 20, unlocked ? UiTheme::GOLD : at(UiTheme::CREAM, 0.75f), true));
    wrapped(*column, Defs::t(a.description), 16, at(UiTheme::CREAM, unlocked ? 0.95f : 0.6f), 220.0f);
    return card;
}

// Expands horizontally so that the tiles of a grid row share its width, while the minimum height
// of 104 leaves room for a caption that wraps.
std::unique_ptr<Control> stat_tile(const StatsPage::Tile& tile) {
    auto panel = std::make_unique<plat::PanelContainer>();
    panel->set_h_size_flags(Control::EXPAND_FILL);
    panel->set_custom_minimum_size(Vec2(0.0f, 104.0f));
    panel->add_theme_stylebox_override(
        "panel", UiTheme::box(Color{0.2f, 0.13f, 0.07f, 0.9f}, at(UiTheme::BRASS, 0.5f), 14, 2, 12));
    auto* column = panel->add_child(std::make_unique<plat::VBoxContainer>());
    column->set_alignment(plat::BoxContainer::Alignment::CENTER);
    column->set_separation(2);
    auto* value = column->add_child(UiTheme::label(tile.value, 34, UiTheme::GOLD, true));
    value->set_name("Value");
    value->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    auto* caption = column->add_child(UiTheme::label(tile.caption, 16, at(UiTheme::CREAM, 0.9f)));
    caption->set_autowrap(true);
    caption->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    return panel;
}

// A tab's content: a column that scrolls up and down and fills the panel; `area` is the scrolling area.
plat::VBoxContainer* scrolling_column(Control& parent, Control*& area) {
    auto* scroll = parent.add_child(std::make_unique<plat::ScrollContainer>());
    scroll->set_h_size_flags(Control::EXPAND_FILL);
    scroll->set_v_size_flags(Control::EXPAND_FILL);
    auto* column = scroll->add_child(std::make_unique<plat::VBoxContainer>());
    column->set_h_size_flags(Control::EXPAND_FILL);
    column->set_separation(14);
    // Showing and hiding a tab has to act on the scroll container, while content goes into the
    // column inside it, so the caller needs both pointers.
    area = scroll;
    return column;
}

} // namespace

std::vector<StatsPage::Tile> StatsPage::tiles(const Profile& profile) {
    std::vector<Tile> out;
    for (const Shown& s : SHOWN) {
        // The number is floored before formatting because %.0f alone would round: 12.7 resources
        // show as 12, not 13. Playtime is the one entry shown as a time.
        const double v = profile.stat(s.stat);
        // The key is turned into a std::string because comparing two const char pointers would
        // compare addresses, not text.
        std::string value = std::string(s.stat) == "playtime" ? Defs::format_time(float(v))
                                                              : plat::format("%.0f", std::floor(v));
        out.push_back({std::move(value), Defs::t(s.caption)});
    }
    return out;
}

int StatsPage::unlocked_count(const Profile& profile) {
    const plat::Value* list = profile.data.find("achievements");
    // A missing entry, or one that is not an array, counts as no achievements.
    return list && list->type() == plat::Value::Type::ARRAY ? int(list->as_array().size()) : 0;
}

std::vector<const char*> StatsPage::achievement_order(const Profile& profile) {
    std::vector<const char*> ids;
    // One pass over the catalogue per group keeps the catalogue order inside each group without a
    // sort. With A, C unlocked out of A, B, C the result is A, C, B.
    for (bool unlocked : {true, false})
        for (const Profile::Achievement& a : Profile::ACHIEVEMENTS)
            if (profile.has_achievement(a.id) == unlocked) ids.push_back(a.id);
    return ids;
}

StatsPage::StatsPage(TitleMenu& menu) : plat::VBoxContainer(), _menu(menu) {
    set_name("Stats");
    set_separation(12);
    set_v_size_flags(EXPAND_FILL);
    // Without a profile the page still opens, with a count of 0, two empty tabs and no reset
    // button, so reset_button() returns null then.
    const Profile* profile = Profile::instance();
    const int got = profile ? unlocked_count(*profile) : 0;
    const int total = int(Profile::ACHIEVEMENTS.size());
    _tabs = UiTheme::segmented(
        *this, {plat::format(Defs::t("Achievements  %d / %d"), got, total), Defs::t("Statistics")},
        [this](int tab) { _show_tab(tab); }, 21, 52.0f);
    _tabs[0]->set_name("AchievementsTab");
    _tabs[1]->set_name("StatisticsTab");

    auto* panel = add_child(std::make_unique<plat::PanelContainer>());
    panel->set_v_size_flags(EXPAND_FILL);
    panel->add_theme_stylebox_override("panel", UiTheme::inset());
    for (int tab = 0; tab < 2; ++tab) {
        Control* area = nullptr;
        plat::VBoxContainer* column = scrolling_column(*panel, area);
        // The area is stored even when there is no profile to fill it from, because _show_tab and
        // content() use the tab number as the index into _contents.
        _contents.push_back(area);
        if (!profile) continue;
        if (tab == 0)
            _build_achievements(*column, *profile);
        else
            _build_stats(*column, *profile);
    }
    // The button is pressed without its signal, so the tab handler does not run and _show_tab has
    // to be called explicitly. It comes after the loop because both areas must exist before one of
    // them can be hidden.
    _tabs[0]->set_pressed_no_signal(true);
    _show_tab(0);
}

// Both areas are children of the same panel and would overlap if more than one were visible.
void StatsPage::_show_tab(int tab) {
    for (size_t i = 0; i < _contents.size(); ++i) _contents[i]->set_visible(int(i) == tab);
}

void StatsPage::_build_achievements(Control& column, const Profile& profile) {
    const int got = unlocked_count(profile);
    const int total = int(Profile::ACHIEVEMENTS.size());
    auto* bar = column.add_child(std::make_unique<XpBar>());
    bar->set_name("AchievementBar");
    // The lower bound of 1 avoids a division by zero if the catalogue is empty.
    bar->ratio = float(got) / float(std::max(1, total));
    bar->caption = plat::format(Defs::t("%d of %d unlocked"), got, total);
    bar->set_custom_minimum_size(Vec2(0.0f, 34.0f));
    auto* grid = column.add_child(std::make_unique<plat::GridContainer>());
    grid->set_name("Cards");
    grid->set_columns(3);
    grid->add_theme_constant_override("h_separation", 12);
    grid->add_theme_constant_override("v_separation", 12);
    for (const char* id : achievement_order(profile)) {
        // The lookup result is dereferenced without a check. This relies on the ids coming from
        // the catalogue itself, through achievement_order.
        auto card = achievement_card(*Profile::find_achievement(id), profile.has_achievement(id));
        card->set_h_size_flags(EXPAND_FILL);
        grid->add_child(std::move(card));
    }
}

void StatsPage::_build_stats(Control& column, const Profile& profile) {
    auto* grid = column.add_child(std::make_unique<plat::GridContainer>());
    grid->set_name("Tiles");
    grid->set_columns(4);
    grid->add_theme_constant_override("h_separation", 12);
    grid->add_theme_constant_override("v_separation", 12);
    for (const Tile& tile : tiles(profile)) grid->add_child(stat_tile(tile));
    auto* line = column.add_child(std::make_unique<plat::HBoxContainer>());
    line->set_alignment(plat::BoxContainer::Alignment::END);
    auto reset = UiTheme::button(
        Defs::t("Fortschritt zurücksetzen"), [this] { _confirm_reset(); }, Vec2(300.0f, 48.0f));
    reset->add_theme_font_size_override("font_size", 18);
    reset->set_name("Reset");
    // The button is configured while still held by its unique_ptr; add_child takes ownership and
    // returns the plain pointer kept for reset_button().
    _reset = line->add_child(std::move(reset));
}

void StatsPage::_confirm_reset() {
    // The dialog is a child of the menu, not of this page, because confirming replaces the page
    // while the dialog's handler is still running.
    auto* dialog = _menu.add_child(std::make_unique<plat::ConfirmationDialog>());
    dialog->set_name("ResetDialog");
    dialog->set_text(Defs::t("Wirklich alle Statistiken, Erfolge und den Feldzug zurücksetzen?"));
    dialog->set_ok_button_text(Defs::t("Zurücksetzen"));
    dialog->set_cancel_button_text(Defs::t("Abbrechen"));
    // The handlers hold the dialog weakly, so one that runs after the dialog has gone finds null
    // and skips the freeing.
    plat::Weak<plat::ConfirmationDialog> weak(dialog);
    TitleMenu* menu = &_menu;
    // Captures the menu and not this, so the handler does not depend on the page it is about to
    // replace. The profile is reset first because the new page reads its numbers while it is being
    // constructed; in the other order it would show the old ones.
    dialog->confirmed.connect(
        [menu, weak] {
            if (Profile* profile = Profile::instance()) profile->reset_profile();
            // Opening the page anew queues this page for freeing; it goes once this handler has returned.
            menu->show_stats();
            if (auto* d = weak.get()) d->queue_free();
        },
        dialog);
    // Cancelling only removes the dialog; profile and page stay as they are.
    dialog->canceled.connect(
        [weak] {
            if (auto* d = weak.get()) d->queue_free();
        },
        dialog);
    dialog->popup_centered();
}
