#pragma once

#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/core/weak.h"
#include "platform/input/input_codes.h"
#include "platform/math/math.h"
#include "units/combatant.h"
#include "units/controller.h"

#include <array>
#include <string>
#include <string_view>

class Match;

namespace plat {
class Input;
}

// The on-screen touch controls as the player controller reads them; the match display makes them.
class TouchInput {
public:
    virtual ~TouchInput() = default;
    // The virtual stick, length at most 1; zero when released.
    virtual plat::Vec2 move_vec() const = 0;
    // The unit direction of a drag from the attack or special button; zero otherwise.
    virtual plat::Vec2 aim_vec() const = 0;
    virtual bool attack_held() const = 0;
    virtual bool special_held() const = 0;
    // True once per tap of a pending request ("interact", "drop", "follow", "attack", "defend", "emote0"
    // to "emote3").
    virtual bool consume(std::string_view request) = 0;
};

// What the player controller needs of the match display.
class PlayerHud {
public:
    virtual ~PlayerHud() = default;
    // A modal panel (pause menu, rune menu, results) is open.
    virtual bool blocks_input() const = 0;
    // The control under the mouse pointer stops mouse events.
    virtual bool pointer_over_ui() const = 0;
    virtual void show_shout(const std::string& kind) = 0;
};

// Drives the local player's fighter from the keyboard, the mouse (aiming through the match camera), the
// gamepad and the touch controls. It reads the input as the fixed tick sees it, so each press is acted on
// in exactly one tick. Shouts and emotes go on to the fighter, the team or, on a LAN client, the host.
class PlayerController : public Controller {
public:
    using Vec2 = plat::Vec2;
    using Vec3 = plat::Vec3;

    static constexpr float TOUCH_MOVE_MIN = 0.05f;
    static constexpr float TOUCH_AIM_MIN = 0.2f;
    static constexpr float STICK_AIM_MIN = 0.3f;
    static constexpr float MOUSE_AIM_MIN = 0.2f; // metres from the fighter to the pointed ground
    static constexpr float POINTER_MOVE = 2.0f;  // pixels that switch mouse aim back on
    static constexpr float AIM_REACH = 7.0f;
    static constexpr float ASSIST_REACH = 2.5f; // beyond the kit's attack range
    static constexpr float ASSIST_CLOSE = 0.9f;
    static constexpr float ASSIST_MAX_ANGLE = 75.0f;
    static constexpr std::array<const char*, 3> SHOUTS = {"follow", "attack", "defend"};

    // The input outlives the controller.
    explicit PlayerController(plat::Input& input);

    void drive(Unit& unit, float delta) override;

    // Set by the match display when touch controls are in use, and the display itself; both are children
    // of the match, so they live as long as the fighter and its controller.
    TouchInput* touch = nullptr;
    PlayerHud* hud = nullptr;
    // The aim-assist target, for the ring the world overlay draws under it.
    plat::Weak<Combatant> assist_target;

    // A shout offline or on the LAN host (kind "follow", "attack" or "defend"): the match hands it to the
    // team's director, and in a LAN match also shouts it to the team.
    plat::Signal<Unit&, const std::string&> shouted;
    // On a LAN client: an action for the host ("shout" with the kind, "emote" with its number).
    plat::Signal<const std::string&, const plat::Value&> send_action;

    bool mouse_aim() const { return _mouse_aim; }

private:
    void _update_aim(Unit& u, const Match& m);
    void _set_aim(Unit& u, Vec3 v) const;
    Combatant* _pick_assist(const Unit& u, const Match& m, Vec3 base, const Combatant* previous) const;
    bool _held(std::string_view action, plat::MouseButton button) const;
    void _shout(Unit& u, const Match& m, int kind);
    void _emote(Unit& u, const Match& m, int kind);

    plat::Input& _input;
    bool _mouse_aim = true;
    Vec2 _last_pointer{0.0f};
};
