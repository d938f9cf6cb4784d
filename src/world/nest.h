#pragma once

#include "platform/math/math.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"

#include <memory>
#include <vector>

// Where a team's egg rests: a stone disc with a straw ring and twigs, and a slowly turning glowing ring
// in the team's light colour. It holds no game state; the egg takes its home point from it.
class Nest : public plat::Node3D {
public:
    static constexpr uint64_t TWIG_SEED = 33; // plus the team: the same twigs on every peer
    static constexpr int TWIGS = 9;

    Nest() : plat::Node3D("Nest") {}

    int team = 0;

    void setup(int team_id, plat::Vec3 position);
    // The egg's home point: the nest's position 0.5 m up.
    plat::Vec3 egg_position() const;

    float ring_opacity() const;
    const std::vector<plat::Node3D*>& twigs() const { return _twigs; }

    void on_frame(double delta) override;

private:
    float _t = 0.0f;
    plat::MeshInstance3D* _ring = nullptr;
    std::shared_ptr<plat::StandardMaterial> _ring_mat;
    std::vector<plat::Node3D*> _twigs;
};
