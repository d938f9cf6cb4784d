/*
 * Builds a page that shows the player's level, a figure wearing a chosen look, a button per look
 * and the daily quests. The constructor creates the widgets first and then shows the equipped look
 * on them. Later input arrives through pick, which may change the profile, and _step_class, which
 * changes only the figure's class and its title. The look being shown and the look equipped are
 * separate: _refresh takes the first as its argument and reads the second from the profile each
 * time.
 */
#include "ui/pages/wardrobe_page.h"

#include <algorithm>
#include <cmath>

#include "core/defs.h"
#include "platform/core/format.h"
#include "screens/title_menu.h"
#include "services/profile.h"
#include "ui/pages/skin_preview.h"
#include "ui/ui_theme.h"
#include "ui/xp_bar.h"

using plat::Color;
using plat::Control;
using plat::Vec2;

namespace {

// Works on a copy, so the theme colour passed in keeps its own alpha.
Color at(Color c, float alpha) {
    c.a = alpha;
    return c;
}

// The parent owns the panel; the returned pointer is only for adding content.
plat::PanelContainer* inset_panel(Control& parent) {
    auto* panel = parent.add_child(std::make_unique<plat::PanelContainer>());
    panel->add_theme_stylebox_override("panel", UiTheme::inset());
    return panel;
}

} // namespace

WardrobePage::WardrobePage(TitleMenu&) : plat::VBoxContainer() {
    set_name("Wardrobe");
    set_separation(12);
    set_v_size_flags(EXPAND_FILL);
    Profile* profile = Profile::instance();
    // Without a profile the header shows the level that 0 XP gives.
    const Profile::LevelInfo info = Profile::level_info(profile ? profile->stat("xp") : 0.0);

    auto* head = add_child(std::make_unique<plat::HBoxContainer>());
    head->set_separation(16);
    auto* level = head->add_child(
        UiTheme::label(plat::format(Defs::t("Stufe %d"), info.level), 30, UiTheme::GOLD, true));
    level->set_name("Level");
    auto* bar = head->add_child(std::make_unique<XpBar>());
    bar->set_h_size_flags(EXPAND_FILL);
    bar->set_v_size_flags(SHRINK_CENTER);
    bar->set_custom_minimum_size(Vec2(0.0f, 32.0f));
    // Shows the share of the current level already earned: 150 of 200 XP fills the bar to 0.75. A
    // need of 0 gives an empty bar and avoids the division.
    bar->ratio = info.need > 0.0 ? float(info.into / info.need) : 0.0f;
    bar->caption = plat::format("%d / %d XP", int(info.into), int(info.need));

    auto* body = add_child(std::make_unique<plat::HBoxContainer>());
    body->set_separation(16);
    body->set_v_size_flags(EXPAND_FILL);
    // Both build steps have to come before the lines below. The stage creates _preview and the
    // labels, and the choices fill _looks, all of which _refresh uses without a null check.
    _build_stage(*body);
    _build_choices(*body);

    const int equipped = profile ? profile->skin : 0;
    _preview->show_skin(equipped);
    _refresh(equipped);
}

void WardrobePage::_build_stage(Control& body) {
    auto* stage = inset_panel(body);
    auto* column = stage->add_child(std::make_unique<plat::VBoxContainer>());
    column->set_separation(6);
    // The look name, class title and status labels start empty; _refresh gives them their texts at
    // the end of construction.
    _look_name = column->add_child(UiTheme::label("", 26, UiTheme::GOLD, true));
    _look_name->set_name("LookName");
    _look_name->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    _preview = column->add_child(std::make_unique<SkinPreview>());
    _preview->set_v_size_flags(EXPAND_FILL);

    auto* classes = column->add_child(std::make_unique<plat::HBoxContainer>());
    auto prev = UiTheme::button(
        "‹", [this] { _step_class(-1); }, Vec2(56.0f, 48.0f));
    prev->set_name("PrevClass");
    classes->add_child(std::move(prev));
    _class_title = classes->add_child(UiTheme::label("", 20, UiTheme::CREAM, true));
    _class_title->set_name("ClassTitle");
    _class_title->set_h_size_flags(EXPAND_FILL);
    _class_title->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    _class_title->set_v_size_flags(SHRINK_CENTER);
    auto next = UiTheme::button(
        "›", [this] { _step_class(1); }, Vec2(56.0f, 48.0f));
    next->set_name("NextClass");
    classes->add_child(std::move(next));

    _status = column->add_child(UiTheme::label("", 16, at(UiTheme::CREAM, 0.75f)));
    _status->set_name("Status");
    _status->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
}

