#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/rng.h"
#include "platform/scene/curve.h"
#include "platform/scene/gradient.h"
#include "platform/scene/multi_mesh_instance_3d.h"

namespace plat {

// Particles simulated on the CPU and drawn as the instances of this multi-mesh: one instance of the
// mesh per live particle, coloured by the instance colour (the material multiplies it in with
// `vertex_color`), casting no shadow by default. The frame update advances them, so they stand still
// while their node is paused.
//
// One cycle lasts `lifetime`; particle i of `amount` is emitted at i / amount · lifetime ·
// (1 − explosiveness) into the cycle, so an explosiveness near 1 emits them nearly all at once. A
// continuous emitter repeats the cycle; a one-shot emitter stops emitting after one. Each particle starts
// at a point of the emission shape, moving along `direction` within `spread` (radians; π is every
// direction) at a speed drawn from the speed range; gravity accelerates it and its damping (drawn from
// the damping range) takes that much speed off per second. Its size is drawn from the scale range and
// multiplied by the scale curve over its life; its colour is `color` times the colour ramp over its life.
// Random draws come from the emitter's own generator: set a seed for the same particles every run.
class CpuParticles3D : public MultiMeshInstance3D {
public:
    enum class Shape { POINT, SPHERE, BOX };

    CpuParticles3D();
    explicit CpuParticles3D(std::string name);

    int amount() const { return _amount; }
    // At least 1; changing it clears the live particles and starts the cycle again.
    void set_amount(int amount);
    float lifetime() const { return _lifetime; }
    // Values below 0.001 s read as 0.001 s.
    void set_lifetime(float seconds);
    bool one_shot() const { return _one_shot; }
    void set_one_shot(bool on) { _one_shot = on; }
    float explosiveness() const { return _explosiveness; }
    void set_explosiveness(float e) { _explosiveness = clamp(e, 0.0f, 1.0f); }
    bool is_emitting() const { return _emitting; }
    // Switching on starts a new cycle; switching off stops new particles while the live ones run out.
    void set_emitting(bool on);
    // Clears the live particles and starts emitting from the beginning of a cycle.
    void restart();

    Shape emission_shape() const { return _shape; }
    void set_emission_shape(Shape shape) { _shape = shape; }
    float emission_sphere_radius() const { return _sphere_radius; }
    void set_emission_sphere_radius(float radius) { _sphere_radius = radius; }
    // Half the box's size on each axis.
    Vec3 emission_box_extents() const { return _box_extents; }
    void set_emission_box_extents(Vec3 extents) { _box_extents = extents; }

    Vec3 direction() const { return _direction; }
    // A zero vector reads as straight up.
    void set_direction(Vec3 direction);
    float spread() const { return _spread; }
    void set_spread(float radians) { _spread = clamp(radians, 0.0f, PI); }
    void set_initial_velocity(float min, float max);
    float initial_velocity_min() const { return _velocity_min; }
    float initial_velocity_max() const { return _velocity_max; }
    void set_damping(float min, float max);
    float damping_min() const { return _damping_min; }
    float damping_max() const { return _damping_max; }
    Vec3 gravity() const { return _gravity; }
    void set_gravity(Vec3 gravity) { _gravity = gravity; }
    void set_scale_range(float min, float max);
    float scale_min() const { return _scale_min; }
    float scale_max() const { return _scale_max; }
    const Curve& scale_curve() const { return _scale_curve; }
    void set_scale_curve(Curve curve) { _scale_curve = std::move(curve); }
    Color color() const { return _color; }
    void set_color(Color color) { _color = color; }
    const Gradient& color_ramp() const { return _color_ramp; }
    void set_color_ramp(Gradient ramp) { _color_ramp = std::move(ramp); }
    // Local: particles live in the node's space and move with it. World (the default): they stay where
    // they were emitted.
    bool local_coords() const { return _local; }
    void set_local_coords(bool local) { _local = local; }

    void set_seed(uint64_t seed) { _rng.set_seed(seed); }
    int live_count() const { return _live; }

    // Moves the simulation on by delta seconds and refreshes the instances.
    void advance(double delta);
    void on_frame(double delta) override { advance(delta); }

    // Takes over another emitter's settings, particles and generator state (not its node or multi-mesh
    // state: mesh, material and the instances drawn now).
    void copy_state_from(const CpuParticles3D& other);

private:
    struct Particle {
        Vec3 position{0.0f};
        Vec3 velocity{0.0f};
        float age = 0.0f;
        float damping = 0.0f;
        float scale = 1.0f;
        bool alive = false;
    };

    void _spawn(Particle& p);
    void _step(Particle& p, float dt) const;
    void _refresh_instances();

    int _amount = 8;
    float _lifetime = 1.0f;
    bool _one_shot = false;
    float _explosiveness = 0.0f;
    bool _emitting = true;
    Shape _shape = Shape::POINT;
    float _sphere_radius = 1.0f;
    Vec3 _box_extents{1.0f};
    Vec3 _direction{0.0f, 1.0f, 0.0f};
    float _spread = deg_to_rad(45.0f);
    float _velocity_min = 1.0f, _velocity_max = 1.0f;
    float _damping_min = 0.0f, _damping_max = 0.0f;
    Vec3 _gravity{0.0f, -9.8f, 0.0f};
    float _scale_min = 1.0f, _scale_max = 1.0f;
    Curve _scale_curve;
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    Gradient _color_ramp;
    bool _local = false;

    Rng _rng;
    std::vector<Particle> _particles;
    double _time = 0.0; // into the current cycle
    int _live = 0;
};

} // namespace plat
