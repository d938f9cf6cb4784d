#include "platform/render/kept_shadow.h"

namespace plat {

bool KeptShadow::ensure(int size) {
    if (_map.is_ready() && _map.size() == size) return true;
    _fitted = false;
    _drawn = false;
    return _map.ensure(size);
}

bool KeptShadow::serves(const View& needed) const {
    if (!_fitted || needed.direction != _view.direction) return false;
    // A view zoomed in far below the kept one is fitted anew, so shadows keep their sharpness.
    if (needed.size * MARGIN * 1.1f < _view.size) return false;
    return needed.x >= _view.x && needed.y >= _view.y && needed.x + needed.size <= _view.x + _view.size &&
           needed.y + needed.size <= _view.y + _view.size && needed.near >= _view.near &&
           needed.far <= _view.far;
}

void KeptShadow::refit(const View& view) {
    _view = view;
    _fitted = true;
    _drawn = false;
}

} // namespace plat
