/*
 * Turns a fallen unit into a short-lived tumbling body. spawn reports the event through
 * net_capture, copies the figure unless headless, hands the body to the match and gives it a
 * random velocity and spin. After that on_tick runs _fly until the second landing, then _rest,
 * which lays the body down, shrinks it and frees it.
 */
#include "units/corpse.h"

#include "art/char_model.h"
#include "core/arena.h"
#include "game/game_services.h"
#include "platform/core/rng.h"
#include "platform/scene/scene_duplicate.h"
#include "units/unit.h"
#include "world/map_data.h"

#include <cmath>

using plat::Vec3;

namespace {

const plat::Color DUST{0.85f, 0.8f, 0.7f, 0.6f};

// Sounds and effects made while it lives stay on this machine: every peer's own body makes them.
class LocalFxScope {
public:
    // The value the setter returns is kept and put back at scope end, so nested scopes unwind
    // correctly; a copy would restore it a second time.
    LocalFxScope() : _was(GameServices::get().net_set_local_fx(true)) {}
    ~LocalFxScope() { GameServices::get().net_set_local_fx(_was); }
    LocalFxScope(const LocalFxScope&) = delete;
    LocalFxScope& operator=(const LocalFxScope&) = delete;

private:
    bool _was;
};

} // namespace

Corpse* Corpse::spawn(Unit* from, Vec3 dir) {
    Arena* m = from ? from->arena : nullptr;
    if (!from || !from->model || !m) return nullptr;
    CharModel* figure = from->model;
    // The flash is cleared before the figure is duplicated, so the body does not start out with
    // it.
    figure->clear_flash();
    GameServices& sv = GameServices::get();
    sv.net_capture(
        plat::Array{plat::Value("corpse"), plat::Value(int64_t(m->unit_index(from))), plat::Value(dir)});

    auto body = std::make_unique<Corpse>();
    // Without a window nobody sees the body: it falls, bounces and goes all the same, but copying the
    // figure (a few tenths of a millisecond) is left out.
    if (!sv.headless()) {
        from->catch_up_figure(); // the body falls in the class and the turn the fighter died in
        std::unique_ptr<plat::Node> copy = plat::duplicate_subtree(*figure);
        auto* copy3d = dynamic_cast<plat::Node3D*>(copy.get());
        if (!copy3d) return nullptr;
        // The copy is shown and centred whatever state the original was in; the place in the world
        // comes from the body node.
        copy3d->set_visible(true);
        copy3d->set_position(Vec3(0.0f));
        if (plat::Node* hat = copy->find_child("Hat")) hat->parent()->remove_child(hat);
        CharModel::start_death(*copy);
        body->add_child(std::move(copy));
    }
    // From here the match owns the body and c merely refers to it.
    Corpse* c = m->add_actor(std::move(body));
    // Sharing ownership keeps the map's ground heights available for as long as the body exists.
    c->_ground = m->map;
    c->set_global_position(from->global_position());

    Vec3 fling = plat::flat(dir);
    // Without a fling the body falls backwards.
    fling = plat::safe_normalized(glm::length(fling) > 0.1f ? fling : -plat::flat(from->facing));
    plat::Rng& rng = plat::Rng::global();
    c->_vel = fling * rng.randf_range(4.0f, 7.5f) + Vec3(0.0f, rng.randf_range(7.0f, 10.0f), 0.0f);
    c->_spin = Vec3(rng.randf_range(-11.0f, 11.0f), rng.randf_range(-6.0f, 6.0f), rng.randf_range(-11.0f, 11.0f));
    return c;
}

void Corpse::on_tick(double delta) {
    LocalFxScope local;
    const float dt = float(delta);
    // _rest_t doubles as the state: negative in flight, seconds spent at rest from 0 on.
    if (_rest_t < 0.0f)
        _fly(dt);
    else
        _rest(dt);
}

void Corpse::_fly(float dt) {
    _vel.y -= GRAVITY * dt;
    Vec3 p = position() + _vel * dt;
    set_rotation(rotation() + _spin * dt);
    float ground = _ground ? _ground->ground_y(p) : 0.0f;
    // Only a falling body can land. Without the velocity test, a body leaving the ground at spawn
    // or after the bounce could count a landing while rising.
    if (p.y <= ground && _vel.y < 0.0f) {
        p.y = ground;
        _bounces += 1;
        GameServices& sv = GameServices::get();
        sv.fx_puff(p, DUST);
        if (_bounces == 1) {
            sv.fx_splat(p, plat::Rng::global().randf_range(0.9f, 1.3f));
            sv.play_at("hit", p, -10.0f, 0.2f);
            // Hitting the ground at -10 sends the body up again at 3.5 with 45% of its flat speed;
            // the next landing ends the flight.
            _vel = Vec3(_vel.x * 0.45f, -_vel.y * 0.35f, _vel.z * 0.45f);
            _spin *= 0.35f;
        } else {
            _rest_t = 0.0f;
        }
    }
    set_position(p);
}

void Corpse::_rest(float dt) {
    _rest_t += dt;
    Vec3 r = rotation();
    // The exponential makes the turn independent of tick length: 1/60 s closes 1 - e^-0.2, about
    // 18%, of the remaining angle.
    float k_turn = 1.0f - std::exp(-12.0f * dt);
    r.x = plat::lerp_angle(r.x, -plat::PI / 2.0f, k_turn);
    r.z = plat::lerp_angle(r.z, 0.0f, k_turn);
    set_rotation(r);
    if (_rest_t < LINGER) return;
    float k = plat::clamp((_rest_t - LINGER) / SHRINK_TIME, 0.0f, 1.0f);
    // Halfway through the shrink, at 1.525 s, the scale is 0.5. The floor of 0.001 avoids a zero
    // scale, whose transform cannot be inverted.
    set_scale(Vec3(std::max(1.0f - k, 0.001f)));
    if (k >= 1.0f) {
        GameServices::get().fx_puff(position() + Vec3(0.0f, 0.3f, 0.0f));
        queue_free();
    }
}
