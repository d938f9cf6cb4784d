/*
 * Turns a camera's transform, field of view and screen size into matrices, and converts between
 * world points and screen points. Views, projected points and ray directions share one scale-free
 * eye transform, so they agree with each other. Making a camera current clears the flag on the
 * others in its world and takes the next number from a counter shared by all cameras.
 */
#include "platform/scene/camera_3d.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/viewport_3d.h"

namespace plat {

namespace {

uint64_t g_current_order = 0;

void clear_other_cameras(Node& node, const Camera3D* keep) {
    for (int i = 0; i < node.child_count(); ++i) {
        Node* child = node.get_child(i);
        // A nested viewport is a world of its own, so cameras below it keep their flag.
        if (dynamic_cast<Viewport3D*>(child) != nullptr) continue;
        if (auto* cam = dynamic_cast<Camera3D*>(child); cam != nullptr && cam != keep) cam->clear_current();
        clear_other_cameras(*child, keep);
    }
}

} // namespace

Vec2 Camera3D::ui_size_for(Vec2 pixel_size) {
    return expand_to_aspect(Vec2(BASE_WIDTH, BASE_HEIGHT), pixel_size);
}

void Camera3D::make_current() {
    Node* root = this;
    while (root->parent() != nullptr && dynamic_cast<Viewport3D*>(root) == nullptr) root = root->parent();
    clear_other_cameras(*root, this);
    _current = true;
    _current_order = ++g_current_order;
}

Transform3D Camera3D::_eye() const {
    const Transform3D& g = global_transform();
    return Transform3D(g.basis.orthonormalized(), g.origin);
}

glm::mat4 Camera3D::projection_matrix() const {
    float aspect = _screen_size.y > 0.0f ? _screen_size.x / _screen_size.y : 1.0f;
    return glm::perspective(deg_to_rad(_fov), aspect, _near, _far);
}

glm::mat4 Camera3D::view_matrix() const {
    return _eye().affine_inverse().to_mat4();
}

Vec2 Camera3D::unproject_position(Vec3 world_point) const {
    Vec3 v = _eye().affine_inverse().xform(world_point);
    // The cotangent of half the field of view: 90 degrees gives 1, and a narrower angle gives
    // more, which magnifies.
    float f = 1.0f / std::tan(deg_to_rad(_fov) * 0.5f);
    float aspect = _screen_size.y > 0.0f ? _screen_size.x / _screen_size.y : 1.0f;
    // The distance in front of the camera; negative behind it. Never exactly 0, so no division blows up.
    float w = -v.z;
    if (std::fabs(w) < 1e-6f) w = 1e-6f;
    float ndc_x = f / aspect * v.x / w;
    float ndc_y = f * v.y / w;
    // Maps -1 to 1 onto the screen and flips y, which points up before and down after: (0, 0) on a
    // 1280 x 720 screen becomes (640, 360).
    return Vec2((ndc_x + 1.0f) * 0.5f * _screen_size.x, (1.0f - ndc_y) * 0.5f * _screen_size.y);
}

bool Camera3D::is_position_behind(Vec3 world_point) const {
    Transform3D eye = _eye();
    Vec3 forward = -eye.basis.z();
    return glm::dot(forward, world_point - eye.origin) < _near;
}

Vec3 Camera3D::project_ray_origin(Vec2 screen_point) const {
    (void)screen_point;
    return global_transform().origin;
}

Vec3 Camera3D::project_ray_normal(Vec2 screen_point) const {
    float f = 1.0f / std::tan(deg_to_rad(_fov) * 0.5f);
    float aspect = _screen_size.y > 0.0f ? _screen_size.x / _screen_size.y : 1.0f;
    float ndc_x = _screen_size.x > 0.0f ? screen_point.x / _screen_size.x * 2.0f - 1.0f : 0.0f;
    float ndc_y = _screen_size.y > 0.0f ? 1.0f - screen_point.y / _screen_size.y * 2.0f : 0.0f;
    // Undoes the projection at distance 1: with 90 degrees and a 16:9 screen, the right edge gives
    // x of about 1.78.
    Vec3 dir(ndc_x * aspect / f, ndc_y / f, -1.0f);
    return safe_normalized(_eye().basis.xform(dir));
}

} // namespace plat
