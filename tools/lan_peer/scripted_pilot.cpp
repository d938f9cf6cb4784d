/*
 * Derives a fighter's input from a tick counter and a seeded generator. Held inputs are set afresh
 * on each call, while presses are only raised here.
 */
#include "scripted_pilot.h"

#include <cmath>

#include "units/unit.h"

void ScriptedPilot::drive(Unit& unit, float delta) {
    (void)delta;
    unit.move_input = plat::Vec2(0.0f);
    unit.primary_held = false;
    unit.special_held = false;
    // Tick 0 turns too, replacing the initial heading. The first interact comes at tick 179, the
    // first drop at 699.
    if (_tick % TURN_EVERY == 0) {
        const float angle = _rng.randf() * plat::TAU;
        _heading = plat::Vec2(std::sin(angle), std::cos(angle));
    }
    unit.move_input = _heading;
    const plat::Vec3 facing(_heading.x, 0.0f, _heading.y);
    unit.aim_dir = facing;
    unit.aim_point = unit.global_position() + facing * AIM_AHEAD;
    unit.primary_held = _tick % ATTACK_EVERY < ATTACK_HOLD;
    unit.special_held = _tick % SPECIAL_EVERY < SPECIAL_HOLD;
    // One-shot presses stay set until the fighter's tick acts on them.
    if (_tick % INTERACT_EVERY == INTERACT_EVERY - 1) unit.interact_pressed = true;
    if (_tick % DROP_EVERY == DROP_EVERY - 1) unit.drop_pressed = true;
    ++_tick;
}
