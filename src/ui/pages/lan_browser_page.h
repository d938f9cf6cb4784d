#pragma once

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"

class TitleMenu;

// The LAN page while the device neither hosts nor has joined: the player's name, "create a game", the
// games that announce themselves on the network, an address field and the status line. It starts
// discovery when it is built; a failure waiting in the session shows once on the status line.
class LanBrowserPage : public plat::VBoxContainer {
public:
    explicit LanBrowserPage(TitleMenu& menu);

    // Refills the list of games from the session's hosts.
    void fill_hosts();
    // Joins a typed code or address, or a discovered host, and says so on the status line.
    void join(const std::string& text);

    plat::Button* host_button() const { return _host; }
    plat::LineEdit* name_field() const { return _name; }
    plat::LineEdit* address_field() const { return _address; }
    plat::VBoxContainer* list() const { return _list; }
    plat::Label* status() const { return _status; }

private:
    void _name_edited(const std::string& text);
    void _create();

    TitleMenu& _menu;
    plat::Button* _host = nullptr;
    plat::LineEdit* _name = nullptr;
    plat::LineEdit* _address = nullptr;
    plat::VBoxContainer* _list = nullptr;
    plat::Label* _status = nullptr;
};
