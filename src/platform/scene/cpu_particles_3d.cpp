/*
 * Simulates particles on the CPU and shows the living ones as mesh instances. Each advance() first
 * moves and ages the living particles, then spawns those whose emission time falls within the
 * step, and last rewrites the instances. A particle's index fixes its moment in the emission
 * cycle, so its slot is used again when that moment returns.
 */
#include "platform/scene/cpu_particles_3d.h"

#include <algorithm>
#include <cmath>

namespace plat {

CpuParticles3D::CpuParticles3D() : CpuParticles3D(std::string()) {}

CpuParticles3D::CpuParticles3D(std::string name) : MultiMeshInstance3D(std::move(name)) {
    set_cast_shadow(false);
    _rng.set_seed(Rng::global().randi());
    _particles.resize(static_cast<size_t>(_amount));
    set_instance_count(_amount);
    set_visible_instance_count(0);
}

void CpuParticles3D::set_amount(int amount) {
    _amount = std::max(1, amount);
    // Emission times derive from the amount, so a change drops the living particles and starts the
    // cycle over.
    _particles.assign(static_cast<size_t>(_amount), Particle{});
    _time = 0.0;
    _live = 0;
    set_instance_count(_amount);
    set_visible_instance_count(0);
}

void CpuParticles3D::set_lifetime(float seconds) {
    // Other methods divide by the lifetime and take remainders with it, so it must stay above 0.
    _lifetime = std::max(seconds, 0.001f);
}

void CpuParticles3D::set_emitting(bool on) {
    // Switching on while already on leaves the cycle running; unlike restart(), this never removes
    // living particles.
    if (on && !_emitting) _time = 0.0;
    _emitting = on;
}

void CpuParticles3D::restart() {
    for (Particle& p : _particles) p.alive = false;
    _live = 0;
    _time = 0.0;
    _emitting = true;
    set_visible_instance_count(0);
}

void CpuParticles3D::set_direction(Vec3 direction) {
    Vec3 d = safe_normalized(direction);
    // A direction that normalizes to zero falls back to straight up, since _spawn builds its cone
    // around this axis.
    _direction = d == Vec3(0.0f) ? Vec3(0.0f, 1.0f, 0.0f) : d;
}

void CpuParticles3D::set_initial_velocity(float min, float max) {
    _velocity_min = min;
    _velocity_max = max;
}

void CpuParticles3D::set_damping(float min, float max) {
    _damping_min = min;
    _damping_max = max;
}

void CpuParticles3D::set_scale_range(float min, float max) {
    _scale_min = min;
    _scale_max = max;
}

void CpuParticles3D::copy_state_from(const CpuParticles3D& o) {
    _amount = o._amount;
    _lifetime = o._lifetime;
    _one_shot = o._one_shot;
    _explosiveness = o._explosiveness;
    _emitting = o._emitting;
    _shape = o._shape;
    _sphere_radius = o._sphere_radius;
    _box_extents = o._box_extents;
    _direction = o._direction;
    _spread = o._spread;
    _velocity_min = o._velocity_min;
    _velocity_max = o._velocity_max;
    _damping_min = o._damping_min;
    _damping_max = o._damping_max;
    _gravity = o._gravity;
    _scale_min = o._scale_min;
    _scale_max = o._scale_max;
    _scale_curve = o._scale_curve;
    _color = o._color;
    _color_ramp = o._color_ramp;
    _local = o._local;
    // With the generator's state copied as well, this emitter continues with the same random
    // sequence as the source.
    _rng = o._rng;
    _particles = o._particles;
    _time = o._time;
    _live = o._live;
}

void CpuParticles3D::_spawn(Particle& p) {
    // A direction within the cone around `direction`, even over the cone's cap.
    float cos_spread = std::cos(_spread);
    // An even draw of the cosine covers the cap evenly, where an even draw of the angle would
    // crowd the middle. A spread of 60 degrees gives cosines from 0.5 to 1.
    float cos_t = 1.0f - _rng.randf() * (1.0f - cos_spread);
    float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
    float phi = _rng.randf() * TAU;
    Vec3 d = _direction;
    // The cross product with Y vanishes when the direction is nearly vertical, so X serves as the
    // helper axis there.
    Vec3 side = std::abs(d.y) < 0.99f ? safe_normalized(glm::cross(d, Vec3(0, 1, 0)))
                                      : safe_normalized(glm::cross(d, Vec3(1, 0, 0)));
    Vec3 up = glm::cross(side, d);
    Vec3 dir = d * cos_t + (side * std::cos(phi) + up * std::sin(phi)) * sin_t;
    float speed = _rng.randf_range(_velocity_min, _velocity_max);
    p.damping = _rng.randf_range(_damping_min, _damping_max);
    p.scale = _rng.randf_range(_scale_min, _scale_max);

    Vec3 at(0.0f);
    if (_shape == Shape::SPHERE) {
        float z = _rng.randf_range(-1.0f, 1.0f);
        float a = _rng.randf() * TAU;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        // The cube root fills the volume evenly instead of crowding the centre: a draw of 0.125
        // gives half the radius.
        at = Vec3(r * std::cos(a), z, r * std::sin(a)) * (_sphere_radius * std::cbrt(_rng.randf()));
    } else if (_shape == Shape::BOX) {
        at = Vec3(_rng.randf_range(-1.0f, 1.0f), _rng.randf_range(-1.0f, 1.0f),
                  _rng.randf_range(-1.0f, 1.0f)) *
             _box_extents;
    }
    Vec3 velocity = dir * speed;
    // World-space particles take the node's transform once, at birth, so later movement of the
    // node leaves them behind.
    if (!_local) {
        const Transform3D& g = global_transform();
        at = g.xform(at);
        velocity = g.basis.xform(velocity);
    }
    p.position = at;
    p.velocity = velocity;
    p.age = 0.0f;
    p.alive = true;
}

void CpuParticles3D::_step(Particle& p, float dt) const {
    // The mean of the velocities at both ends of the step: exact under constant gravity.
    Vec3 v0 = p.velocity;
    p.velocity += _gravity * dt;
    if (p.damping > 0.0f) {
        float speed = glm::length(p.velocity);
        // Damping takes off speed at a constant rate and stops at 0 rather than reversing: speed 3
        // with damping 2 over 0.5 seconds becomes 2.
        if (speed > 0.0f) p.velocity *= std::max(0.0f, speed - p.damping * dt) / speed;
    }
    p.position += (v0 + p.velocity) * (0.5f * dt);
    p.age += dt;
}

void CpuParticles3D::advance(double delta) {
    if (delta < 0.0 || !std::isfinite(delta)) delta = 0.0;
    float dt = static_cast<float>(delta);
    for (Particle& p : _particles) {
        if (!p.alive) continue;
        _step(p, dt);
        if (p.age >= _lifetime) p.alive = false;
    }
    if (_emitting) {
        // Emission times falling into [from, to) of this cycle, and of the next one for repeating cycles.
        double from = _time;
        // Capped at one lifetime, so a long step spawns each slot at most once.
        double to = _time + std::min(delta, static_cast<double>(_lifetime));
        // Explosiveness 0 spreads the births over the whole lifetime, and 1 puts them all at the
        // start. With lifetime 2, explosiveness 0.5 and 8 particles, they are 0.125 seconds apart.
        double span = _lifetime * (1.0 - _explosiveness);
        for (int i = 0; i < _amount; ++i) {
            double at = span * i / _amount;
            bool hit = at >= from && at < to;
            // The step may run past the cycle's end: with lifetime 1 and a step from 0.9 to 1.1, a
            // slot due at 0.05 is tried again at 1.05 and hits.
            if (!hit && !_one_shot && to > _lifetime) {
                at += _lifetime;
                hit = at >= from && at < to;
            }
            if (!hit) continue;
            Particle& p = _particles[static_cast<size_t>(i)];
            _spawn(p);
            // Moves the newborn by the time since its emission, so births within one step do not
            // clump together.
            _step(p, static_cast<float>(to - at));
        }
        _time = to;
        // A one-shot emitter only stops emitting here, and its living particles play on. A
        // repeating one carries the excess over: 1.1 with lifetime 1 continues at 0.1.
        if (_time >= _lifetime) {
            if (_one_shot)
                _emitting = false;
            else
                _time = std::fmod(_time, static_cast<double>(_lifetime));
        }
    }
    _refresh_instances();
}

void CpuParticles3D::_refresh_instances() {
    Transform3D to_node;
    // Instance transforms are relative to the node, so world-space particles are brought back
    // through its inverse.
    if (!_local) to_node = global_transform().affine_inverse();
    int n = 0;
    for (const Particle& p : _particles) {
        if (!p.alive) continue;
        float life = p.age / _lifetime;
        float s = p.scale * _scale_curve.sample(life);
        Transform3D t(Basis::from_scale(Vec3(s)), p.position);
        set_instance_transform(n, _local ? t : to_node * t);
        Color ramp = _color_ramp.sample(life);
        set_instance_color(n,
                           Color{_color.r * ramp.r, _color.g * ramp.g, _color.b * ramp.b, _color.a * ramp.a});
        // Counts only living particles, which packs them at the front without gaps: living slots
        // 0, 2 and 5 become instances 0, 1 and 2, and the visible count hides the rest.
        ++n;
    }
    _live = n;
    set_visible_instance_count(n);
}

} // namespace plat
