/*
 * Links installed services into a stack through `_previous`; the fallback, built without
 * `_installed`, never enters it.
 */
#include "game/game_services.h"

GameServices::GameServices() : _installed(true), _previous(_current) {
    _current = this;
}

GameServices::~GameServices() {
    if (_installed && _current == this) _current = _previous;
}

GameServices& GameServices::get() {
    if (_current) return *_current;
    static GameServices fallback{Fallback{}};
    return fallback;
}
