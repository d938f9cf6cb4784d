// The pages behind the home's buttons, each opened in the page frame. The LAN page shows what it will
// hold until its lobby is built.

#include <string>

#include "core/campaign.h"
#include "core/defs.h"
#include "platform/core/format.h"
#include "screens/title_menu.h"
#include "services/profile.h"
#include "ui/icon_box.h"
#include "ui/options_form.h"
#include "ui/pages/campaign_page.h"
#include "ui/pages/how_to_play_page.h"
#include "ui/pages/skirmish_page.h"
#include "ui/pages/stats_page.h"
#include "ui/pages/wardrobe_page.h"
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

void TitleMenu::show_campaign() {
    plat::VBoxContainer* column = open_page(Defs::t("Feldzug"), 820.0f);
    auto* page = column->add_child(std::make_unique<CampaignPage>(*this));
    focus_later(page->first_focus());
}

void TitleMenu::show_chapter(int index) {
    index = ChapterBriefing::clamp_index(index);
    plat::VBoxContainer* column = open_page(
        plat::format(Defs::t("Kapitel %d: %s"), index + 1, Defs::t(Campaign::CHAPTERS[size_t(index)].title)));
    auto* page = column->add_child(std::make_unique<ChapterBriefing>(*this, index));
    focus_later(page->start_button());
}

void TitleMenu::show_skirmish() {
    plat::VBoxContainer* column = open_page(Defs::t("Schnelles Gefecht"), 960.0f);
    auto* page = column->add_child(std::make_unique<SkirmishPage>(*this));
    focus_later(page->first_focus());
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
    plat::VBoxContainer* column = open_page(Defs::t("Anleitung"), 1140.0f, 660.0f);
    column->set_v_size_flags(EXPAND_FILL);
    auto* page = column->add_child(std::make_unique<HowToPlayPage>());
    focus_later(page->first_focus());
}

void TitleMenu::show_stats() {
    plat::VBoxContainer* column = open_page(Defs::t("Erfolge & Statistik"), 1080.0f, 650.0f);
    column->set_v_size_flags(EXPAND_FILL);
    auto* page = column->add_child(std::make_unique<StatsPage>(*this));
    focus_later(page->first_focus());
}

void TitleMenu::show_wardrobe() {
    plat::VBoxContainer* column = open_page(Defs::t("Garderobe"), 1100.0f, 650.0f);
    column->set_v_size_flags(EXPAND_FILL);
    auto* page = column->add_child(std::make_unique<WardrobePage>(*this));
    focus_later(page->first_focus());
}

void TitleMenu::show_options() {
    plat::VBoxContainer* column = open_page(Defs::t("Optionen"), 860.0f, 560.0f);
    column->set_v_size_flags(EXPAND_FILL);
    auto* form = column->add_child(std::make_unique<OptionsForm>());
    form->build();
    focus_later(form->first_focus());
}
