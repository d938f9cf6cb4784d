/*
 * Climbs the parent chain from a node, itself included, and stops at the first physics space.
 */
#include "platform/physics/physics_space_3d.h"

namespace plat {

PhysicsWorld* PhysicsSpace3D::world_of(const Node* node) {
    for (const Node* n = node; n; n = n->parent()) {
        if (auto* space = dynamic_cast<const PhysicsSpace3D*>(n))
            return &const_cast<PhysicsSpace3D*>(space)->_world;
    }
    return nullptr;
}

} // namespace plat
