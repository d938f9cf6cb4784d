#pragma once

#include "core/ticks.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

class Arena;

// The ball of the ball mode: pushed by fighters running into it and kicked by melee swings, it rolls on
// the tile grid with friction, bounces off walls and off steps between levels (ramps excepted) and scores
// when it enters a castle or comes near a castle's gate; then it rests on the centre spot. The host runs
// it while the match plays; a LAN client follows the ball row. The match answers `goal` (score, kickoff).
class Ball : public plat::Node3D {
public:
    using Vec3 = plat::Vec3;

    static constexpr float RADIUS = 0.75f;
    static constexpr float FRICTION = 1.5f;
    static constexpr float MAX_SPEED = 24.0f;
    static constexpr float KICKOFF_PAUSE = 2.2f;
    static constexpr float GOAL_MOUTH = 2.4f;
    static constexpr int ROW_SIZE = 3;

    Ball() : plat::Node3D("Ball") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    Vec3 vel{0.0f};
    Vec3 home{0.0f};
    Countdown pause_t;

    plat::Signal<int> goal; // the scoring team: `other` of the castle's owner

    void setup(Vec3 centre);
    void kick(Vec3 dir, float power);
    void kickoff();
    plat::Array net_state() const;
    void net_apply(const plat::Array& row);
    // Whether the ball cannot roll or be pushed from cell a into cell b.
    bool way_blocked(plat::Vec2i a, plat::Vec2i b) const;

    plat::Node3D* look() const { return _look; }
    const plat::Basis& spin() const { return _spin; }
    Vec3 net_pos() const { return _net_pos; }

    void on_tick(double delta) override;

private:
    void _touches();
    void _move(float dt);
    void _roll(Vec3 v, float dt);
    bool _goal_test();
    void _stand(Vec3 p);

    Countdown _sound_t;
    Vec3 _net_pos{0.0f};
    plat::Basis _spin;
    plat::Node3D* _look = nullptr;
};
