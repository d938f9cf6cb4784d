/*
 * Gives a pickup node the look of its kind and runs its short life. Each setup call stores the
 * kind and its data, then places the node, and only then builds the model, because placing creates
 * the holder that the model hangs on. The fixed tick decides when the pickup goes; the frame
 * update moves, turns and blinks the holder while the node itself stays at its ground point.
 */
#include "world/pickup.h"

#include "art/char_model.h"
#include "art/mats.h"
#include "art/meshes.h"
#include "core/arena.h"
#include "game/game_services.h"
#include "world/map_data.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

using plat::PI;
constexpr float ARC_SLACK = 1e-4f;

// Without an arena this is false, so a pickup that stands alone still removes itself at the end of
// its life.
bool lan_client(const Arena* arena) {
    return arena && arena->net_client;
}

} // namespace

void Pickup::setup_kit(Defs::Cls kit_cls, int kit_team, Vec3 pos) {
    kind = Kind::KIT;
    cls = int(kit_cls);
    team = std::clamp(kit_team, 0, Defs::MAX_TEAMS - 1);
    _place(pos);
    _build_kit();
}

void Pickup::setup_shard(Vec3 pos) {
    kind = Kind::SHARD;
    _place(pos);
    _build_shard();
}

void Pickup::setup_soul(int unit_index, int soul_team, Vec3 pos) {
    kind = Kind::SOUL;
    cls = unit_index;
    team = std::clamp(soul_team, 0, Defs::MAX_TEAMS - 1);
    _place(pos);
    _build_soul();
}

// Reads `arena` and `kind`, so both must be set before the call: one goes into the ground lookup,
// the other picks the life.
void Pickup::_place(Vec3 pos) {
    set_position(on_ground(arena, pos));
    life = LIFE[size_t(kind)];
    _visual = add_child(std::make_unique<plat::Node3D>("Visual"));
    // The ring hangs on the pickup, not on the visual, so it stays on the ground while the item
    // bobs, flies in or flickers.
    auto* ring = Meshes::part(this, Meshes::ring(0.42f / 0.6f), Mats::ghost(Color{1.0f, 1.0f, 0.8f, 0.45f}),
                              Vec3(0.0f, 0.05f, 0.0f), Vec3(1.2f));
    ring->set_cast_shadow(false);
}

// The class's headgear on a holder above the visual's centre, with its weapon beside it; both spin and
// bob with the visual.
void Pickup::_build_kit() {
    auto holder = std::make_unique<plat::Node3D>("Hat");
    holder->set_position(Vec3(0.0f, 0.2f, 0.0f));
    holder->set_scale(Vec3(0.8f));
    CharModel::build_hat(_visual->add_child(std::move(holder)), Defs::Cls(cls), false, team);
    if (auto weapon = CharModel::build_weapon(Defs::Cls(cls), false, team)) {
        weapon->set_position(Vec3(0.3f, -0.3f, 0.0f));
        _visual->add_child(std::move(weapon));
    }
}

void Pickup::_build_shard() {
    auto glow = Mats::glow(Color::hex("aef9ff"), 2.0f);
    Meshes::part(_visual, Meshes::cone(4), glow, Vec3(0.0f, 0.1625f, 0.0f), Vec3(0.4f, 0.325f, 0.4f))
        ->set_cast_shadow(false);
    // The same cone turned upside down; 0.1625 is half the height of 0.325, so the two meet base
    // to base at the visual's centre.
    Meshes::part(_visual, Meshes::cone(4), glow, Vec3(0.0f, -0.1625f, 0.0f), Vec3(0.4f, 0.325f, 0.4f),
                 Vec3(PI, 0.0f, 0.0f))
        ->set_cast_shadow(false);
}

void Pickup::_build_soul() {
    const Color body = Defs::team_light(team).lerp(Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.5f);
    Meshes::part(_visual, Meshes::sphere(), Mats::glow(body, 1.4f, 0.8f), Vec3(0.0f, 0.1f, 0.0f),
                 Vec3(0.62f, 0.78f, 0.62f))
        ->set_cast_shadow(false);
    Meshes::part(_visual, Meshes::cone(), Mats::glow(body, 1.2f, 0.7f), Vec3(0.0f, -0.35f, 0.0f),
                 Vec3(0.5f, 0.6f, 0.5f), Vec3(PI, 0.0f, 0.0f))
        ->set_cast_shadow(false);
    for (float side : {-1.0f, 1.0f})
        Meshes::part(_visual, Meshes::sphere(6, 4), Mats::solid(Color::hex("1b1424")),
                     Vec3(0.14f * side, 0.2f, 0.28f), Vec3(0.1f, 0.16f, 0.06f));
}

// Only the flat part of the way is kept, so the height of `start` has no effect. The offset is
// measured from the present position, so place the pickup first.
void Pickup::launch(Vec3 start) {
    _throw_k = 0.0f;
    _throw_offset = plat::flat(start - position());
}

void Pickup::remove() {
    if (is_queued_for_deletion()) return;
    // Leaves the list before the deferred free, so the match keeps no pointer to a freed node.
    if (Arena* m = arena) std::erase(m->pickups, this);
    queue_free();
}

void Pickup::on_tick(double delta) {
    life.run(delta);
    if (!life.running() && !lan_client(arena)) remove();
}

void Pickup::on_frame(double delta) {
    const float dt = float(delta);
    _anim_t += dt;
    if (_visual) {
        Vec3 p(0.0f, 0.8f + 0.12f * std::sin(3.0f * _anim_t), 0.0f);
        float yaw = 1.8f * _anim_t;
        if (_throw_k >= 0.0f) {
            // Frame times add up with a float's error: an arc that has all but run is done.
            const float k = _throw_k + dt / ARC_TIME;
            _throw_k = k >= 1.0f - ARC_SLACK ? 1.0f : k;
            p.y += ARC_HEIGHT * std::sin(_throw_k * PI);
            // Halfway through the arc the visual is half the offset away and 2.6 above its bobbing
            // height; at 1 the offset is gone.
            p += _throw_offset * (1.0f - _throw_k);
            yaw = 14.0f * _anim_t * (1.0f - _throw_k);
            if (_throw_k >= 1.0f) {
                // Back to the idle value, so `throwing()` turns false and the puff comes once per
                // launch.
                _throw_k = -1.0f;
                GameServices::get().fx_puff(position(), Color{0.85f, 0.8f, 0.7f, 0.5f});
            }
        }
        _visual->set_position(p);
        _visual->set_rotation(Vec3(0.0f, yaw, 0.0f));
        // In the last 4 seconds the visual is hidden for 0.15 s of every 0.4 s: 3.5 s left gives a
        // remainder of 0.3 and shows it, 3.3 s gives 0.1 and hides it.
        _visual->set_visible(life > FLICKER_TIME || std::fmod(life.seconds(), 0.4f) > 0.15f);
    }
}
