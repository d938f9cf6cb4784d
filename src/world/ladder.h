#pragma once

#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

class Arena;
class Unit;

// A tinker's ladder leaning against an enemy castle wall: for 45 s the fighters of its team climb from
// its foot outside to the landing point inside. The life runs on the host or offline; a LAN client takes
// it from the snapshot.
class Ladder : public plat::Node3D {
public:
    using Vec3 = plat::Vec3;

    static constexpr float LIFE = 45.0f;
    static constexpr float USE_RADIUS = 2.6f;
    static constexpr float CLIMB_TIME = 1.0f;
    static constexpr int COST_WOOD = 2;
    static constexpr float CLIMB_ARC = 1.2f;

    Ladder() : plat::Node3D("Ladder") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    int net_id = 0;
    int team = 0;
    float life = LIFE;
    Vec3 out_pos{0.0f};
    Vec3 in_pos{0.0f};

    // Stands at the outside point, its forward axis (+z) toward the inside point.
    void setup(int team_id, Vec3 outside, Vec3 inside);
    // Of the ladder's team, alive, and strictly within USE_RADIUS (flat) of the foot.
    bool uses(const Unit* u) const;
    void climb(Unit* u);
    // Ends it with a dust puff; a second call does nothing.
    void remove();
    bool removed() const { return is_queued_for_deletion(); }

    void on_tick(double delta) override;

private:
    void _build();

    float _anim_t = 0.0f;
};
