/*
 * Runs the timed conditions a fighter can be under: burn, slow, chill, freeze, stun, thaw and the
 * chicken shape, along with barks, emotes and what it carries. The apply methods set timers and
 * strengths; _tick_status counts them down and acts when they expire or a burn tick falls due.
 * Fire and frost cancel each other through the shared freeze_t, chill and burn_t, and a running
 * thaw_t blocks new slows, chills and freezes.
 */
#include "game/game_services.h"
#include "core/arena.h"
#include "objective/egg.h"
#include "platform/core/rng.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"

#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

bool finite(float v) {
    return std::isfinite(v);
}
const Color WHITE_PUFF{1.0f, 1.0f, 1.0f, 0.8f};
const char* BAWK = N_("Bawk!");

} // namespace

void Unit::_tick_status(float d) {
    GameServices& sv = GameServices::get();
    invuln.run(d);
    cloak_t.run(d);
    revive_cd.run(d);
    revealed.run(d);
    thaw_t.run(d);
    stun_t.run(d);
    _emote_cd.run(d);
    if (chicken_t > 0.0f) {
        chicken_t.run(d);
        if (chicken_t <= 0.0f) _unchicken(false);
    }
    // Stun immunity waits while the fighter is stunned.
    if (stun_t <= 0.0f) stun_immune_t.run(d);
    // The outer test makes the frost burst and sound play once, on the step the freeze runs out; a
    // freeze cleared by apply_burn or thaw ends without them.
    if (freeze_t > 0.0f) {
        freeze_t.run(d);
        if (freeze_t <= 0.0f) {
            sv.fx_frost(center());
            sv.play_at("freeze", global_position(), -6.0f);
        }
    }
    if (slow_t > 0.0f) slow_t.run(d);
    if (chill_t > 0.0f) {
        chill_t.run(d);
        if (chill_t <= 0.0f) {
            chill = 0;
        }
    }
    if (burn_t > 0.0f) {
        burn_t.run(d);
        _burn_tick.run(d);
        if (!_burn_tick.running()) {
            // Each tick deals half a second's worth, so 10 damage per second lands as 5 every 0.5
            // s.
            _burn_tick = 0.5f;
            sv.fx_fire(center());
            _apply_damage(burn_dps * 0.5f, burn_src.get(), Vec3(0.0f), 0.0f, true);
        }
    }
}

void Unit::apply_burn(float dps, float duration, Combatant* src) {
    if (!finite(dps) || !finite(duration)) return;
    // A fresh burn first hurts after 0.25 s; renewing a running one keeps its tick, so repeated
    // burns cannot hold off the damage.
    if (burn_t <= 0.0f) _burn_tick = 0.25f;
    burn_dps = dps;
    burn_t.at_least(duration);
    burn_src = src;
    freeze_t = 0.0f;
    chill = 0;
}

void Unit::apply_slow(float mult, float duration) {
    if (thaw_t > 0.0f || !finite(mult) || !finite(duration)) return;
    // While a slow runs, the stronger (smaller) multiplier wins: 0.8 on top of 0.6 stays 0.6,
    // though the longer time still counts.
    slow_mult = slow_t > 0.0f ? std::min(mult, slow_mult) : mult;
    slow_t.at_least(duration);
}

void Unit::apply_chill(Combatant* src) {
    (void)src;
    if (thaw_t > 0.0f) return;
    burn_t = 0.0f;
    // Each chill restarts the 3 s window for the whole stack; the third in a row freezes for 1.4 s
    // and starts the count over.
    chill += 1;
    chill_t = 3.0f;
    apply_slow(0.6f, 2.0f);
    GameServices::get().fx_frost(center());
    if (chill >= 3) {
        chill = 0;
        freeze(1.4f);
    }
}

void Unit::freeze(float duration) {
    if (thaw_t > 0.0f || !finite(duration)) return;
    freeze_t.at_least(duration);
    burn_t = 0.0f;
    GameServices::get().play_at("freeze", global_position(), 0.0f);
}

void Unit::stun(float duration) {
    if (!finite(duration)) return;
    // Immunity refuses only a new stun; one already running can still be lengthened.
    if (stun_t <= 0.0f && stun_immune_t > 0.0f) return;
    stun_t.at_least(duration);
    stun_immune_t = duration + STUN_IMMUNITY;
}

