// The pages behind the home's buttons, each opened in the page frame.

#include <string>

#include "core/campaign.h"
#include "core/defs.h"
#include "platform/core/format.h"
#include "screens/title_menu.h"
#include "services/net.h"
#include "services/profile.h"
#include "ui/options_form.h"
#include "ui/pages/campaign_page.h"
#include "ui/pages/how_to_play_page.h"
#include "ui/pages/lan_browser_page.h"
#include "ui/pages/lan_lobby_page.h"
#include "ui/pages/skirmish_page.h"
#include "ui/pages/stats_page.h"
#include "ui/pages/wardrobe_page.h"
#include "ui/ui_theme.h"
#include "world/map_catalog.h"

using plat::Control;
using plat::Vec2;

// The pattern the other page operations follow, show_lan without the focus step: open_page swaps
// any open page for an empty frame, add_child takes ownership of the content and hands back a
// plain pointer, and that pointer serves to name the control focus_later will focus.
void TitleMenu::show_campaign() {
    plat::VBoxContainer* column = open_page(Defs::t("Feldzug"), 820.0f);
    auto* page = column->add_child(std::make_unique<CampaignPage>(*this));
    focus_later(page->first_focus());
}

void TitleMenu::show_chapter(int index) {
    // Limited before anything else, because the index reads Campaign::CHAPTERS directly below. The
    // title counts from one, so index 0 is shown as chapter 1.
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
    Net* net = Net::instance();
    // A role already taken means a session is under way, so its lobby is shown; with no role, or
    // no Net service at all, the browser comes up. Neither page gets its first focus from here.
    if (net && net->role() != Net::Role::NONE)
        column->add_child(std::make_unique<LanLobbyPage>(*this, *net));
    else
        column->add_child(std::make_unique<LanBrowserPage>(*this));
}

void TitleMenu::show_howto() {
    plat::VBoxContainer* column = open_page(Defs::t("Anleitung"), 1140.0f, 660.0f);
    // A height is asked for above, so the column is set to take up all of it rather than only what
    // its content needs.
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
    // Built after joining the column and before first_focus is asked for a control of the form.
    form->build();
    focus_later(form->first_focus());
}
