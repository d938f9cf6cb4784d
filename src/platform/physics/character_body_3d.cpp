/*
 * Moves the node by handing its global position and velocity to the world found on entering the
 * tree, then stores what the slide leaves of both.
 */
#include "platform/physics/character_body_3d.h"

#include "platform/physics/physics_space_3d.h"

namespace plat {

SlideResult CharacterBody3D::move_and_slide(double delta) {
    Vec3 from = global_position();
    float dt = static_cast<float>(delta);
    if (_world) {
        // _around carries nearby boxes from move to move, sparing most broadphase queries.
        _last = _world->move_and_slide(from, _shape, _mask, _velocity, dt, &_around);
    } else {
        // No world: nothing stops the body (an empty world answers just that).
        _last = PhysicsWorld().move_and_slide(from, _shape, 0, _velocity, dt);
    }
    set_global_position(_last.position);
    _velocity = _last.velocity;
    return _last;
}

void CharacterBody3D::on_enter_tree() {
    _world = PhysicsSpace3D::world_of(parent());
}

void CharacterBody3D::on_exit_tree() {
    _world = nullptr;
}

} // namespace plat
