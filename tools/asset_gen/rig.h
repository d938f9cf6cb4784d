#pragma once

#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/skeleton_3d.h"

namespace gen {

// The one rig every figure and animation file shares, in the skeleton's own units (a figure stands about
// 3.1 units tall; the game scales it to its height). Y is up, the figure faces +Z and its left is +X.
// Arm bones have +Y along the arm; torso and leg bones keep the skeleton's axes.
struct RigBone {
    std::string name;
    std::string parent; // empty for the root
    plat::Vec3 at;      // origin in the skeleton's space at rest
    plat::Vec3 y_axis;  // the bone's +Y at rest
};

const std::vector<RigBone>& rig_bones();
// Adds the rig's bones, rests and poses to an empty skeleton.
void add_rig(plat::Skeleton3D& skeleton);
// The bone's rest in the skeleton's space.
plat::Transform3D rig_global_rest(const std::string& bone);

} // namespace gen
