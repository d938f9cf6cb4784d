#include "platform/render/kept_shadow.h"

#include <cstdint>

namespace plat {

bool KeptShadow::ensure(int size) {
    if (_map.is_ready() && _frame_map.is_ready() && _map.size() == size && _frame_map.size() == size)
        return true;
    _fitted = false;
    _drawn = false;
    _moving.clear();
    return _map.ensure(size) && _frame_map.ensure(size);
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

void KeptShadow::mark_drawn(uint64_t fixed_signature) {
    _drawn = true;
    _kept_pending = true;
    _signature = fixed_signature;
    _moving.clear();
}

std::vector<ShadowMap::Region> KeptShadow::begin_moving_pass(const std::vector<ShadowMap::Region>& regions) {
    std::vector<ShadowMap::Region> restore = std::move(_moving);
    _frame_map.begin_pass(false);
    // Regions that mostly overlap (the parts of one figure) are copied back as one; others stay apart, so
    // fighters far from each other do not bring back all the ground between them.
    auto area = [](const ShadowMap::Region& r) { return int64_t(r.x1 - r.x0) * (r.y1 - r.y0); };
    _moving.clear();
    for (ShadowMap::Region r : regions) {
        if (r.empty()) continue;
        for (size_t i = 0; i < _moving.size();) {
            const ShadowMap::Region both = r.merged(_moving[i]);
            if (area(both) <= area(r) + area(_moving[i])) {
                r = both;
                _moving[i] = _moving.back();
                _moving.pop_back();
                i = 0;
            } else {
                ++i;
            }
        }
        _moving.push_back(r);
    }
    return restore;
}

} // namespace plat
