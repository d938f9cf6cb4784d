/*
 * Puts up a wooden barricade, wears it down and takes it away. Blows come in through on_struck,
 * which sorts friend from foe, and reach take_hit, which lowers hp; on_tick turns hp and _wobble
 * into the planks' colour and shaking. Lost hp and spent life both end in remove.
 */
#include "world/barricade.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/defs.h"
#include "game/game_services.h"
#include "core/arena.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

const Color WOOD = Color::hex("9a6a3c");

// A barricade without an arena counts as not being on a client, so on_tick goes on to age it.
bool lan_client(const Arena* arena) {
    return arena && arena->net_client;
}

} // namespace

void Barricade::setup(int team_id, Vec3 pos, float yaw) {
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    set_position(pos);
    set_rotation(Vec3(0.0f, std::isfinite(yaw) ? yaw : 0.0f, 0.0f));
    set_collision_layer(Defs::LAYER_GATE[size_t(team)]);
    // The box is 2 m high and centred 1 m up, so it stands on the ground.
    add_box(Vec3(0.0f, 1.0f, 0.0f), BOX_SIZE);
    _build();
}

bool Barricade::on_struck(Unit* u, float damage) {
    if (!u || u->team == team) return false;
    take_hit(damage, u);
    return true;
}

void Barricade::take_hit(float amount, Unit* source) {
    (void)source;
    // Turning away amounts of zero or less keeps a blow from healing, and a NaN from spoiling hp.
    if (removed() || !std::isfinite(amount) || amount <= 0.0f) return;
    hp -= amount;
    _wobble = WOBBLE_TIME;
    GameServices& sv = GameServices::get();
    const Vec3 at = global_position();
    sv.play_at("gate_hit", at, -4.0f);
    sv.fx_burst(at + Vec3(0.0f, 1.0f, 0.0f), Color::hex("b07a48"));
    if (hp > 0.0f) return;
    sv.fx_explosion(at + Vec3(0.0f, 0.5f, 0.0f), 1.2f);
    remove();
}

void Barricade::remove() {
    if (removed()) return;
    // Freeing is deferred, so the layer is cleared now to stop the body blocking in the meantime.
    set_collision_layer(0);
    GameServices::get().fx_puff(global_position() + Vec3(0.0f, 1.0f, 0.0f), WOOD);
    queue_free();
}

void Barricade::on_tick(double delta) {
    const float dt = float(delta);
    _wobble = std::max(0.0f, _wobble - dt);
    if (_planks) _planks->set_rotation(Vec3(0.0f, 0.0f, std::sin(_wobble * 50.0f) * _wobble * 0.3f));
    // Planks darken with damage: at half hp the third one (i = 2) is at 0.16 + 0.225 = 0.385.
    for (size_t i = 0; i < _plank_mats.size(); ++i)
        if (_plank_mats[i])
            _plank_mats[i]->albedo = WOOD.darkened(0.08f * float(i) + (1.0f - hp_ratio()) * 0.45f);
    if (lan_client(arena)) return;
    life.run(delta);
    if (!life.running()) remove();
}

void Barricade::_build() {
    _planks = add_child(std::make_unique<plat::Node3D>("Planks"));
    for (int i = 0; i < 3; ++i) {
        // Own copies, because on_tick recolours each plank by itself.
        _plank_mats[size_t(i)] = Mats::solid(WOOD.darkened(0.08f * float(i)), true)->duplicate_standard();
        Meshes::part(_planks, Meshes::box(), _plank_mats[size_t(i)],
                     Vec3(0.0f, 0.3f + 0.42f * float(i), 0.04f * float(i)), Vec3(2.4f, 0.34f, 0.3f));
    }
    for (float x : {-1.15f, 1.15f})
        Meshes::part(this, Meshes::box(), Mats::solid(Color::hex("5a3b26"), true), Vec3(x, 0.7f, 0.0f),
                     Vec3(0.18f, 1.4f, 0.2f));
    for (float x : {-0.55f, 0.0f, 0.55f})
        Meshes::part(this, Meshes::cone(6), Mats::solid(Color::hex("c9a46a"), true), Vec3(x, 0.95f, 0.35f),
                     Vec3(0.14f, 0.9f, 0.14f), Vec3(0.9f, 0.0f, 0.0f));
    Meshes::part(this, Meshes::box(), Mats::solid(Defs::team_color(team)), Vec3(1.15f + 0.25f, 1.45f, 0.0f),
                 Vec3(0.5f, 0.3f, 0.05f))
        ->set_cast_shadow(false);
}
