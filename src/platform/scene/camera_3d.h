#pragma once

#include <cstdint>

#include "platform/scene/node_3d.h"

namespace plat {

// A perspective camera looking along its −Z, with a vertical field of view. Screen points are in UI
// space: the viewport's base size 1280 x 720 expanded to its aspect (see ui_size_for), y downward. The
// renderer sets `screen_size` to the UI size of the viewport it draws into; it is 1280 x 720 until then.
class Camera3D : public Node3D {
public:
    static constexpr float BASE_WIDTH = 1280.0f;
    static constexpr float BASE_HEIGHT = 720.0f;

    Camera3D() = default;
    explicit Camera3D(std::string name) : Node3D(std::move(name)) {}
    DrawRole draw_role() const override { return DrawRole::CAMERA; }

    // The base size expanded to the aspect of a viewport of that many pixels: one side stays at the base
    // size and the other grows. A degenerate size gives the base size.
    static Vec2 ui_size_for(Vec2 pixel_size);

    // Vertical field of view in degrees.
    float fov() const { return _fov; }
    void set_fov(float degrees) { _fov = degrees; }
    float near() const { return _near; }
    void set_near(float near) { _near = near; }
    float far() const { return _far; }
    void set_far(float far) { _far = far; }

    Vec2 screen_size() const { return _screen_size; }
    void set_screen_size(Vec2 size) { _screen_size = size; }

    // Makes this the camera its world is seen through (its world: the nearest viewport above it, else the
    // whole tree it is in); every other camera of that world stops being current. A world with no current
    // camera is seen through its first camera.
    void make_current();
    void clear_current() { _current = false; }
    bool is_current() const { return _current; }
    // Grows with every make_current, so the latest of several current cameras wins.
    uint64_t current_order() const { return _current_order; }

    // OpenGL clip space (depth −1 to 1), for the aspect of `screen_size`.
    glm::mat4 projection_matrix() const;
    // World to camera space: the inverse of the global transform without scale.
    glm::mat4 view_matrix() const;

    // The screen point where a world point shows. A point behind the camera gets the mirrored point of
    // its projection (check is_position_behind); one in the camera's own plane is pushed just in front.
    Vec2 unproject_position(Vec3 world_point) const;
    // True when the point is not in front of the near plane.
    bool is_position_behind(Vec3 world_point) const;
    // The ray through a screen point: it starts at the camera and has unit length.
    Vec3 project_ray_origin(Vec2 screen_point) const;
    Vec3 project_ray_normal(Vec2 screen_point) const;

private:
    Transform3D _eye() const;

    float _fov = 75.0f;
    float _near = 0.05f;
    float _far = 4000.0f;
    Vec2 _screen_size{BASE_WIDTH, BASE_HEIGHT};
    bool _current = false;
    uint64_t _current_order = 0;
};

} // namespace plat
