/*
 * Runs a pickup that alternates between charged and recharging, and draws its stone circle.
 * on_tick counts the timer down and sets charged, take clears it and restarts the timer, and on a
 * LAN client net_apply sets it instead. Each change of charged is followed by _show_shard, which
 * keeps the shard and beam in step with it, while on_frame only animates. setup has to run first
 * to create the nodes.
 */
#include "world/shrine.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "game/game_services.h"
#include "core/arena.h"

#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

using plat::PI;
// A timer this close to its end has run out, so a whole number of ticks never leaves it one short.
constexpr float TIME_EPS = 1e-4f;
const Color HALO{0.6f, 0.95f, 1.0f, 1.0f};

// Without an arena this is false, so a shrine standing alone runs its own timer.
bool lan_client(const Arena* arena) {
    return arena && arena->net_client;
}

} // namespace

void Shrine::setup(Vec3 pos) {
    set_position(pos);
    _build();
}

bool Shrine::take() {
    if (!charged) return false;
    // Clearing the flag first means a second take before the recharge returns false and leaves the
    // timer alone.
    charged = false;
    _timer = RESPAWN;
    _show_shard(false);
    GameServices::get().play_at("soul", global_position());
    return true;
}

// Sets the flag and the visibility only; the timer, the sound and the spawn effect are left out.
void Shrine::net_apply(bool is_charged) {
    charged = is_charged;
    _show_shard(charged);
}

void Shrine::_show_shard(bool on) {
    if (_shard) _shard->set_visible(on);
    if (_beam) _beam->set_visible(on);
}

void Shrine::on_tick(double delta) {
    // While a shard waits the timer stands still, so the next wait is counted from the moment it
    // is taken.
    if (charged || lan_client(arena)) return;
    _timer -= float(delta);
    if (_timer <= TIME_EPS) {
        charged = true;
        _show_shard(true);
        GameServices::get().fx_magic(global_position() + Vec3(0.0f, 1.6f, 0.0f), Color::hex("aef9ff"));
    }
}

void Shrine::on_frame(double delta) {
    _anim_t += float(delta);
    // Charged, the brightness swings between 0.7 and 1.3 about every 3.1 seconds; otherwise it
    // holds at 0.45.
    const float g = charged ? 1.0f + 0.3f * std::sin(2.0f * _anim_t) : 0.45f;
    if (_ring_mat) _ring_mat->albedo = Color{0.56f * g, 0.97f * g, 1.0f * g, 1.0f};
    if (_beam && _beam->is_visible()) {
        // The width swings between 0.42 and 0.58. The height 5.6 repeats the one given in _build,
        // since set_scale replaces all three axes.
        float w = 0.5f + 0.08f * std::sin(6.0f * _anim_t);
        _beam->set_scale(Vec3(w, 5.6f, w));
    }
    if (_shard && _shard->is_visible()) {
        // Bobs between heights 1.55 and 1.85. The position is worked out from the time and not
        // added up, so it cannot drift.
        _shard->set_position(Vec3(0.0f, 1.7f + 0.15f * std::sin(2.5f * _anim_t), 0.0f));
        _shard->set_rotation(Vec3(0.0f, 1.5f * _anim_t, 0.0f));
    }
}

