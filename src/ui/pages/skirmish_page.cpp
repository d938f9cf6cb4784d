/*
 * Lays out the settings of a skirmish as steppers beside a map preview and starts the match. The
 * configuration belongs to the title menu, and the page edits it in place, so the choices outlast
 * a rebuild of the page. Each row states its effect, which decides whether a change rebuilds the
 * page, refreshes the preview or needs neither. Starting stores the settings and hands a copy to
 * the router.
 */
#include "ui/pages/skirmish_page.h"

#include "core/defs.h"
#include "game/game_services.h"
#include "platform/core/translation.h"
#include "screens/title_menu.h"
#include "services/router.h"
#include "ui/map_preview.h"
#include "ui/pages/match_texts.h"
#include "ui/pages/skirmish_setup.h"
#include "ui/stepper_pill.h"
#include "ui/ui_theme.h"
#include "world/map_catalog.h"

using plat::Control;
using plat::Vec2;

SkirmishPage::SkirmishPage(TitleMenu& menu) : plat::VBoxContainer(), _menu(menu) {
    set_name("Skirmish");
    set_separation(16);
    set_v_size_flags(EXPAND_FILL);
    MatchConfig& cfg = menu.skirmish_config();
    // Settled before the rows are made, so that they and the texts below describe a valid
    // configuration.
    SkirmishSetup::settle(cfg);

    auto* body = add_child(std::make_unique<plat::HBoxContainer>());
    body->set_separation(24);
    auto* grid = body->add_child(std::make_unique<plat::GridContainer>());
    grid->set_columns(2);
    grid->add_theme_constant_override("h_separation", 16);
    grid->add_theme_constant_override("v_separation", 8);
    for (const SkirmishSetup::Row& row : SkirmishSetup::rows(cfg)) {
        auto* caption = grid->add_child(UiTheme::label(row.caption, 20, UiTheme::CREAM, true));
        caption->set_v_size_flags(SHRINK_CENTER);
        // The row is captured by copy, since the list it comes from ends with the loop. The
        // configuration is fetched again at each change instead of capturing the local reference.
        StepperPill* pill = UiTheme::stepper(*grid, row.items, row.selected, [this, row](int index) {
            MatchConfig& c = _menu.skirmish_config();
            SkirmishSetup::apply(row, index, c);
            // The rebuild replaces this page; the old one is freed once this handler has returned.
            if (row.effect == SkirmishSetup::Effect::REBUILD) _menu.rebuild(&TitleMenu::show_skirmish);
            if (row.effect == SkirmishSetup::Effect::PREVIEW) refresh_preview();
        });
        // The rebuild gives the focus back to the stepper of the same caption.
        pill->set_name(row.caption);
        // Keeps the topmost stepper as the page's first.
        if (!_first) _first = pill;
    }

    auto* side = body->add_child(std::make_unique<plat::VBoxContainer>());
    side->set_h_size_flags(EXPAND_FILL);
    side->set_alignment(plat::BoxContainer::Alignment::CENTER);
    side->set_separation(10);
    auto* centre = side->add_child(std::make_unique<plat::CenterContainer>());
    _preview = centre->add_child(std::make_unique<MapPreview>());
    _preview->set_name("Preview");
    // Created empty; refresh_preview() at the end of the constructor fills it together with the
    // map picture, so both must exist before that call.
    _map_desc = side->add_child(UiTheme::label("", 16, UiTheme::GOLD));
    _map_desc->set_name("MapDesc");
    _map_desc->set_autowrap(true);
    _map_desc->set_custom_minimum_size(Vec2(320.0f, 0.0f));
    _map_desc->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    // This text is set only here and refresh_preview() leaves it alone, so a row that changes the
    // mode needs the REBUILD effect.
    auto* mode = side->add_child(UiTheme::label(MatchTexts::mode_description(cfg.mode), 15, UiTheme::CREAM));
    mode->set_name("ModeDesc");
    mode->set_autowrap(true);
    mode->set_custom_minimum_size(Vec2(320.0f, 0.0f));
    mode->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);

    auto start = UiTheme::button(
        Defs::t("Schlacht beginnen!"), [this] { _start_match(); }, Vec2(360.0f, 64.0f));
    UiTheme::primary(*start);
    start->add_theme_font_size_override("font_size", 26);
    start->set_h_size_flags(SHRINK_CENTER);
    start->set_name("Start");
    _start = add_child(std::move(start));
    refresh_preview();
}

void SkirmishPage::refresh_preview() {
    const MatchConfig& cfg = _menu.skirmish_config();
    _preview->show_map(cfg.map_id, cfg.player_team);
    // A map without a description gives an empty text, which clears the one of the map shown
    // before.
    _map_desc->set_text(Defs::t(MapCatalog::get_def(cfg.map_id).get("desc", plat::Value("")).as_string()));
}

void SkirmishPage::_start_match() {
    const MatchConfig& cfg = _menu.skirmish_config();
    // Stored before the match is requested, so the choice is kept even if there is no router to
    // start it.
    GameServices::get().set_option("last_skirmish", plat::Value(cfg.to_dict()));
    UiTheme::sound("ui_start");
    // The match gets its own copy, so changes it makes do not reach the menu's configuration.
    if (Router* router = Router::instance()) router->goto_match(cfg.copy());
}
