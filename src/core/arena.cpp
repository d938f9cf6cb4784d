/*
 * Finds a fighter's index by pointer and gives entities without an arena fallback values for team
 * count and ground height.
 */
#include "core/arena.h"

#include "world/map_data.h"

#include <algorithm>

// A pointer missing from the list gives -1, so check the result before indexing with it.
int Arena::unit_index(const Unit* u) const {
    auto it = std::find(units.begin(), units.end(), u);
    return it == units.end() ? -1 : int(it - units.begin());
}

int teams_in_play(const Arena* arena) {
    return arena ? arena->team_count : Defs::MIN_TEAMS;
}

float ground_y(const Arena* arena, plat::Vec3 point) {
    return arena && arena->map ? arena->map->ground_y(point) : 0.0f;
}

plat::Vec3 on_ground(const Arena* arena, plat::Vec3 point) {
    return plat::Vec3(point.x, ground_y(arena, point), point.z);
}
