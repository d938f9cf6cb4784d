#pragma once

class Combatant;
class Unit;

// What drives a fighter: the local player, a bot's brain or a remote human's replayed input. At the start
// of every tick of a living fighter, drive first resets move_input, primary_held and special_held (a bot
// also lock_aim) and then rewrites the input block for this tick. It never clears the one-shot
// interact_pressed and drop_pressed: whoever acts on them clears them.
class Controller {
public:
    virtual ~Controller() = default;
    virtual void drive(Unit& unit, float delta) = 0;
    // The fighter was hurt by src (null: nobody); only a bot's brain reacts.
    virtual void on_damaged(Combatant* src) { (void)src; }
};
