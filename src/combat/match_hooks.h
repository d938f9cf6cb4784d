#pragma once

#include "platform/math/math.h"

class Projectile;
class Unit;

// What kits and shots ask of the match about things other than combatants: the ball, carried items,
// eggs, decoys and the structures that stop shots. Each answers for what exists today and passes over
// the objects that later work adds (the ball, eggs, decoys, barricades, gates), whose rules then move
// into the match's own operations of these names.
struct MatchHooks {
    using Vec3 = plat::Vec3;

    // A melee swing kicks a ball within its reach (nothing while the match has no ball).
    static void kick_ball(Unit* u, Vec3 dir, float reach, float damage);
    // A punch knocks loose what the fighter carries 2.5 m along dir and stuns it: wood and ore are lost
    // with a puff; a carried egg or shard stays carried until eggs and pickups exist.
    static void knock_loose(Unit* u, Vec3 dir);
    // A frost blast near the raided egg's fire rune quenches it (nothing until eggs exist).
    static void frost_area(int team, Vec3 pos, float radius);
    // Pops the raided egg's decoys within the radius (nothing until decoys exist).
    static void dispel_illusions(int team, Vec3 pos, float radius);
    // True when a structure stops the shot at pos (barricades, gates, the raided egg and its decoys);
    // false until those exist.
    static bool projectile_hits_structures(Projectile* p, Vec3 prev, Vec3 pos);
};
