#pragma once

#include "platform/core/signal.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "ui/hud/hud_exits.h"

// The pause panel: resume, restart (offline), the music, effects and screen-shake sliders, and the way
// out (main menu offline; end or leave the game in a LAN match).
class PauseMenu : public plat::PanelContainer {
public:
    PauseMenu();

    void build(const HudExits& exits);
    void focus_first();
    plat::Button* first() const { return _first; }
    plat::Signal<> resumed;

private:
    plat::Button* _first = nullptr;
};
