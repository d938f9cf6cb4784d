#pragma once

#include "core/match_config.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "ui/pages/lan_lobby_model.h"

class Net;
class TitleMenu;

// The LAN page while the device hosts or has joined: one column per team with its players and bots,
// the team and ready buttons, and for the host the quick setup, the match options, the join card and the
// start button; a client sees the host's settings as one line instead. Built anew on every lobby change.
class LanLobbyPage : public plat::VBoxContainer {
public:
    LanLobbyPage(TitleMenu& menu, Net& net);

    plat::Control* first_focus() const { return _first; }

private:
    void _build_quick_setup();
    void _build_teams();
    void _build_host_options(plat::Control& row);
    std::unique_ptr<plat::Control> _join_card() const;
    void _build_client_summary();
    // Sends the page's configuration as the lobby's settings.
    void _send();

    TitleMenu& _menu;
    Net& _net;
    MatchConfig _cfg;
    plat::Control* _first = nullptr;
};
