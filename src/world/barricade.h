#pragma once

#include "platform/math/math.h"
#include "platform/physics/static_body_3d.h"
#include "platform/scene/standard_material.h"

#include <algorithm>
#include <array>
#include <memory>

class Arena;
class Unit;

// A tinker's wooden barricade: it stands on its team's gate layer, so it stops the fighters of other
// teams and lets its own through, until it is smashed or rots away after 50 s. Hits and the rot run on the
// host or offline; a LAN client mirrors it from the snapshot.
class Barricade : public plat::StaticBody3D {
public:
    using Vec3 = plat::Vec3;

    static constexpr float MAX_HP = 110.0f;
    static constexpr float LIFE = 50.0f;
    static constexpr Vec3 BOX_SIZE{2.5f, 2.0f, 0.8f};
    static constexpr float WOBBLE_TIME = 0.25f;

    Barricade() : plat::StaticBody3D("Barricade") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    int net_id = 0;
    int team = 0;
    float life = LIFE;
    float hp = MAX_HP;

    void setup(int team_id, Vec3 pos, float yaw);
    float hp_ratio() const { return std::clamp(hp / MAX_HP, 0.0f, 1.0f); }
    // A blow of another team's fighter is taken and used up (true); its own team's passes (false).
    bool on_struck(Unit* u, float damage);
    void take_hit(float amount, Unit* source = nullptr);
    // Ends it at once: it stops blocking, puffs splinters and frees itself. A second call does nothing.
    void remove();
    bool removed() const { return is_queued_for_deletion(); }

    plat::Node3D* planks() const { return _planks; }
    plat::Color plank_color(int i) const { return _plank_mats[size_t(i)]->albedo; }

    void on_tick(double delta) override;

private:
    void _build();

    plat::Node3D* _planks = nullptr;
    std::array<std::shared_ptr<plat::StandardMaterial>, 3> _plank_mats;
    float _wobble = 0.0f;
};
