/*
 * Takes a fighter through hurt, healing, death and return. A hit enters through take_damage, which
 * filters and scales it and adds element and knockback. _apply_damage then takes the points, tells
 * attacker, model, arena and controller, and calls die when none are left. die clears the alive
 * flag that both damage methods check and empties the collision mask; respawn sets both again and
 * resets motion and status.
 */
#include "game/game_services.h"
#include "core/arena.h"
#include "platform/core/rng.h"
#include "units/corpse.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"

#include <cmath>
#include <string>

using plat::Color;
using plat::Vec3;

namespace {} // namespace

void Unit::take_damage(float amount, Combatant* src, Vec3 dir, float knock, Rune element) {
    if (!alive || invuln > 0.0f) return;
    if (src && src->team == team) return;
    if (!std::isfinite(amount)) return;
    if (!plat::is_finite(dir)) dir = Vec3(0.0f);
    if (!std::isfinite(knock)) knock = 0.0f;
    // The factors multiply: 20 points become 23 through DAMAGE_SCALE when the kit and the arena
    // both give 1.
    if (kit) amount *= kit->damage_taken_mult(dir);
    amount *= DAMAGE_SCALE;
    if (Arena* m = arena) amount *= m->damage_scale(src, this);
    if (element == Rune::FIRE)
        apply_burn(4.0f, 3.0f, src);
    else if (element == Rune::FROST)
        apply_chill(src);
    Vec3 flat_dir = plat::flat(dir);
    if (glm::length(flat_dir) > 0.0f && knock > 0.0f) {
        // A knock of 8 adds 10.8 to knockback, or 4.32 for a Knight with the shield up. The puff
        // below and the heavy sound in _apply_damage go by the unscaled knock.
        float k = knock * KNOCK_SCALE;
        if (cls == Cls::KNIGHT && shield_up) k *= 0.4f;
        knockback += glm::normalize(flat_dir) * k;
        if (knock >= 7.0f) GameServices::get().fx_puff(global_position());
    }
    _apply_damage(amount, src, dir, knock, false);
}

void Unit::_apply_damage(float amount, Combatant* src, Vec3 dir, float knock, bool quiet) {
    // The negated test turns NaN away along with zero and negative amounts.
    if (!(amount > 0.0f) || !alive) return;
    Arena* m = arena;
    GameServices& sv = GameServices::get();
    hp -= amount;
    last_attacker = src;
    if (m) last_hit_time = m->elapsed;
    if (Unit* attacker = dynamic_cast<Unit*>(src)) attacker->damage_dealt += amount;
    if (model) {
        model->flash();
        model->squash(0.18f);
    }
    // A quiet hit leaves the cloak on and skips sparks, voice and sound; the flash and the notices
    // still come.
    if (!quiet) {
        cloak_t = 0.0f;
        sv.fx_hit(center(), Defs::team_color(team),
                  plat::safe_normalized(plat::flat(dir)) + Vec3(0.0f, 0.5f, 0.0f));
        if (hp > 0.0f && plat::Rng::global().chance(0.4f)) bark("vo_hurt");
        sv.play_at(knock > 6.0f || amount > 25.0f ? "hit_heavy" : "hit", global_position(), -2.0f);
    }
    if (sv.damage_numbers()) {
        bool ours = src && m && src->team == m->player_team;
        Color c = ours ? Color{1.0f, 0.95f, 0.6f, 1.0f} : Color{1.0f, 0.55f, 0.5f, 1.0f};
        sv.fx_text(center() + Vec3(0.0f, 0.9f, 0.0f), std::to_string(int(std::lround(amount))), c,
                   amount >= 25.0f ? 1.2f : 1.0f);
    }
    if (is_player && m) m->on_player_hurt(amount);
    if (controller) controller->on_damaged(src);
    // Comes last, so the hurt notices go out while the fighter still counts as alive.
    if (hp <= 0.0f) die(src);
}

float Unit::heal(float amount, Combatant* src) {
    float gain = Combatant::heal(amount, src);
    if (gain > 0.5f)
        if (Unit* healer = dynamic_cast<Unit*>(src)) healer->healing_done += gain;
    return gain;
}

void Unit::die(Combatant* killer) {
    if (!alive) return;
    // Cleared before any other call, so a second die or a hit arising from the calls below returns
    // at once.
    alive = false;
    hp = 0.0f;
    deaths += 1;
    streak = 0;
    shield_up = false;
    set_collision_mask(0);
    Arena* m = arena;
    GameServices& sv = GameServices::get();
    if (m) m->on_unit_died(this, killer);
    if (is_player) sv.buzz(160);
    Vec3 fling = knockback;
    if (killer)
        fling += 3.0f * plat::safe_normalized(plat::flat(global_position() - killer->global_position()));
    // The body is spawned while the model is still visible and still a chicken if it was one.
    Corpse::spawn(this, fling);
    if (chicken_t > 0.0f) _unchicken(true);
    if (model) model->hide();
    set_carry(Carry::NONE);
    Vec3 p = global_position();
    sv.play_at("death", p);
    bark("vo_die", true);
    sv.fx_puff(p);
    sv.fx_hit(center(), Defs::team_color(team));
}

void Unit::respawn(Vec3 pos, bool keep_class) {
    if (!plat::is_finite(pos)) return;
    set_global_position(pos);
    alive = true;
    // die set the mask to 0; without this the fighter would pass through walls and enemy gates.
    set_collision_mask(walk_mask());
    knockback = Vec3(0.0f);
    _vel = Vec3(0.0f);
    set_velocity(Vec3(0.0f));
    burn_t = slow_t = freeze_t = stun_t = stun_immune_t = transit_t = 0.0f;
    chill = 0;
    if (chicken_t > 0.0f || (model && model->is_chicken())) _unchicken(true);
    invuln = RESPAWN_INVULN;
    _blink_t = BLINK_TIME;
    dash_t = 0.0f;
    Arena* m = arena;
    // The old class is kept only while the team has a rack for it, at that rack's upgrade level.
    if (keep_class && m && m->team_has_rack(team, cls))
        set_class(cls, m->rack_upgraded(team, cls), true);
    else
        set_class(Cls::SQUIRE, false, true);
    if (model) model->show();
    GameServices& sv = GameServices::get();
    sv.fx_magic(center(), Defs::team_light(team));
    sv.play_at("respawn", pos, -4.0f);
}
