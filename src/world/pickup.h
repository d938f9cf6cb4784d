#pragma once

#include "core/defs.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

#include <array>

class Arena;

// An item lying on the ground for a short while: a class kit a fallen fighter dropped, an elemental
// shard, or a fallen fighter's soul. It bobs and turns, a dropped kit first flies in on an arc, it flickers
// in its last seconds and, on the host or offline, leaves the match and frees itself when its life runs
// out. A LAN client mirrors pickups from the snapshot and only counts life for the flicker.
class Pickup : public plat::Node3D {
public:
    using Vec3 = plat::Vec3;

    enum class Kind : int { KIT, SHARD, SOUL };
    static constexpr std::array<float, 3> LIFE = {25.0f, 20.0f, 14.0f}; // by kind
    static constexpr float ARC_TIME = 0.6f;
    static constexpr float ARC_HEIGHT = 2.6f;
    static constexpr float FLICKER_TIME = 4.0f;

    Pickup() : plat::Node3D("Pickup") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    Kind kind = Kind::KIT;
    // KIT: the kit's class; SOUL: the fallen fighter's unit index; SHARD: unused.
    int cls = int(Defs::Cls::KNIGHT);
    // KIT: the dropping fighter's team; SOUL: the fallen fighter's team; SHARD: unused.
    int team = 0;
    float life = 0.0f;
    int net_id = 0;

    void setup_kit(Defs::Cls kit_cls, int kit_team, Vec3 pos);
    void setup_shard(Vec3 pos);
    void setup_soul(int unit_index, int soul_team, Vec3 pos);
    // The visual flies in from the start point over ARC_TIME.
    void launch(Vec3 start);
    bool throwing() const { return _throw_k >= 0.0f; }

    // Takes the pickup out of the match's list and frees it; a second call does nothing.
    void remove();

    plat::Node3D* visual() const { return _visual; }

    // Life runs out in the fixed tick; the bobbing, the arc and the flicker are drawn per frame.
    void on_tick(double delta) override;
    void on_frame(double delta) override;

private:
    void _place(Vec3 pos);
    void _build_kit();
    void _build_shard();
    void _build_soul();

    plat::Node3D* _visual = nullptr;
    float _anim_t = 0.0f;
    float _throw_k = -1.0f;
    Vec3 _throw_offset{0.0f};
};
