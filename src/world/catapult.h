#pragma once

#include "platform/math/math.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"

#include <memory>

class Arena;
class Unit;

// The catapult inside every castle near its gate. It throws no stones: a fighter of its team who uses it
// is flung on a high arc toward the enemy side, steerable up to 60° off the line to the next team's spawn
// point, and lands 19 m out on a walkable cell with a slam; then it reloads for 11 s. Launching and
// reloading run on the host or offline; a LAN client takes the cooldown from the snapshot and swings the
// arm on the "cat" event.
class Catapult : public plat::Node3D {
public:
    using Vec3 = plat::Vec3;

    static constexpr float COOLDOWN = 11.0f;
    static constexpr float RANGE = 19.0f;
    static constexpr float FLIGHT = 1.15f;
    static constexpr float USE_RADIUS = 2.4f;
    static constexpr float ARC = 5.5f;
    static constexpr float LAUNCH_HEIGHT = 1.6f;
    static constexpr float MAX_STEER = 1.0471976f; // 60°
    static constexpr float FIRE_TIME = 0.5f;
    static constexpr float ARM_READY = -1.1f;
    static constexpr float ARM_FIRED = 0.35f;
    static constexpr float ARM_THROW = 0.6f;

    Catapult() : plat::Node3D("Catapult") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    int team = 0;
    int index = 0;
    float cooldown = 0.0f;

    // Places it and turns its forward axis (+z) along the facing in the ground plane.
    void setup(int team_id, int at_index, Vec3 pos, Vec3 facing);
    bool ready_to_fire() const { return cooldown <= 0.0f; }
    Vec3 shot_dir(Vec3 aim) const;
    Vec3 landing(Vec3 aim) const;
    // Flings the fighter toward the landing point; false (and nothing happens) while reloading or for a
    // fighter that is gone or dead.
    bool launch(Unit* u, Vec3 aim);
    // The throw's look and sound, also a client's answer to the "cat" event.
    void fire_visual();

    float arm_angle() const { return _arm_angle; }
    plat::Color ring_color() const { return _ring_mat ? _ring_mat->albedo : plat::Color{}; }

    void on_tick(double delta) override;

private:
    void _build();

    plat::Node3D* _arm = nullptr;
    std::shared_ptr<plat::StandardMaterial> _ring_mat;
    float _fire_t = 0.0f;
    float _anim_t = 0.0f;
    float _arm_angle = ARM_READY;
};
