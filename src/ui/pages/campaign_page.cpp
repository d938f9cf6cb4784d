/*
 * Builds two pages of the campaign menu: the chapter list and the briefing of one chapter. A card
 * on the list calls menu.show_chapter with its index, and the briefing's start button sends its
 * own chapter's configuration to the Router. The fact lines on both come from
 * Campaign::make_config, the same source as the match that is started. Indices count from 0, while
 * shown chapter numbers and card names count from 1.
 */
#include "ui/pages/campaign_page.h"

#include <algorithm>

#include "core/campaign.h"
#include "core/defs.h"
#include "platform/core/format.h"
#include "screens/title_menu.h"
#include "services/profile.h"
#include "services/router.h"
#include "ui/level_medal.h"
#include "ui/mini_stars.h"
#include "ui/pages/match_texts.h"
#include "ui/ui_theme.h"
#include "world/map_catalog.h"

using plat::Control;
using plat::Vec2;

namespace {

std::string map_title(const std::string& id) {
    return Defs::t(MapCatalog::get_def(id).get("title", plat::Value("")).as_string());
}

} // namespace

std::string CampaignPage::chapter_line(int index) {
    const MatchConfig cfg = Campaign::make_config(index);
    return plat::format("%s · %s · %s", map_title(cfg.map_id), Defs::t(Defs::MODE_NAME[size_t(cfg.mode)]),
                        MatchTexts::team_size_text(cfg.team_size, cfg.team_count()));
}

// A value of COUNT or more gives the last chapter and a negative one the first, so the result can
// index a card directly.
int CampaignPage::next_chapter(int unlocked) {
    return std::clamp(unlocked, 0, Campaign::COUNT - 1);
}

CampaignPage::CampaignPage(TitleMenu& menu) : plat::VBoxContainer() {
    set_name("Campaign");
    set_separation(10);
    menu.para(
        *this,
        Defs::t("Die Geschichte von Azurhorst und Glutfeste. Jedes Kapitel schaltet das nächste frei; Sterne "
                "gibt es für schnelle Siege und eigene Heldentaten."),
        17);
    // Without a profile only the first chapter is open and no stars are lit.
    const Profile* profile = Profile::instance();
    const int unlocked = profile ? profile->chapter_unlocked() : 0;
    const int next = next_chapter(unlocked);
    for (int i = 0; i < Campaign::COUNT; ++i) {
        // unlocked is the highest open index: with 2, chapters 1 to 3 are open and chapter 4 is
        // locked.
        const bool locked = i > unlocked;
        auto row = std::make_unique<plat::HBoxContainer>();
        row->set_separation(14);
        auto* medal = row->add_child(std::make_unique<LevelMedal>());
        medal->level = i + 1;
        medal->locked = locked;
        medal->set_custom_minimum_size(Vec2(50.0f, 50.0f));
        medal->set_v_size_flags(SHRINK_CENTER);
        auto* lines = row->add_child(std::make_unique<plat::VBoxContainer>());
        lines->set_h_size_flags(EXPAND_FILL);
        lines->set_alignment(plat::BoxContainer::Alignment::CENTER);
        lines->set_separation(0);
        const std::string title = locked ? plat::format(Defs::t("Kapitel %d · gesperrt"), i + 1)
                                         : Defs::t(Campaign::CHAPTERS[size_t(i)].title);
        lines->add_child(TitleMenu::ink(title, 22));
        // The chapter to win is the one before, whose shown number equals i: the card at index 3
        // is chapter 4 and asks for chapter 3.
        const std::string line =
            locked ? plat::format(Defs::t("Win chapter %d to unlock"), i) : chapter_line(i);
        lines->add_child(TitleMenu::ink(line, 15, 0.7f));
        auto* stars = row->add_child(std::make_unique<MiniStars>());
        stars->count = profile ? profile->chapter_stars(i) : 0;
        stars->set_v_size_flags(SHRINK_CENTER);
        if (locked) row->set_modulate(plat::Color{1.0f, 1.0f, 1.0f, 0.6f});

        const plat::Color face = i == next ? UiTheme::PRIMARY : UiTheme::CREAM;
        // i is copied, but menu is kept by reference, so the menu must outlive the cards.
        auto card = UiTheme::card(
            std::move(row), [&menu, i] { menu.show_chapter(i); }, Vec2(0.0f, 70.0f), face);
        card->set_name(plat::format("Chapter%d", i + 1));
        card->set_h_size_flags(EXPAND_FILL);
        card->set_disabled(locked);
        // Keys, pad and pointer pass over a locked chapter.
        if (locked) card->set_focus_mode(FocusMode::NONE);
        // The page owns the card from here on; _cards keeps plain pointers in chapter order, which
        // card() and _next rely on.
        _cards.push_back(add_child(std::move(card)));
    }
    _next = _cards[size_t(next)];
}

plat::Button* CampaignPage::card(int index) const {
    return index >= 0 && index < int(_cards.size()) ? _cards[size_t(index)] : nullptr;
}

int ChapterBriefing::clamp_index(int index) {
    return std::clamp(index, 0, Campaign::COUNT - 1);
}

std::string ChapterBriefing::facts_line(int index) {
    const MatchConfig cfg = Campaign::make_config(clamp_index(index));
    // The same team_size fills both sides of the line. Adding 0.5 before the cast rounds the time
    // limit to a whole number, so 89.6 becomes 90.
    return plat::format(Defs::t("Karte: %s · %d gegen %d · Ziel: %s · Zeit: %s · %s"), map_title(cfg.map_id),
                        cfg.team_size, cfg.team_size, MatchTexts::goal_text(cfg),
                        MatchTexts::time_text(int(cfg.time_limit + 0.5f)),
                        MatchTexts::difficulty_name(int(cfg.difficulty)));
}

ChapterBriefing::ChapterBriefing(TitleMenu& menu, int index) : plat::VBoxContainer() {
    set_name("Briefing");
    set_separation(14);
    // Clamped before the story lookup and the button's capture, since both use the index directly.
    index = clamp_index(index);
    menu.para(*this, Defs::t(Campaign::CHAPTERS[size_t(index)].story), 19);
    auto* facts = menu.para(*this, facts_line(index), 16);
    facts->add_theme_color_override("font_color", UiTheme::GOLD);
    facts->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    auto start = UiTheme::button(
        Defs::t("Los geht's!"),
        [index] {
            UiTheme::sound("ui_start");
            // The configuration is made at the press, not with the page. Without a Router the
            // press only plays the sound.
            if (Router* router = Router::instance()) router->goto_match(Campaign::make_config(index));
        },
        Vec2(300.0f, 64.0f));
    UiTheme::primary(*start);
    start->set_h_size_flags(SHRINK_CENTER);
    start->set_name("Start");
    _start = add_child(std::move(start));
}
