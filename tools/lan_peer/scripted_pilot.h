#pragma once

#include <cstdint>

#include "platform/core/rng.h"
#include "platform/math/math.h"
#include "units/controller.h"

// Steers a peer's own fighter without a person: it walks a new heading every second and a half, holds
// attack now and then, uses its special once in a while and presses interact and drop from time to time.
// Seeded, so a run can be repeated.
class ScriptedPilot : public Controller {
public:
    static constexpr int TURN_EVERY = 90;   // ticks between new headings
    static constexpr int ATTACK_EVERY = 60; // ticks; attack is held for the first ATTACK_HOLD of them
    static constexpr int ATTACK_HOLD = 20;
    static constexpr int SPECIAL_EVERY = 300; // ticks; special is held for SPECIAL_HOLD of them
    static constexpr int SPECIAL_HOLD = 10;
    static constexpr int INTERACT_EVERY = 180; // ticks between interact presses
    static constexpr int DROP_EVERY = 700;     // ticks between drop presses
    static constexpr float AIM_AHEAD = 3.0f;   // metres ahead of the fighter the aim point lies

    explicit ScriptedPilot(uint64_t seed) : _rng(seed) {}

    void drive(Unit& unit, float delta) override;

private:
    plat::Rng _rng;
    int64_t _tick = 0;
    plat::Vec2 _heading{0.0f, 1.0f};
};
