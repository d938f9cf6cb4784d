/*
 * Fills the fake arena's unit lists and hangs added actors under the test's node.
 */
#include "world/fake_arena.h"

#include "units/unit.h"

void FakeArena::set_units(std::vector<Unit*> list) {
    units = std::move(list);
    _combatants.assign(units.begin(), units.end());
}

plat::Node3D* FakeArena::add_actor(std::unique_ptr<plat::Node3D> node) {
    return actors->add_child(std::move(node));
}
