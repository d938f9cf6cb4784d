#pragma once

#include "platform/math/math.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"

#include <memory>

class Arena;

// A neutral stone circle in the field that grows one shard on a timer: the first 12 s after the level
// is built, each later one 30 s after the last was taken. The timer runs on the host or offline; a LAN
// client shows what the snapshot says.
class Shrine : public plat::Node3D {
public:
    using Vec3 = plat::Vec3;

    static constexpr float FIRST_SPAWN = 12.0f;
    static constexpr float RESPAWN = 30.0f;

    Shrine() : plat::Node3D("Shrine") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    bool charged = false;

    void setup(Vec3 pos);
    // Takes the ready shard: false when there is none.
    bool take();
    // A LAN client takes the host's state.
    void net_apply(bool is_charged);

    float recharge_left() const { return _timer; }
    plat::Node3D* shard() const { return _shard; }
    plat::Node3D* beam() const { return _beam; }
    plat::Color ring_color() const { return _ring_mat ? _ring_mat->albedo : plat::Color{}; }

    // The recharge runs in the fixed tick; the glow and the floating shard are drawn per frame.
    void on_tick(double delta) override;
    void on_frame(double delta) override;

private:
    void _build();
    void _show_shard(bool on);

    float _timer = FIRST_SPAWN;
    float _anim_t = 0.0f;
    plat::Node3D* _shard = nullptr;
    plat::Node3D* _beam = nullptr;
    std::shared_ptr<plat::StandardMaterial> _ring_mat;
};
