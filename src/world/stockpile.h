#pragma once

#include "platform/math/math.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"

#include <array>

// Where gathered wood and ore are delivered: a base with up to SHOWN logs and SHOWN ore lumps that show
// the team's stock.
class Stockpile : public plat::Node3D {
public:
    static constexpr int SHOWN = 10;

    Stockpile() : plat::Node3D("Stockpile") {}

    int team = 0;

    void setup(int team_id, plat::Vec3 position);
    // Shows the first min(wood, SHOWN) logs and min(ore, SHOWN) lumps.
    void refresh(int wood, int ore);

    int logs_shown() const;
    int ore_shown() const;

private:
    std::array<plat::MeshInstance3D*, SHOWN> _logs{};
    std::array<plat::MeshInstance3D*, SHOWN> _ore{};
};
