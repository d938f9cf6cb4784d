#pragma once

#include "platform/physics/physics_world.h"
#include "platform/scene/node_3d.h"

#include <cstdint>

namespace plat {

// A body that the game moves itself: an upright cylinder standing on the node's position that slides
// along the static bodies in its mask. It is no obstacle to anything. While it is in the tree below a
// PhysicsSpace3D it slides in that space's world; elsewhere it moves freely.
class CharacterBody3D : public Node3D {
public:
    CharacterBody3D() = default;
    explicit CharacterBody3D(std::string name) : Node3D(std::move(name)) {}

    const CylinderShape& shape() const { return _shape; }
    void set_shape(const CylinderShape& shape) { _shape = shape; }

    // The layers that stop this body; a change counts for the very next move.
    uint32_t collision_mask() const { return _mask; }
    void set_collision_mask(uint32_t mask) { _mask = mask; }

    Vec3 velocity() const { return _velocity; }
    void set_velocity(Vec3 velocity) { _velocity = velocity; }

    // Moves the node by velocity × delta, sliding along what stops it (PhysicsWorld::move_and_slide);
    // the velocity becomes what is left of it after sliding.
    SlideResult move_and_slide(double delta);
    const SlideResult& last_slide() const { return _last; }

    PhysicsWorld* world() const { return _world; }

    void on_enter_tree() override;
    void on_exit_tree() override;

private:
    CylinderShape _shape;
    uint32_t _mask = 1;
    Vec3 _velocity{0.0f};
    SlideResult _last;
    PhysicsWorld* _world = nullptr;
    SlideNeighbourhood _around;
};

} // namespace plat
