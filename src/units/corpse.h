#pragma once

#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

#include <memory>

class MapData;
class Unit;

// The death body: a copy of a fallen fighter's figure, flung away from the killer, tumbling, bouncing
// once, lying still on its back for a moment and then shrinking away with a puff. Pure presentation: it
// takes part in no hit test, rule or snapshot, and every peer of a LAN match makes its own. It moves in
// the fixed tick, so a match without frames removes its bodies as one with frames does; without a
// window it holds no figure copy.
class Corpse : public plat::Node3D {
public:
    static constexpr float GRAVITY = 26.0f;
    static constexpr float LINGER = 1.4f; // seconds lying still before it shrinks
    static constexpr float SHRINK_TIME = 0.25f;

    Corpse() : plat::Node3D("Corpse") {}

    // The body of a fighter that has just died, flung along dir, added to the match's actors. Null when
    // the fighter has no figure or there is no match.
    static Corpse* spawn(Unit* from, plat::Vec3 dir);

    void on_tick(double delta) override;

    plat::Vec3 velocity() const { return _vel; }
    plat::Vec3 spin() const { return _spin; }
    int bounces() const { return _bounces; }
    bool resting() const { return _rest_t >= 0.0f; }

private:
    void _fly(float dt);
    void _rest(float dt);

    std::shared_ptr<const MapData> _ground; // the map of the match it fell in
    plat::Vec3 _vel{0.0f};
    plat::Vec3 _spin{0.0f};
    int _bounces = 0;
    float _rest_t = -1.0f;
};
