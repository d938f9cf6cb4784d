#pragma once

#include <memory>

#include "core/defs.h"
#include "platform/scene/node_3d.h"

// The two temporary looks a fighter's figure takes: the chicken while polymorphed, and the log, ore lump
// or shard carried above the head. Sizes in metres.
struct FigureProps {
    // The chicken with a collar in the team's colour; its head holder is its first child.
    static std::unique_ptr<plat::Node3D> chicken(int team);
    // The carried item's holder (its parts about the origin), or null for NONE and EGG.
    static std::unique_ptr<plat::Node3D> carried(Defs::Carry kind);
};
