#pragma once

#include "platform/core/value.h"
#include "platform/math/math.h"
#include "units/controller.h"

// Drives a LAN client's fighter on the host by replaying the last input array that client sent, on every
// tick until the next one arrives. The array comes off the network, so every item is checked: values of
// the wrong kind, not finite or absurdly large never reach the fighter.
class RemoteController : public Controller {
public:
    using Vec2 = plat::Vec2;
    using Vec3 = plat::Vec3;

    // Aim points are kept within this many metres of the world's origin on every axis.
    static constexpr float AIM_POINT_LIMIT = 4096.0f;
    static constexpr int INPUT_ITEMS = 5;

    explicit RemoteController(int peer_id) : peer(peer_id) {}

    // Takes the input array [move (2D), aim direction (3D), aim point (3D), primary (bool), special
    // (bool)]. Shorter arrays are ignored; items past the fifth are ignored. A move that is not a finite
    // 2D vector stops the fighter; an aim direction that is not a finite 3D vector with a flat part longer
    // than 0.01, or an aim point that is not finite, keeps the stored one; a button that is not a bool
    // reads as released.
    void set_input(const plat::Array& data);
    void drive(Unit& unit, float delta) override;

    const int peer;
    Vec2 move{0.0f};
    Vec3 aim_dir{0.0f, 0.0f, 1.0f};
    Vec3 aim_point{0.0f};
    bool primary = false;
    bool special = false;
};
