/*
 * Builds the pause panel as one column of ribbon, buttons and option sliders. Which buttons it
 * gets depends on the network state at the moment build runs. Resuming is announced through the
 * `resumed` signal, while restarting and leaving call the functions in HudExits. Before build,
 * focus_first does nothing.
 */
#include "ui/hud/pause_menu.h"

#include "game/game_services.h"
#include "platform/core/format.h"
#include "platform/ui/label.h"
#include "services/net.h"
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
    // lan is true only with a non-null net, so the is_host call after it cannot meet a null
    // pointer.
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
    // exits is captured by copy, because the button outlives this call and the reference passed to
    // it.
    if (!lan) add_button(Defs::t("Neu starten"), [exits] {
        if (exits.restart) exits.restart();
    });
    // Each slider shows the stored option (or its default) and stores every change at once.
    auto slider = [](const std::string& title, const char* key, double fallback) {
        GameServices& sv = GameServices::get();
        // The change handler keeps the bare key pointer, so the key must outlive the slider; the
        // string literals passed below do.
        return OptionsForm::slider_row(title, sv.option(key).as_float(fallback), [key](double v) {
            GameServices::get().set_option(key, plat::Value(v));
        });
    };
    list->add_child(slider(Defs::t("Musik"), "music_volume", 0.6));
    list->add_child(slider(Defs::t("Effekte"), "sfx_volume", 0.8));
    list->add_child(slider(Defs::t("Bildschirmwackeln"), "screen_shake", 1.0));
    // Host and guest share this action and differ only in the button's text. The network match is
    // left before the menu callback runs.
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
