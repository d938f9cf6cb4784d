#pragma once

#include <string>

#include "platform/core/node.h"

class TitleMenu;

// Keeps the title screen's LAN page in step with the session for as long as the title screen lives: a
// lobby change rebuilds the open page once the frame's work is done, new hosts refill the browser's list,
// and a failure or the end of the session is kept for the browser, which shows it once. It also takes
// the join link the device was handed.
class LanPageWatch : public plat::Node {
public:
    explicit LanPageWatch(TitleMenu& menu);

    // Joins the address of a join link from the LAN page. While the player hosts or is in a lobby it asks
    // first, and leaves the session only when the player agrees.
    void open_link(const std::string& address);

protected:
    void on_enter_tree() override;

private:
    void _connect();
    void _on_lan_changed();
    void _on_hosts_changed();
    void _on_lan_failed(const std::string& reason);
    void _show_later();
    void _join_from_page(const std::string& address);

    TitleMenu& _menu;
    bool _connected = false;
    bool _show_queued = false;
};
