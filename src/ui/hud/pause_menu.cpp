#include "ui/hud/pause_menu.h"

#include "platform/core/format.h"
#include "platform/ui/label.h"
#include "services/net.h"
#include "services/settings.h"
#include "ui/options_form.h"
#include "ui/ribbon.h"
#include "ui/ui_theme.h"

using plat::Vec2;

PauseMenu::PauseMenu() {
    set_name("PauseMenu");
    set_theme(UiTheme::theme());
    set_custom_minimum_size(Vec2(460.0f, 0.0f));
}

void PauseMenu::build(const HudExits& exits) {
    Net* net = Net::instance();
    bool lan = net && net->in_match();
    bool host = lan && net->is_host();
    auto* list = add_child(std::make_unique<plat::VBoxContainer>());
    list->set_separation(12);
    auto* ribbon = list->add_child(std::make_unique<Ribbon>(Defs::t("Pause"), 34));
    ribbon->set_custom_minimum_size(Vec2(0.0f, 64.0f));
    auto add_button = [list](const std::string& text, UiTheme::Action act) {
        auto* b = list->add_child(UiTheme::button(text, std::move(act)));
        b->set_h_size_flags(plat::Control::FILL);
        return b;
    };
    _first = add_button(Defs::t("Weiter"), [this] { resumed.emit(); });
    if (!lan) add_button(Defs::t("Neu starten"), [exits] {
        if (exits.restart) exits.restart();
    });
    Settings* s = Settings::instance();
    auto option = [](const char* key) {
        return [key](double v) {
            if (Settings* st = Settings::instance()) st->set_option(key, plat::Value(v));
        };
    };
    list->add_child(OptionsForm::slider_row(Defs::t("Musik"), s ? s->music_volume : 0.6, option("music_volume")));
    list->add_child(OptionsForm::slider_row(Defs::t("Effekte"), s ? s->sfx_volume : 0.8, option("sfx_volume")));
    list->add_child(
        OptionsForm::slider_row(Defs::t("Bildschirmwackeln"), s ? s->screen_shake : 1.0, option("screen_shake")));
    auto leave = [exits] {
        if (Net* n = Net::instance()) n->leave();
        if (exits.menu) exits.menu("lan");
    };
    if (host)
        add_button(Defs::t("Spiel beenden (für alle)"), leave);
    else if (lan)
        add_button(Defs::t("Spiel verlassen"), leave);
    else
        add_button(Defs::t("Hauptmenü"), [exits] {
            if (exits.menu) exits.menu("");
        });
}

void PauseMenu::focus_first() {
    if (_first) _first->grab_focus();
}