void Shrine::_build() {
    Meshes::part(this, Meshes::cylinder(10), Mats::solid(Color::hex("7d766c"), true), Vec3(0.0f, 0.12f, 0.0f),
                 Vec3(3.2f, 0.24f, 3.2f));
    Meshes::part(this, Meshes::cylinder(10), Mats::solid(Color::hex("b9b2a6"), true), Vec3(0.0f, 0.3f, 0.0f),
                 Vec3(2.5f, 0.2f, 2.5f));
    // A copy of its own, since on_frame rewrites its albedo.
    _ring_mat = Mats::glow(Color{0.56f, 0.97f, 1.0f, 1.0f}, 1.0f)->duplicate_standard();
    Meshes::part(this, Meshes::torus(16, 6, 0.46f), _ring_mat, Vec3(0.0f, 0.42f, 0.0f), Vec3(2.15f))
        ->set_cast_shadow(false);
    for (int i = 0; i < 4; ++i) {
        // Four pillars at 45, 135, 225 and 315 degrees. The yaw of -a below turns each one's x
        // side outward, because z grows with sin(a) here while a positive yaw turns x toward -z.
        float a = PI * 0.25f + float(i) * PI * 0.5f;
        Vec3 at(1.55f * std::cos(a), 0.0f, 1.55f * std::sin(a));
        Meshes::part(this, Meshes::box(), Mats::solid(Color::hex("b9b2a6"), true),
                     at + Vec3(0.0f, 0.75f, 0.0f), Vec3(0.38f, 1.5f, 0.38f), Vec3(0.0f, -a, 0.0f));
        Meshes::part(this, Meshes::box(), Mats::solid(Color::hex("7d766c"), true),
                     at + Vec3(0.0f, 1.55f, 0.0f), Vec3(0.5f, 0.16f, 0.5f), Vec3(0.0f, -a, 0.0f));
    }
    const char* crystal[3] = {"8ff7ff", "ffb36b", "c48cff"};
    for (int i = 0; i < 3; ++i) {
        float a = 0.4f + float(i) * 2.0f * PI / 3.0f;
        float h = 1.1f + 0.15f * float(i);
        Vec3 out(std::cos(a), 0.0f, std::sin(a));
        // Leaning outward: tilted about the horizontal axis across the outward direction.
        plat::Basis lean = plat::Basis().rotated(Vec3(out.z, 0.0f, -out.x), 0.28f);
        auto* c = Meshes::part(this, Meshes::cone(5), Mats::glow(Color::hex(crystal[i]), 1.5f),
                               out * 0.55f + Vec3(0.0f, 0.85f, 0.0f));
        // Replaces the basis with the lean of 0.28 radians, about 16 degrees, and the crystal's
        // size.
        c->set_basis(lean.scaled(Vec3(0.34f, h, 0.34f)));
        c->set_cast_shadow(false);
    }
    Meshes::part(this, Meshes::cone(6), Mats::glow(Color::hex("dffcff"), 1.8f), Vec3(0.0f, 1.15f, 0.0f),
                 Vec3(0.5f, 1.8f, 0.5f))
        ->set_cast_shadow(false);

    _shard = add_child(std::make_unique<plat::Node3D>("Shard"));
    auto glow = Mats::glow(Color::hex("aef9ff"), 2.4f);
    Meshes::part(_shard, Meshes::cone(4), glow, Vec3(0.0f, 0.225f, 0.0f), Vec3(0.55f, 0.45f, 0.55f))
        ->set_cast_shadow(false);
    // The second cone is turned over by PI. Both are 0.45 high and centred 0.225 from the middle,
    // so their bases meet at height 0 and form one double-pointed crystal.
    Meshes::part(_shard, Meshes::cone(4), glow, Vec3(0.0f, -0.225f, 0.0f), Vec3(0.55f, 0.45f, 0.55f),
                 Vec3(PI, 0.0f, 0.0f))
        ->set_cast_shadow(false);
    Meshes::part(_shard, Meshes::sphere(), Mats::ghost(Color{HALO.r, HALO.g, HALO.b, 0.35f}), Vec3(0.0f),
                 Vec3(1.1f, 1.5f, 1.1f))
        ->set_cast_shadow(false);
    _beam = Meshes::part(this, Meshes::cylinder(10), Mats::glow(HALO, 1.0f, 0.28f), Vec3(0.0f, 3.2f, 0.0f),
                         Vec3(0.5f, 5.6f, 0.5f));
    // _beam is kept as a plain Node3D, so the cast gets back to the mesh instance that part has
    // just returned.
    static_cast<plat::MeshInstance3D*>(_beam)->set_cast_shadow(false);
    // Matches the starting value of charged.
    _show_shard(false);
}
