/*
 * Takes a modifier's skeleton from its direct parent alone, without searching further up.
 */
#include "platform/scene/skeleton_modifier_3d.h"

#include "platform/scene/skeleton_3d.h"

namespace plat {

Skeleton3D* SkeletonModifier3D::skeleton() const {
    return dynamic_cast<Skeleton3D*>(parent());
}

} // namespace plat
