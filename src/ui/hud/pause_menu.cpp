#include "ui/hud/pause_menu.h"

#include <cmath>

#include "platform/core/format.h"
#include "platform/ui/label.h"
#include "platform/ui/simple_widgets.h"
#include "services/net.h"
#include "services/settings.h"
#include "ui/ribbon.h"
#include "ui/ui_theme.h"

using plat::Vec2;

namespace {

// A caption, a slider from 0 to 1 in steps of 0.05 and its readout in whole percent; each change goes
// to the option at once.
std::unique_ptr<plat::Control> slider_row(const std::string& caption, const char* key, double value) {
    auto row = std::make_unique<plat::HBoxContainer>();
    row->set_separation(12);
    auto* name = row->add_child(UiTheme::label(caption, 18));
    name->set_custom_minimum_size(Vec2(170.0f, 0.0f));
    name->set_horizontal_alignment(plat::HorizontalAlignment::LEFT);
    auto* slider = row->add_child(std::make_unique<plat::HSlider>());
    slider->set_min(0.0);
    slider->set_max(1.0);
    slider->set_step(0.05);
    slider->set_value(value);
    slider->set_h_size_flags(plat::Control::EXPAND_FILL);
    slider->set_v_size_flags(plat::Control::SHRINK_CENTER);
    auto* readout = row->add_child(UiTheme::label(plat::format("%d%%", int(std::lround(value * 100.0))), 18));
    readout->set_custom_minimum_size(Vec2(60.0f, 0.0f));
    slider->value_changed.connect([readout, key](double v) {
        readout->set_text(plat::format("%d%%", int(std::lround(v * 100.0))));
        if (Settings* s = Settings::instance()) s->set_option(key, plat::Value(v));
    }, readout);
    return row;
}

} // namespace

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
    list->add_child(slider_row(Defs::t("Musik"), "music_volume", s ? s->music_volume : 0.6));
    list->add_child(slider_row(Defs::t("Effekte"), "sfx_volume", s ? s->sfx_volume : 0.8));
    list->add_child(slider_row(Defs::t("Bildschirmwackeln"), "screen_shake", s ? s->screen_shake : 1.0));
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
