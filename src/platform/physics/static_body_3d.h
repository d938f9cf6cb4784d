#pragma once

#include "platform/physics/physics_world.h"
#include "platform/scene/node_3d.h"

#include <cstdint>
#include <vector>

namespace plat {

// A body that never moves by itself, made of boxes in its own frame, on a collision layer. While it is in
// the tree below a PhysicsSpace3D it stands in that space's world at its global position and yaw (its
// scale and any tilt are not used); leaving the tree takes it out. Movers whose mask shares a bit with
// its layer are stopped by it; a layer change counts at once.
class StaticBody3D : public Node3D {
public:
    StaticBody3D() = default;
    explicit StaticBody3D(std::string name) : Node3D(std::move(name)) {}

    // A box of full size `size` centred at `center` in the body's frame; returns its index, or -1 for a
    // size or centre that is negative or not finite.
    int add_box(Vec3 center, Vec3 size);

    struct Box {
        Vec3 center;
        Vec3 size;
    };
    const std::vector<Box>& boxes() const { return _boxes; }

    uint32_t collision_layer() const { return _layer; }
    void set_collision_layer(uint32_t layer);

    // Moves the body in its world to where the node now stands; needed only after moving a body that is
    // already in the tree.
    void sync_transform();

    // The body in the world while registered, else an invalid id.
    BodyId body_id() const { return _body; }
    PhysicsWorld* world() const { return _world; }

    void on_enter_tree() override;
    void on_exit_tree() override;

private:
    float _global_yaw() const;

    std::vector<Box> _boxes;
    uint32_t _layer = 1;
    PhysicsWorld* _world = nullptr;
    BodyId _body;
};

} // namespace plat
