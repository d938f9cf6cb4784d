#pragma once

#include "platform/core/weak.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"

#include <memory>

class Arena;
class Unit;

// A tinker's mine: armed 1.2 s after it is laid, it blows up under the first enemy fighter who steps
// close, hurting and stunning every enemy fighter in its blast, and is gone after 70 s of play. The
// rules run on the host or offline and only while the match is playing; a LAN client only pulses its
// light.
class Mine : public plat::Node3D {
public:
    using Vec3 = plat::Vec3;

    static constexpr float ARM_TIME = 1.2f;
    static constexpr float LIFE = 70.0f;
    static constexpr float TRIGGER = 1.3f;
    static constexpr float RADIUS = 2.8f;
    static constexpr float DAMAGE = 40.0f;
    static constexpr float KNOCK = 9.0f;
    static constexpr float STUN = 0.9f;
    static constexpr float SHAKE = 0.25f;

    Mine() : plat::Node3D("Mine") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    int net_id = 0;
    int team = 0;
    float life = LIFE;
    plat::Weak<Unit> owner_unit; // the tinker who laid it; credited while it exists

    void setup(int team_id, Vec3 pos);
    bool armed() const { return _anim_t >= ARM_TIME - TIME_EPS; }
    // Ends it without a blast; a second call does nothing.
    void remove();
    bool removed() const { return is_queued_for_deletion(); }

    plat::Color light_color() const { return _light_mat ? _light_mat->albedo : plat::Color{}; }

    void on_tick(double delta) override;

private:
    static constexpr float TIME_EPS = 1e-4f;

    void _explode(Unit* trigger);
    void _build();

    float _anim_t = 0.0f;
    std::shared_ptr<plat::StandardMaterial> _light_mat;
};