void WardrobePage::_build_choices(Control& body) {
    const Profile* profile = Profile::instance();
    auto* column = body.add_child(std::make_unique<plat::VBoxContainer>());
    column->set_h_size_flags(EXPAND_FILL);
    column->set_separation(10);
    column->add_child(UiTheme::label(Defs::t("Looks"), 22, UiTheme::GOLD, true));
    auto* grid = column->add_child(std::make_unique<plat::GridContainer>());
    grid->set_columns(2);
    grid->add_theme_constant_override("h_separation", 10);
    grid->add_theme_constant_override("v_separation", 10);
    for (int i = 0; i < int(Profile::SKIN_NAMES.size()); ++i) {
        // Without a profile each look counts as locked.
        const bool unlocked = profile && profile->skin_unlocked(i);
        auto lines = std::make_unique<plat::VBoxContainer>();
        lines->set_alignment(plat::BoxContainer::Alignment::CENTER);
        lines->set_separation(0);
        auto* name =
            lines->add_child(TitleMenu::ink(Defs::t(Profile::SKIN_NAMES[size_t(i)]), unlocked ? 20 : 17));
        name->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
        // A locked look gets a second line with its level, and its name is set smaller, 17 instead
        // of 20, within the same card height.
        if (!unlocked) {
            auto* level = lines->add_child(
                TitleMenu::ink(plat::format(Defs::t("Level %d"), Profile::SKIN_LEVELS[size_t(i)]), 17, 0.8f));
            level->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
        }
        // The index is captured by value, so each button keeps its own look number after the loop
        // has moved on.
        auto look = UiTheme::card(
            std::move(lines), [this, i] { pick(i); }, Vec2(0.0f, 70.0f));
        look->set_name(plat::format("Look%d", i));
        look->set_toggle_mode(true);
        look->set_h_size_flags(EXPAND_FILL);
        UiTheme::selectable(*look);
        // A locked card is dimmed but not disabled, because pressing it still tries the look on.
        if (!unlocked) look->set_modulate(Color{1.0f, 1.0f, 1.0f, 0.6f});
        // Buttons are appended in skin order, so a position in _looks is the skin number. _refresh
        // and first_focus rely on this.
        _looks.push_back(grid->add_child(std::move(look)));
    }
    auto* quests = inset_panel(*column);
    quests->set_v_size_flags(EXPAND_FILL);
    _build_quests(*quests);
}

