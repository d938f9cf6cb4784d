#pragma once

#include <memory>

#include "platform/scene/node_3d.h"

// The scythe every fighter holds in its right hand in soul harvest: a wooden shaft, a collar and a curved
// steel blade whose lower edge glows in the team's light colour.
struct Scythe {
    static constexpr int BLADE_STEPS = 7;

    // A new node with the grip (the hand) at its origin and the blade reaching forward (+z) from the top
    // of the shaft.
    static std::unique_ptr<plat::Node3D> build(int team);
};