void Unit::thaw(float duration) {
    if (!finite(duration)) return;
    freeze_t = 0.0f;
    slow_t = 0.0f;
    chill = 0;
    thaw_t.at_least(duration);
}

void Unit::lunge(Vec3 offset, float duration) {
    if (!finite(offset.x) || !finite(offset.z) || !finite(duration)) return;
    // The floor keeps the division below finite: 3 m over 0.2 s gives 15 m/s, and a zero duration
    // counts as 0.01 s.
    duration = std::max(duration, 0.01f);
    dash_vel = plat::flat(offset) / duration;
    dash_t = duration;
    GameServices::get().fx_puff(global_position());
}

void Unit::bark(const std::string& sound, bool force) {
    if (_bark_t > 0.0f && !force) return;
    _bark_t = BARK_CD;
    std::string name = sound + char('0' + plat::Rng::global().below(3));
    GameServices::get().play_at(name, global_position(), -3.0f, 0.05f, voice_pitch);
}

void Unit::set_carry(Carry kind) {
    if (int(kind) < 0 || int(kind) > int(Carry::EGG)) kind = Carry::NONE;
    carry = kind;
    if (kind != Carry::EGG) egg = nullptr;
    if (model) model->set_carry_prop(kind);
}

bool Unit::helping_egg() const {
    const Arena* m = arena;
    if (!m) return false;
    for (const Egg* e : m->eggs) {
        const Unit* c = e->carrier;
        if (e->state == Egg::State::CARRIED && c && c != this && c->team == team &&
            plat::flat_dist(c->global_position(), global_position()) < Egg::HELP_RADIUS)
            return true;
    }
    return false;
}

void Unit::polymorph(float duration) {
    if (!alive || in_transit() || !finite(duration)) return;
    Arena* m = arena;
    if (carry == Carry::EGG) {
        // The arena drops the egg first, because set_carry clears the egg pointer.
        if (m) m->drop_carried_egg(this, global_position());
        set_carry(Carry::NONE);
    } else if (carry != Carry::NONE) {
        set_carry(Carry::NONE);
    }
    GameServices& sv = GameServices::get();
    if (chicken_t <= 0.0f) {
        if (model) model->set_chicken(true);
        sv.fx_puff(center(), WHITE_PUFF);
        sv.fx_text(center() + Vec3(0.0f, 1.2f, 0.0f), Defs::t(BAWK), Color::hex("fff3b0"), 1.2f);
        sv.play_at("cluck", global_position(), 0.0f, 0.1f, voice_pitch);
    }
    chicken_t.at_least(duration);
    // The local shared_ptr keeps the kit alive through the call, even if the member is replaced
    // meanwhile.
    if (std::shared_ptr<ClassKit> k = kit) k->idle(0.0f);
    shield_up = false;
}

void Unit::_unchicken(bool quiet) {
    chicken_t = 0.0f;
    if (model) model->set_chicken(false);
    if (!quiet) {
        GameServices& sv = GameServices::get();
        sv.fx_puff(center(), WHITE_PUFF);
        sv.play_at("pop", global_position(), -4.0f);
    }
}

void Unit::emote(int kind) {
    if (!alive || _emote_cd > 0.0f || in_transit()) return;
    if (kind < 0 || kind >= int(Defs::EMOTES.size())) return;
    // The cooldown starts before the chicken branch, so clucks are limited as well.
    _emote_cd = EMOTE_CD;
    GameServices& sv = GameServices::get();
    Vec3 above = center() + Vec3(0.0f, 1.3f, 0.0f);
    if (chicken_t > 0.0f) {
        sv.play_at("cluck", global_position(), 0.0f, 0.1f, voice_pitch);
        sv.fx_text(above, Defs::t(BAWK), Color::hex("fff3b0"), 1.15f);
        return;
    }
    const Defs::Emote& row = Defs::EMOTES[size_t(kind)];
    // Only an idle fighter takes the emote pose; in any other pose the sound and caption still
    // play.
    if (pose == Pose::IDLE) {
        set_pose(Pose::EMOTE, 1.1f);
        pose_amount = float(kind);
    }
    sv.play_at(row.sound, global_position(), 0.0f, 0.04f, voice_pitch);
    sv.fx_text(above, Defs::t(row.caption), Color::hex(row.color), 1.15f);
}
