#include "ui/hud/modal_slot.h"

bool ModalSlot::open_runes() {
    if (_kind != Kind::NONE) return false;
    _open(Kind::RUNES);
    return true;
}

void ModalSlot::_open(Kind kind) {
    _kind = kind;
    if (_hooks.opened) _hooks.opened(kind);
    bool lan = _hooks.lan_match && _hooks.lan_match();
    if (!lan && _hooks.set_paused) _hooks.set_paused(true);
    if (_hooks.sound) _hooks.sound("ui_click");
}

void ModalSlot::close() {
    if (_kind == Kind::END) return;
    if (_hooks.closed) _hooks.closed();
    _kind = Kind::NONE;
    // Always unpause, also in a LAN match where nothing was paused.
    if (_hooks.set_paused) _hooks.set_paused(false);
    if (_hooks.sound) _hooks.sound("ui_back");
}

void ModalSlot::toggle_pause(bool match_ended) {
    if (_kind == Kind::PAUSE) {
        close();
        return;
    }
    if (_kind != Kind::NONE || match_ended) return;
    _open(Kind::PAUSE);
}

void ModalSlot::pause_action(bool match_ended) {
    if (_kind == Kind::RUNES)
        close();
    else if (_kind != Kind::END)
        toggle_pause(match_ended);
}

void ModalSlot::end() {
    if (_kind == Kind::END) return;
    // A menu still open (only possible in a LAN match) is hidden under the results.
    if (_kind != Kind::NONE && _hooks.closed) _hooks.closed();
    _kind = Kind::END;
    if (_hooks.opened) _hooks.opened(Kind::END);
}
