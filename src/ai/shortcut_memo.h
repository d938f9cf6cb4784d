#pragma once

#include "platform/math/math.h"
#include "world/map_data.h"

#include <climits>

// A bot on a path tests each tick whether it may walk straight on to the point after the next one.
// Remembering a blocked answer for the cell it stands in spares that test until the bot enters another
// cell or the point changes.
class ShortcutMemo {
public:
    bool walk_clear(const MapData& map, plat::Vec3 from, plat::Vec3 to, float radius) {
        plat::Vec2i cell = MapData::to_cell(from);
        if (cell == _blocked_from && to == _blocked_to) return false;
        if (map.walk_clear(from, to, radius)) return true;
        _blocked_from = cell;
        _blocked_to = to;
        return false;
    }

private:
    plat::Vec2i _blocked_from{INT_MIN, INT_MIN};
    plat::Vec3 _blocked_to{0.0f};
};