void WardrobePage::_build_quests(Control& parent) {
    auto* column = parent.add_child(std::make_unique<plat::VBoxContainer>());
    column->set_name("Quests");
    column->set_separation(8);
    column->add_child(UiTheme::label(Defs::t("Tagesaufgaben"), 20, UiTheme::GOLD, true));
    Profile* profile = Profile::instance();
    // With no profile the panel holds just its heading and the note on where XP comes from.
    if (profile)
        for (const Profile::QuestState& q : profile->daily_quests()) {
            auto* row = column->add_child(std::make_unique<plat::HBoxContainer>());
            row->set_separation(10);
            // The translated quest text serves as the format string and receives the target
            // number, so a translation has to keep a matching placeholder.
            std::string text = plat::format(Defs::t(q.quest->text), q.quest->target);
            if (q.done) text = "✔ " + text;
            auto* label =
                row->add_child(UiTheme::label(text, 17, q.done ? Color::hex("8ff08a") : UiTheme::CREAM));
            label->set_h_size_flags(EXPAND_FILL);
            label->set_v_size_flags(SHRINK_CENTER);
            label->set_clip_text(true);
            const double target = double(q.quest->target);
            auto* bar = row->add_child(std::make_unique<XpBar>());
            bar->set_custom_minimum_size(Vec2(130.0f, 34.0f));
            bar->set_v_size_flags(SHRINK_CENTER);
            // Progress can run past the target, so bar and caption are both limited. With a target
            // of 5, a progress of 3.7 gives 0.74 and "3 / 5", and 7 gives a full bar and "5 / 5".
            // Flooring keeps a quest from showing as complete before it is. A target of 0 leaves
            // the bar empty.
            bar->ratio = target > 0.0 ? float(std::clamp(q.progress / target, 0.0, 1.0)) : 0.0f;
            bar->caption =
                plat::format("%d / %d", int(std::min(std::floor(q.progress), target)), q.quest->target);
            auto* reward =
                row->add_child(UiTheme::label(plat::format("+%d XP", q.quest->xp), 17, UiTheme::GOLD, true));
            reward->set_horizontal_alignment(plat::HorizontalAlignment::RIGHT);
            reward->set_custom_minimum_size(Vec2(72.0f, 0.0f));
            reward->set_v_size_flags(SHRINK_CENTER);
        }
    auto* note = column->add_child(UiTheme::label(
        Defs::t("XP comes from wins, kills, raids, shards and daily quests."), 15, at(UiTheme::CREAM, 0.6f)));
    note->set_autowrap(true);
}

// The figure changes whether or not the look is unlocked; only the profile write depends on it.
// Picking locked look 4 while look 1 is equipped shows look 4 with its unlock level, and look 1
// stays equipped.
void WardrobePage::pick(int skin) {
    _preview->show_skin(skin);
    Profile* profile = Profile::instance();
    if (profile && profile->skin_unlocked(skin)) {
        profile->set_skin(skin);
        UiTheme::sound("ui_click");
    } else {
        UiTheme::sound("ui_back");
    }
    // Must follow set_skin, since _refresh reads the equipped look back from the profile.
    _refresh(skin);
}

void WardrobePage::_step_class(int d) {
    // The step is taken first because the title is read from the figure's current class.
    _preview->step_class(d);
    _class_title->set_text(Defs::class_title(_preview->current_class(), false));
}

void WardrobePage::_refresh(int skin) {
    const Profile* profile = Profile::instance();
    const int equipped = profile ? profile->skin : 0;
    // The clamp keeps the table index within the six looks, here and for the unlock level below.
    _look_name->set_text(Defs::t(Profile::SKIN_NAMES[size_t(std::clamp(skin, 0, 5))]));
    _class_title->set_text(Defs::class_title(_preview->current_class(), false));
    // The status shows the unlock level for a locked look, "Equipped" for the one in use, and
    // nothing for an unlocked look that is not equipped.
    if (!profile || !profile->skin_unlocked(skin))
        _status->set_text(plat::format(Defs::t("Unlocks at level %d"),
                                       Profile::SKIN_LEVELS[size_t(std::clamp(skin, 0, 5))]));
    else
        _status->set_text(skin == equipped ? Defs::t("Equipped") : std::string());
    // A toggle button changes its own state when clicked, so each one is set again here to leave
    // just the equipped look pressed. The call without a signal keeps this from setting off the
    // buttons' handlers.
    for (size_t i = 0; i < _looks.size(); ++i) _looks[i]->set_pressed_no_signal(int(i) == equipped);
}

plat::Control* WardrobePage::first_focus() const {
    const Profile* profile = Profile::instance();
    // A stored skin outside the range is pulled to the nearest button: with six looks, 9 becomes
    // 5. This needs _looks to hold at least one button.
    const size_t equipped = size_t(std::clamp(profile ? profile->skin : 0, 0, int(_looks.size()) - 1));
    return _looks[equipped];
}
