/*
 * Connects the session's signals to the title menu and carries out join links. Lobby changes and
 * failures end in _show_later(), which queues a single rebuild, while new hosts update the open
 * browser in place. A join link goes straight to _join_from_page(), or through a dialog while a
 * session is running.
 */
#include "ui/pages/lan_page_watch.h"

#include "core/defs.h"
#include "platform/core/format.h"
#include "platform/core/scene_tree.h"
#include "platform/core/weak.h"
#include "platform/ui/popups.h"
#include "screens/title_menu.h"
#include "services/net.h"
#include "ui/pages/lan_browser_page.h"

LanPageWatch::LanPageWatch(TitleMenu& menu) : plat::Node("LanPageWatch"), _menu(menu) {}

void LanPageWatch::on_enter_tree() {
    Node::on_enter_tree();
    _connect();
}

void LanPageWatch::_connect() {
    Net* net = Net::instance();
    // Entering the tree a second time must not connect the handlers twice. Without a session
    // service the flag stays false, so a later entry tries again.
    if (_connected || !net) return;
    _connected = true;
    net->lobby_changed.connect([this] { _on_lan_changed(); }, this);
    net->hosts_changed.connect([this] { _on_hosts_changed(); }, this);
    net->join_failed.connect([this](const std::string& reason) { _on_lan_failed(reason); }, this);
    net->session_ended.connect([this](const std::string& reason) { _on_lan_failed(reason); }, this);
}

void LanPageWatch::_on_lan_changed() {
    const Net* net = Net::instance();
    if (_menu.lan_open() && net && net->role() != Net::Role::NONE) _show_later();
}

void LanPageWatch::_on_hosts_changed() {
    if (!_menu.lan_open() || !_menu.page()) return;
    if (auto* browser = _menu.page()->find_child_of_type<LanBrowserPage>()) browser->fill_hosts();
}

void LanPageWatch::_on_lan_failed(const std::string& reason) {
    // The reason is kept even when the LAN page is closed, so it is there when the page is next
    // opened.
    if (Net* net = Net::instance()) net->last_error = reason;
    if (_menu.lan_open()) _show_later();
}

void LanPageWatch::_show_later() {
    // Many changes can arrive in one frame; the page is built once, after the frame's work.
    if (_show_queued || !tree()) return;
    _show_queued = true;
    tree()->call_deferred(
        [this] {
            // Cleared before the rebuild, so that a change raised during it can queue another one.
            // The page may have been closed since the request, hence the second check.
            _show_queued = false;
            if (_menu.lan_open()) _menu.rebuild(&TitleMenu::show_lan);
        },
        this);
}

void LanPageWatch::open_link(const std::string& address) {
    Net* net = Net::instance();
    if (!net || net->role() == Net::Role::NONE) {
        _join_from_page(address);
        return;
    }
    auto* dialog = _menu.add_child(std::make_unique<plat::ConfirmationDialog>());
    dialog->set_name("JoinLinkDialog");
    dialog->set_text(plat::format(Defs::t("Das laufende Spiel verlassen und %s beitreten?"), address));
    dialog->set_ok_button_text(Defs::t("Beitreten"));
    dialog->set_cancel_button_text(Defs::t("Bleiben"));
    // The handlers can run after the dialog is gone, so they hold it weakly and test it before
    // freeing it.
    plat::Weak<plat::ConfirmationDialog> weak(dialog);
    dialog->confirmed.connect(
        [this, weak, address] {
            _join_from_page(address);
            if (auto* d = weak.get()) d->queue_free();
        },
        dialog);
    dialog->canceled.connect(
        [weak] {
            if (auto* d = weak.get()) d->queue_free();
        },
        dialog);
    dialog->popup_centered();
}

void LanPageWatch::_join_from_page(const std::string& address) {
    // The old session has to end before the LAN page is shown, because the join needs the browser
    // on that page; without a browser the address is dropped.
    if (Net* net = Net::instance()) net->leave();
    _menu.show_lan();
    if (auto* browser = _menu.page() ? _menu.page()->find_child_of_type<LanBrowserPage>() : nullptr)
        browser->join(address);
}
