/*
 * Builds a team's altar from simple meshes and animates it from one clock, _t, and one fading
 * value, _flare. setup makes the parts and keeps hold of the ring material and the four stones;
 * on_frame then moves the stones and rewrites the ring's opacity. flare raises _flare to 1 and
 * starts the effects, and on_frame turns that value into motion and light.
 */
#include "world/altar.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/defs.h"
#include "game/game_services.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

void Altar::setup(int team_id, Vec3 position) {
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    set_position(position);
    const std::shared_ptr<const plat::StandardMaterial> stone = Mats::solid(Color::hex("a29c94"), true);
    Meshes::part(this, Meshes::cylinder(8), stone, Vec3(0.0f, 0.15f, 0.0f), Vec3(2.2f, 0.3f, 2.2f));
    Meshes::part(this, Meshes::cylinder(8), stone, Vec3(0.0f, 0.55f, 0.0f), Vec3(1.1f, 0.5f, 1.1f));
    Meshes::part(this, Meshes::cylinder(8), Mats::solid(Defs::team_color(team), true),
                 Vec3(0.0f, 0.85f, 0.0f), Vec3(1.3f, 0.1f, 1.3f));
    // on_frame writes to this material's alpha, so the altar needs a copy of its own.
    _ring_mat = Mats::glow(Defs::team_color(team), 1.0f, 0.3f)->duplicate_standard();
    Meshes::part(this, Meshes::ring(2.16f / RADIUS), _ring_mat, Vec3(0.0f, 0.06f, 0.0f),
                 Vec3(RADIUS * 2.0f, 1.0f, RADIUS * 2.0f))
        ->set_cast_shadow(false);
    const std::shared_ptr<const plat::StandardMaterial> glow = Mats::glow(Defs::team_light(team), 1.3f);
    for (size_t i = 0; i < _stones.size(); ++i) {
        _stones[i] =
            Meshes::part(this, Meshes::box(), glow, Vec3(0.0f, 1.5f, 0.0f), Vec3(0.22f, 0.4f, 0.08f));
        _stones[i]->set_cast_shadow(false);
    }
    // Spreads the stones out at once; until a first step all four sit at the same point.
    on_frame(0.0);
}

void Altar::flare() {
    _flare = 1.0f;
    GameServices& sv = GameServices::get();
    const Vec3 at = global_position();
    sv.fx_ring(at, RADIUS * 1.6f, Defs::team_light(team), 0.7f);
    sv.fx_confetti(at + Vec3(0.0f, 1.5f, 0.0f));
}

float Altar::ring_opacity() const {
    return _ring_mat ? _ring_mat->albedo.a : 0.0f;
}

// The place is relative to the altar; a bad index or a stone not yet built gives zero.
Vec3 Altar::stone_position(int i) const {
    return i >= 0 && i < int(_stones.size()) && _stones[size_t(i)] ? _stones[size_t(i)]->position()
                                                                   : Vec3(0.0f);
}

void Altar::on_frame(double delta) {
    const float d = float(delta);
    _t += d;
    // _flare falls by 1 per second: at its peak it lifts the stones 1 m and adds 0.5 to the ring's
    // opacity, which otherwise swings between 0.2 and 0.4.
    _flare = std::max(0.0f, _flare - d);
    for (size_t i = 0; i < _stones.size(); ++i) {
        if (!_stones[i]) continue;
        const float a = 0.9f * _t + plat::deg_to_rad(90.0f) * float(i);
        _stones[i]->set_position(Vec3(
            1.1f * std::cos(a), 1.5f + 0.15f * std::sin(2.0f * _t + float(i)) + _flare, 1.1f * std::sin(a)));
        _stones[i]->set_rotation(Vec3(0.0f, -a, 0.0f));
    }
    if (_ring_mat) _ring_mat->albedo.a = 0.3f + 0.1f * std::sin(3.0f * _t) + 0.5f * _flare;
}
