#pragma once

#include "platform/scene/node_3d.h"

namespace plat {

// Sunlight shining along the node's −Z, set by its rotation. With shadows on, the renderer draws one
// orthographic shadow map covering `shadow_max_distance` metres in front of the camera.
class DirectionalLight3D : public Node3D {
public:
    DirectionalLight3D() = default;
    explicit DirectionalLight3D(std::string name) : Node3D(std::move(name)) {}
    DrawRole draw_role() const override { return DrawRole::LIGHT; }

    // The unit direction the light travels in, in global space.
    Vec3 direction() const { return safe_normalized(-global_transform().basis.z()); }

    Color color() const { return _color; }
    void set_color(Color color) { _color = color; }
    float energy() const { return _energy; }
    void set_energy(float energy) { _energy = energy; }
    bool shadow_enabled() const { return _shadow; }
    void set_shadow_enabled(bool on) { _shadow = on; }
    float shadow_max_distance() const { return _shadow_max_distance; }
    void set_shadow_max_distance(float metres) { _shadow_max_distance = metres; }
    // Depth offset against shadow acne, in metres.
    float shadow_bias() const { return _shadow_bias; }
    void set_shadow_bias(float bias) { _shadow_bias = bias; }

private:
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    float _energy = 1.0f;
    bool _shadow = false;
    float _shadow_max_distance = 100.0f;
    float _shadow_bias = 0.1f;
};

} // namespace plat
