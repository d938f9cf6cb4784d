#pragma once

#include "platform/physics/physics_world.h"
#include "platform/scene/node_3d.h"

namespace plat {

// A 3D node that owns a physics world: the body nodes below it register with it while they are in the
// tree. Keep the space at the world origin, since bodies register with their global transforms.
class PhysicsSpace3D : public Node3D {
public:
    PhysicsSpace3D() = default;
    explicit PhysicsSpace3D(std::string name) : Node3D(std::move(name)) {}

    PhysicsWorld& world() { return _world; }
    const PhysicsWorld& world() const { return _world; }

    // The world of the nearest space at or above `node`; null when there is none.
    static PhysicsWorld* world_of(const Node* node);

private:
    PhysicsWorld _world;
};

} // namespace plat
