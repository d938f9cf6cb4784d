/*
 * Makes a fighter lose carried wood or ore, with a puff, a stun and a floating text.
 */
#include "combat/match_hooks.h"

#include "game/game_services.h"
#include "units/unit.h"
#include "world/map_data.h"

using plat::Vec3;

namespace {
constexpr float LOOSE_DIST = 2.5f;
constexpr float LOOSE_STUN = 0.4f;
} // namespace

void MatchHooks::knock_loose(Unit* u, Vec3 dir) {
    // Another load returns here just as no load does, so there is no stun, puff or text either.
    if (!u || (u->carry != Defs::Carry::LOG && u->carry != Defs::Carry::ORE)) return;
    Vec3 at = MapData::on_ground(u->global_position() + plat::safe_normalized(Defs::flat(dir)) * LOOSE_DIST);
    u->set_carry(Defs::Carry::NONE);
    auto& gs = GameServices::get();
    gs.fx_puff(at);
    u->stun(LOOSE_STUN);
    gs.fx_text(u->center() + Vec3(0.0f, 1.2f, 0.0f), Defs::t("Aus der Hand geschlagen!"),
               plat::Color::hex("ffe27a"));
}
