/*
 * Keeps a node's boxes and layer and mirrors them into a physics world while the node is in the
 * tree. The node's own list is the lasting copy: changes reach the world only while _world is set,
 * and entering the tree replays the whole list.
 */
#include "platform/physics/static_body_3d.h"

#include "platform/physics/physics_space_3d.h"

#include <cmath>

namespace plat {

int StaticBody3D::add_box(Vec3 center, Vec3 size) {
    bool ok = is_finite(center) && is_finite(size) && size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f;
    if (!ok) return -1;
    _boxes.push_back(Box{center, size});
    if (_world) _world->add_box(_body, center, size);
    return static_cast<int>(_boxes.size()) - 1;
}

void StaticBody3D::set_collision_layer(uint32_t layer) {
    _layer = layer;
    if (_world) _world->set_layer(_body, layer);
}

float StaticBody3D::_global_yaw() const {
    // The body's +Z axis seen from above; a yaw of 0 faces +Z.
    Vec3 z = global_transform().basis.xform(Vec3(0.0f, 0.0f, 1.0f));
    // With x first, a +Z axis turned onto +X gives atan2(1, 0), a quarter turn, which matches
    // PhysicsWorld's positive yaw.
    return std::atan2(z.x, z.z);
}

void StaticBody3D::sync_transform() {
    if (_world) _world->set_transform(_body, global_position(), _global_yaw());
}

void StaticBody3D::on_enter_tree() {
    _world = PhysicsSpace3D::world_of(parent());
    if (!_world) return;
    _body = _world->add_static_body(global_position(), _global_yaw(), _layer);
    for (const Box& b : _boxes) _world->add_box(_body, b.center, b.size);
}

void StaticBody3D::on_exit_tree() {
    if (_world) _world->remove_body(_body);
    _world = nullptr;
    _body = BodyId{};
}

} // namespace plat
