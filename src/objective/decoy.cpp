/*
 * Builds an imitation with Egg's own body builder and lets it burst. setup() makes the moving
 * pivot and, for the local player's own team, a ring on the ground; on_struck() counts blows and
 * ends in pop(), which tells the egg first and then queues the node for deletion. Until that
 * deletion happens the node still exists, so both methods check for it and ignore further calls.
 */
#include "objective/decoy.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "game/game_services.h"
#include "core/arena.h"
#include "objective/egg.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

Color illusion_color() {
    return Color::hex(Defs::RUNE_COLOR[size_t(Defs::Rune::ILLUSION)]);
}

} // namespace

void Decoy::setup(Egg* real_egg, Vec3 position) {
    egg = real_egg;
    set_global_position(position);
    const int team = egg ? egg->team : 0;
    _pivot = add_child(std::make_unique<plat::Node3D>("Pivot"));
    Color light = Defs::team_light(team);
    Egg::build_body(_pivot, team, Mats::glow(light, 1.2f));
    Arena* m = arena;
    if (m && m->player_team == team) {
        Color mark = illusion_color();
        mark.a = 0.6f;
        _mark = Meshes::part(this, Meshes::ring(0.75f, 32), Mats::ghost(mark), Vec3(0.0f, 0.06f, 0.0f),
                             Vec3(1.6f, 1.0f, 1.6f));
        static_cast<plat::MeshInstance3D*>(_mark)->set_cast_shadow(false);
    }
}

void Decoy::pop(Unit* grabber) {
    if (is_queued_for_deletion()) return;
    GameServices& sv = GameServices::get();
    const Vec3 at = global_position();
    sv.fx_confetti(at + Vec3(0.0f, 0.8f, 0.0f));
    sv.fx_magic(at + Vec3(0.0f, 0.8f, 0.0f), illusion_color());
    sv.play_at("soul", at);
    if (grabber) {
        grabber->stun(1.6f);
        grabber->revealed.at_least(6.0f);
        sv.fx_text(grabber->center() + Vec3(0.0f, 1.2f, 0.0f), Defs::t("Reingelegt!"), illusion_color(),
                   1.3f);
    }
    if (egg) egg->_remove_decoy(this);
    queue_free();
}

bool Decoy::on_struck(Combatant* striker, float damage) {
    (void)damage;
    // Without an egg there is no owner team, so a blow from any striker counts.
    if (!striker || is_queued_for_deletion() || (egg && striker->team == egg->team)) return false;
    _hits += 1;
    if (_hits >= 2) pop(nullptr);
    return true;
}

void Decoy::on_frame(double delta) {
    _t += float(delta);
    if (!_pivot) return;
    // Only the pivot bobs and sways; the ring hangs from the decoy itself and stays still on the
    // ground.
    _pivot->set_position(Vec3(0.0f, std::sin(1.6f * _t + 1.3f) * 0.05f, 0.0f));
    _pivot->set_rotation(Vec3(0.0f, 0.0f, std::sin(3.0f * _t) * 0.03f));
}
