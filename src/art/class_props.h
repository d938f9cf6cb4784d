#pragma once

#include <memory>

#include "core/defs.h"
#include "platform/scene/node_3d.h"

// A class's hat and weapon drawn from primitives in a team's colours: the scout's figure wears the hat,
// and kits on the ground and the weapon racks show both.
struct ClassProps {
    // The hat's parts directly under `parent`, about its origin (about 0.7 to 1.0 across, front +z);
    // nothing for SQUIRE.
    static void build_hat(plat::Node3D* parent, Defs::Cls cls, bool upgraded, int team);
    // A new holder with the weapon built upright along +y from its grip at the origin, tilted forward
    // about x by the class's angle; null for SQUIRE.
    static std::unique_ptr<plat::Node3D> build_weapon(Defs::Cls cls, bool upgraded, int team);
};
