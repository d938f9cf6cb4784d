#pragma once

#include "platform/math/math.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"

#include <array>
#include <memory>

// Where a thief delivers a stolen egg (and, in soul harvest, souls): a stone pillar with a team-coloured
// top, four glowing stones circling above it and a ground ring marking the capture radius. A capture
// flares it for a second.
class Altar : public plat::Node3D {
public:
    static constexpr float RADIUS = 2.4f; // metres, flat; an egg carrier strictly inside captures

    Altar() : plat::Node3D("Altar") {}

    int team = 0;

    void setup(int team_id, plat::Vec3 position);
    // A capture where the rules run: the flare plus its ring and confetti effects.
    void flare();
    // The flare alone (a LAN client on the host's flare event).
    void flare_visual() { _flare = 1.0f; }

    float flare_amount() const { return _flare; }
    float ring_opacity() const;
    plat::Vec3 stone_position(int i) const;

    void on_frame(double delta) override;

private:
    float _t = 0.0f;
    float _flare = 0.0f;
    std::shared_ptr<plat::StandardMaterial> _ring_mat;
    std::array<plat::MeshInstance3D*, 4> _stones{};
};
