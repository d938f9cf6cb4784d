#pragma once

#include "platform/math/math.h"

class Unit;

// What the squire's punch asks of the match about carried things, until the match's interactions take
// it over with the eggs and pickups.
struct MatchHooks {
    // Knocks loose what the fighter carries 2.5 m along dir and stuns it: wood and ore are lost with a
    // puff; a carried egg or shard stays carried until eggs and pickups exist; a fighter carrying nothing
    // is not affected.
    static void knock_loose(Unit* u, plat::Vec3 dir);
};
