// The pages behind the home's buttons. The options page is whole; the others show what they will hold
// and lead back home until their own screens are built.

#include <string>

#include "core/campaign.h"
#include "core/defs.h"
#include "platform/core/format.h"
#include "screens/title_menu.h"
#include "services/profile.h"
#include "ui/icon_box.h"
#include "ui/map_preview.h"
#include "ui/mini_stars.h"
#include "ui/options_form.h"
#include "ui/ui_theme.h"
#include "world/map_catalog.h"

using plat::Control;
using plat::Vec2;

namespace {

// A row of the page: an icon beside a paragraph.
plat::HBoxContainer* icon_row(TitleMenu& menu, Control& parent, const char* icon, const std::string& text) {
    auto* row = parent.add_child(std::make_unique<plat::HBoxContainer>());
    row->set_separation(18);
    auto* box = row->add_child(std::make_unique<IconBox>(std::string("menu:") + icon));
    box->set_custom_minimum_size(Vec2(96.0f, 96.0f));
    box->set_v_size_flags(Control::SHRINK_CENTER);
    plat::Label* label = menu.para(*row, text, 20);
    label->set_h_size_flags(Control::EXPAND_FILL);
    label->set_v_size_flags(Control::SHRINK_CENTER);
    return row;
}

} // namespace

void TitleMenu::_coming_page(const std::string& title, float width, const char* icon,
                             const std::string& text) {
    // As high as its text: the page's own height comes with its content.
    plat::VBoxContainer* column = open_page(title, width);
    icon_row(*this, *column, icon, text);
    focus_later(_back);
}

void TitleMenu::show_campaign() {
    plat::VBoxContainer* column = open_page(Defs::t("Feldzug"), 820.0f);
    icon_row(
        *this, *column, "campaign",
        Defs::t(
            "Six chapters lead from the first raid to the last siege. The war council is still drawing up "
            "the orders: soon you can march."));
    auto* grid = column->add_child(std::make_unique<plat::GridContainer>());
    grid->set_columns(2);
    grid->add_theme_constant_override("h_separation", 24);
    grid->add_theme_constant_override("v_separation", 2);
    const Profile* profile = Profile::instance();
    for (size_t i = 0; i < Campaign::CHAPTERS.size(); ++i) {
        auto* row = grid->add_child(std::make_unique<plat::HBoxContainer>());
        row->set_h_size_flags(EXPAND_FILL);
        auto* name = row->add_child(UiTheme::label(
            plat::format(Defs::t("Kapitel %d: %s"), int(i) + 1, Defs::t(Campaign::CHAPTERS[i].title)), 18));
        name->set_h_size_flags(EXPAND_FILL);
        name->set_v_size_flags(SHRINK_CENTER);
        auto* stars = row->add_child(std::make_unique<MiniStars>());
        stars->count = profile ? profile->chapter_stars(int(i)) : 0;
    }
    focus_later(_back);
}

void TitleMenu::show_skirmish() {
    plat::VBoxContainer* column = open_page(Defs::t("Schnelles Gefecht"), 960.0f);
    auto* row = column->add_child(std::make_unique<plat::HBoxContainer>());
    row->set_separation(24);
    auto* preview = row->add_child(std::make_unique<MapPreview>());
    auto* text = row->add_child(std::make_unique<plat::VBoxContainer>());
    text->set_h_size_flags(EXPAND_FILL);
    text->set_alignment(plat::BoxContainer::Alignment::CENTER);
    const std::string map_title =
        Defs::t(MapCatalog::get_def(_cfg.map_id).get("title", plat::Value("")).as_string());
    text->add_child(
        UiTheme::label(plat::format("%s · %s", Defs::t(Defs::MODE_NAME[size_t(_cfg.mode)]), map_title), 26,
                       UiTheme::GOLD, true));
    plat::Label* line =
        para(*text,
             Defs::t("Pick mode, map, team size and bots here soon. Until then the last battle "
                     "waits on this field."),
             19);
    line->set_custom_minimum_size(Vec2(0.0f, 0.0f));
    preview->show_map(_cfg.map_id, _cfg.player_team);
    focus_later(_back);
}

void TitleMenu::show_lan() {
    plat::VBoxContainer* column = open_page(Defs::t("Mehrspieler (WLAN)"), 920.0f);
    _lan_open = true;
    icon_row(
        *this, *column, "friends",
        Defs::t("Host a game or join one on the same Wi-Fi: by the list of games nearby, a join code or a QR "
                "code. The lobby opens its doors soon."));
    if (!_join_link.empty()) {
        auto* link = column->add_child(UiTheme::label(
            plat::format(Defs::t("Invitation received: %s"), _join_link), 20, UiTheme::GOLD, true));
        link->set_name("JoinLink");
        link->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    }
    focus_later(_back);
}

void TitleMenu::show_howto() {
    _coming_page(
        Defs::t("Anleitung"), 1140.0f, "howto",
        Defs::t("Steal the enemy egg and carry it to your altar, guard your own nest, take a class at a "
                "weapon rack and forge runes. The illustrated lessons follow soon."));
}

void TitleMenu::show_stats() {
    _coming_page(
        Defs::t("Erfolge & Statistik"), 1080.0f, "trophy",
        Defs::t("Your achievements and the numbers of every battle are being kept already. Their hall of "
                "fame opens soon."));
}

void TitleMenu::show_wardrobe() {
    _coming_page(Defs::t("Garderobe"), 1100.0f, "wardrobe",
                 Defs::t("Skins unlock as you level up. The wardrobe to try them on opens soon."));
}

void TitleMenu::show_options() {
    plat::VBoxContainer* column = open_page(Defs::t("Optionen"), 860.0f, 560.0f);
    column->set_v_size_flags(EXPAND_FILL);
    auto* form = column->add_child(std::make_unique<OptionsForm>());
    form->build();
    focus_later(form->first_focus());
}
