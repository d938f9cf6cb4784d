/*
 * Wraps a ScoreTable in a panel with a transparent background; the table exists once build has
 * run, and until then refresh does nothing.
 */
#include "ui/hud/scoreboard.h"

#include "platform/ui/style_box.h"
#include "ui/hud/score_table.h"
#include "ui/ui_theme.h"

Scoreboard::Scoreboard() {
    set_name("Scoreboard");
    set_mouse_filter(MouseFilter::IGNORE);
}

void Scoreboard::build(Match* match) {
    set_theme(UiTheme::theme());
    add_theme_stylebox_override("panel", UiTheme::box(plat::Color{0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0));
    _table = add_child(std::make_unique<ScoreTable>(match));
}

void Scoreboard::refresh() {
    if (_table) _table->queue_redraw();
}
