/*
 * Settles what blows, shots and blasts do to fighters and structures, and what a knockout costs
 * and earns. Structures are chosen by the raid circle: other(team) names the one team whose egg a
 * team may harm, and raided_egg turns that into a pointer or null. Methods change the match state
 * directly and report through events, so sound, display and network only listen. Lists that a hit
 * can change while they are walked go through for_each_alive.
 */
#include "combat/projectile.h"
#include "game/announcer.h"
#include "game/match.h"
#include "game/team_state.h"
#include "objective/ball.h"
#include "objective/decoy.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "platform/core/format.h"
#include "platform/core/node_snapshot.h"
#include "platform/core/rng.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"
#include "world/barricade.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/pickup.h"
#include "world/resource_field.h"
#include "world/weapon_rack.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

// The least flat distance from p to the segment from a to b.
float flat_dist_to_segment(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 ab = plat::flat(b - a), ap = plat::flat(p - a);
    const float len2 = glm::dot(ab, ab);
    // Projects p onto the line and clamps to the ends. From x = 0 to x = 4 with p at x = 6, t is
    // 24 / 16 = 1.5, clamped to 1, and the distance is 2. A step of almost no length uses its
    // start point, which avoids dividing by zero.
    const float t = len2 > 1e-12f ? plat::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(ap - ab * t);
}

} // namespace

// Returns a factor for the damage and applies nothing itself. Difficulty touches only computer-led
// units fighting against the player's team; in the demo it has no effect. The two parts multiply:
// a 1.05 attacker hitting a victim beside its own whelp gives 1.05 * 0.75 = 0.7875.
float Match::damage_scale(Combatant* src, Combatant* dst) const {
    float f = 1.0f;
    const Unit* su = dynamic_cast<const Unit*>(src);
    if (su && !su->is_player && su->team != player_team && !demo && config) {
        static constexpr std::array<float, Defs::DIFFICULTY_COUNT> SCALE = {0.7f, 0.9f, 1.05f};
        int d = std::clamp(int(config->difficulty), 0, Defs::DIFFICULTY_COUNT - 1);
        f *= SCALE[size_t(d)];
    }
    // A living whelp of the victim's team near by makes it tougher, once however many there are.
    if (dst) {
        for (const Dragon* d : dragons) {
            // A whelp does not shield itself, but another whelp of its team can.
            if (d == dst || !d->alive || d->team != dst->team) continue;
            if (plat::flat_dist(d->global_position(), dst->global_position()) < Dragon::AURA_RADIUS) {
                f *= 0.75f;
                break;
            }
        }
    }
    return f;
}

float Match::aura_speed_mult(const Unit* u) const {
    // The egg is looked up by team number, which works because _setup_eggs adds the eggs in team
    // order.
    if (!u || u->team < 0 || u->team >= int(eggs.size())) return 1.0f;
    const Egg* e = eggs[size_t(u->team)];
    bool near_wind = e->rune == Defs::Rune::WIND && e->state == Egg::State::HOME &&
                     plat::flat_dist(e->global_position(), u->global_position()) < 8.0f;
    return near_wind ? 1.1f : 1.0f;
}

// Height is ignored. An enemy at exactly the radius is not found, a tie goes to the earlier entry
// in _combatants, and the result is null when nobody is near enough.
Combatant* Match::nearest_enemy_of(int team, Vec3 pos, float radius) const {
    Combatant* best = nullptr;
    float best_d = radius;
    for (Combatant* c : _combatants) {
        if (!c->alive || c->team == team) continue;
        float d = plat::flat_dist(c->global_position(), pos);
        if (d < best_d) {
            best_d = d;
            best = c;
        }
    }
    return best;
}

// Filters nothing itself: for_team only travels with the event for the listeners to act on.
void Match::announce(const std::string& text, Color color, bool big, int for_team) {
    events.emit(MatchEvents::Announced{text, color, big, for_team});
}

void Match::on_player_hurt(float amount) {
    events.emit(MatchEvents::PlayerHurt{amount});
}

void Match::hitstop(float duration, float scale) {
    events.emit(MatchEvents::Hitstop{duration, scale});
}

void Match::shake(float amount) {
    events.emit(MatchEvents::Shake{amount});
}

// More than a query: it can announce the comeback, so it is meant to be called once per knockout.
// The gate delay is added first, so the siege and comeback factors scale it too.
float Match::respawn_delay(Unit* u) {
    float t = Defs::RESPAWN_TIME;
    if (_gate_down(u->team)) t += GATE_DOWN_DELAY;
    if (is_siege() && u->team == config->siege_attacker) t *= SIEGE_RESPAWN;
    int own = u->team < int(teams.size()) ? teams[size_t(u->team)]->score : 0;
    int best_other = 0;
    for (const auto& ts : teams)
        if (ts->team != u->team) best_other = std::max(best_other, ts->score);
    // Measured against the best rival, not the sum: with 1 point against 4 and 2 the gap is 3. A
    // leading team gets a negative gap.
    int gap = best_other - own;
    size_t ti = size_t(u->team);
    if (gap >= COMEBACK_GAP) {
        t *= COMEBACK_FACTOR;
        if (!_comeback_told[ti]) {
            _comeback_told[ti] = true;
            announce(plat::format(Defs::t("Aufholjagd! %s ist schneller zurück im Kampf."),
                                  Defs::team_name(u->team)),
                     Defs::team_light(ti), false, u->team);
        }
    } else if (gap < COMEBACK_GAP - 1) {
        // The notice is armed again only once the gap is two below the threshold. With a threshold
        // of 3, a gap moving between 3 and 2 stays quiet, and falling to 1 allows a new notice.
        _comeback_told[ti] = false;
    }
    return t;
}

bool Match::_gate_down(int team) const {
    // A team without a gate counts as not broken into, so it pays no extra delay.
    if (!level || team < 0 || team >= int(level->gates.size())) return false;
    return level->gates[size_t(team)]->destroyed;
}

void Match::on_gate_damaged(Gate* g) {
    size_t t = size_t(g->team);
    // While the team's alert time runs, further hits stay quiet. A negative team becomes a huge
    // index and fails the same bound check.
    if (t >= _gate_alert_t.size() || _gate_alert_t[t] > 0.0f) return;
    _gate_alert_t[t] = 12.0f;
    announce(Defs::t("Unser Tor wird angegriffen!"), Defs::team_color(other(g->team)),
             false, g->team);
}

void Match::on_gate_destroyed(Gate* g, Combatant* src) {
    announce(plat::format(Announcer::line(Announcer::Key::GATE), Defs::team_name(g->team)),
             Defs::team_color(other(g->team)), true);
    // The null test matters: with no local player, a gate broken without a source would otherwise
    // compare equal to player.
    if (src && src == player) _achieve("gate_breaker");
    events.emit(MatchEvents::GateBroken{g, src});
}

void Match::on_rack_upgraded(WeaponRack* rack, Unit* u) {
    announce(plat::format(Defs::t("%s: %s verbessert zu %s!"), Defs::team_name(rack->team),
                          Defs::class_title(rack->cls, false), Defs::class_title(rack->cls, true)),
             Defs::team_color(rack->team));
    // The rack has already raised every living fighter of its team and class; this catches any it missed.
    for (Unit* f : units)
        if (f->alive && f->team == rack->team && f->cls == rack->cls) f->refresh_upgrade(true);
    if (u && u == player) _achieve("upgrader");
}

// Takes the fallen unit through its losses first (load, kit, soul, waiting time), then credits the
// killer, reports the knockout and, in a brawl, scores it. A null killer means the surroundings
// did it.
void Match::on_unit_died(Unit* u, Combatant* killer) {
    Vec3 at = u->global_position();
    // Logs and ore match neither branch, so no pickup is left for them.
    if (u->carry == Defs::Carry::EGG)
        drop_carried_egg(u, at);
    else if (u->carry == Defs::Carry::SHARD)
        _spawn_pickup_shard(at);
    if (u->cls != Defs::Cls::SQUIRE) {
        // The two offsets are drawn in separate statements so that x takes the first number. As
        // arguments of one call their order would be open in C++, and one seed could give two
        // results.
        float dx = rng.randf_range(-1.4f, 1.4f);
        float dz = rng.randf_range(-1.4f, 1.4f);
        auto kit = std::make_unique<Pickup>();
        // The kit comes to rest on the ground up to 1.4 to each side of the body, and launch()
        // starts it from the spot of the knockout.
        kit->setup_kit(u->cls, u->team, map->on_ground(at + Vec3(dx, 0.0f, dz)));
        _add_pickup(std::move(kit))->launch(at);
    }
    if (!demo || is_reaper()) {
        auto soul = std::make_unique<Pickup>();
        soul->setup_soul(unit_index(u), u->team, at);
        _add_pickup(std::move(soul));
    }
    // Worked out before a brawl point is added below, so the comeback gap is the one from before
    // this knockout.
    u->respawn_t = respawn_delay(u);

    std::string killer_name = Defs::t("Umgebung");
    // Without a killer the next team in the raid circle is named, and in a brawl that team also
    // gets the point.
    int killer_team = other(u->team);
    // Null when the killer is not a unit, such as a whelp: it still gets kills for itself and its
    // team, but no streak, healing or first blood.
    Unit* ku = dynamic_cast<Unit*>(killer);
    if (ku && !_first_blood && !demo) {
        _first_blood = true;
        announce(
            plat::format(Announcer::line(Announcer::Key::FIRST_BLOOD), Announcer::who(ku), Announcer::who(u)),
            Defs::team_light(ku->team));
    }
    // Once the match has ended its result is written: a later knockout is neither credited nor scored.
    const bool counts = state != State::ENDED;
    if (killer) {
        killer_name = killer->display_name;
        killer_team = killer->team;
    }
    if (killer && counts) {
        killer->kills += 1;
        if (killer->team >= 0 && killer->team < int(teams.size())) teams[size_t(killer->team)]->kills += 1;
    }
    if (ku && counts) {
        ku->streak += 1;
        // The killer may have fallen before its shot landed, hence the alive test. Knocking out
        // oneself or a teammate heals nothing.
        if (ku != u && ku->alive && ku->team != u->team) {
            float gained = ku->heal(KILL_HEAL * ku->max_hp);
            // A killer at nearly full health gains almost nothing, and then no healing is
            // reported.
            if (gained > 0.5f) events.emit(MatchEvents::KillHealed{ku});
        }
        if (ku->is_player && ku->streak >= 5) _achieve("streak5");
        int s = ku->streak;
        // Exact matches make each step speak once on the way up; above 12 a streak is no longer
        // announced.
        if ((ku->is_player || ku->human) && (s == 3 || s == 5 || s == 8 || s == 12)) {
            Color light = Defs::team_light(ku->team);
            announce(plat::format(Defs::t("%s wütet: %d Siege in Folge!"), Announcer::who(ku), s), light);
            events.emit(MatchEvents::Streak{ku, s});
        }
    }
    // Goes out after the end of the match as well, when kills and scores no longer move.
    events.emit(MatchEvents::Died{killer_name, killer_team, u->display_name, u->team, u, killer});
    if (counts && config && config->mode == Defs::Mode::BRAWL) {
        int scorer = killer ? killer->team : other(u->team);
        if (scorer >= 0 && scorer < int(teams.size())) {
            int score = ++teams[size_t(scorer)]->score;
            events.emit(MatchEvents::Scored{scorer, MatchEvents::Scored::How::KNOCKOUT, score, ku});
        }
        _check_win();
    }
}

void Match::explode(Vec3 pos, float radius, float damage, Combatant* src, float structure_mult) {
    // The radius is a divisor in the falloff below, so zero must not get through, and a non-finite
    // value would spread into the damage.
    if (!std::isfinite(radius) || !std::isfinite(damage) || radius <= 0.0f) return;
    events.emit(MatchEvents::Exploded{pos, radius});
    // A blast without a source counts as team -1: it spares none of the numbered teams, and it
    // ends before the structures.
    int team = src ? src->team : -1;
    // A hit can slay a whelp, and _remove_dragon then rebuilds _combatants in the middle of this
    // walk. A plain loop over the list would break there.
    plat::for_each_alive(_combatants, [&](Combatant* c) {
        if (!c->alive || c->team == team) return;
        Vec3 off = plat::flat(c->global_position() - pos);
        float d = glm::length(off);
        if (d > radius + c->hit_radius) return;
        // Falls off to half at the rim, not to zero: with damage 40 and radius 4, the centre takes
        // 40, distance 2 takes 30 and distance 4 takes 20.
        c->take_damage(damage * (1.0f - d / (2.0f * radius)), src, plat::safe_normalized(off), 8.0f);
    });
    // Only the gate and the egg this team raids take the blast; other teams' are left alone.
    if (!src) return;
    size_t target = size_t(other(src->team));
    if (level && target < level->gates.size() && level->gates[target]->contains(pos, radius))
        level->gates[target]->take_hit(damage * structure_mult, src);
    // The egg receives damage and multiplier separately, while the gate above gets them already
    // multiplied.
    if (Egg* e = raided_egg(src->team); e && plat::flat_dist(e->global_position(), pos) < radius + 0.5f)
        e->on_struck(src, damage, structure_mult);
}

// add_actor takes ownership; pickups holds plain pointers beside it. The net id is set before the
// pickup joins the match.
Pickup* Match::_add_pickup(std::unique_ptr<Pickup> p) {
    p->net_id = _new_net_id();
    Pickup* raw = add_actor(std::move(p));
    pickups.push_back(raw);
    return raw;
}

Pickup* Match::_spawn_pickup_shard(Vec3 pos) {
    auto p = std::make_unique<Pickup>();
    p->setup_shard(pos);
    return _add_pickup(std::move(p));
}

void Match::remove_pickup(Pickup* p) {
    // Leaves the list before it is removed, so no loop over pickups meets one that is going away.
    std::erase(pickups, p);
    if (p) p->remove();
}

// One swing affects one thing at most. Targets are tried in a fixed order, barricade, gate, raided
// egg, decoy, own rack, resource, and a target whose on_struck returns false lets the search go
// on. True means the swing is spent.
bool Match::strike_structures(Unit* u, Vec3 point, float reach, float damage) {
    if (!u || !level) return false;
    const float mult = u->kit ? u->kit->structure_mult() : 1.0f;
    for (const plat::Weak<Barricade>& w : barricades) {
        Barricade* b = w.get();
        if (!b || b->team == u->team || plat::flat_dist(b->global_position(), point) >= reach + 1.4f)
            continue;
        if (b->on_struck(u, damage * mult)) return true;
    }
    for (Gate* g : level->gates) {
        if (!g->contains(point, reach * 0.6f) || !g->on_struck(u, damage)) continue;
        if (g->destroyed && g->team != u->team && u == player) _achieve("gate_breaker");
        return true;
    }
    if (Egg* e = raided_egg(u->team)) {
        if (plat::flat_dist(e->global_position(), point) < reach + 0.4f && e->on_struck(u, damage, mult))
            return true;
        if (Decoy* d = _decoy_near(e, point, reach + 0.4f); d && d->on_struck(u, damage)) return true;
    }
    // Only racks of the striker's own team are tried; blows on them lead to upgrades, so a rival's
    // rack is left alone.
    if (u->team >= 0 && u->team < Defs::MAX_TEAMS)
        for (const auto& entry : level->racks[size_t(u->team)]) {
            WeaponRack* rack = entry.second;
            if (plat::flat_dist(rack->global_position(), point) < reach + 0.7f && rack->on_struck(u, damage))
                return true;
        }
    if (level->resources) {
        if (ResourceField::Node_* n = level->resources->nearest(point, reach + 0.8f)) {
            Defs::Carry got = level->resources->strike(n, u);
            // A strike may yield nothing yet. The swing is spent all the same, but the load and
            // the event wait for a yield.
            if (got != Defs::Carry::NONE) {
                u->set_carry(got);
                events.emit(MatchEvents::Gathered{u});
            }
            return true;
        }
    }
    return false;
}

// Returns true when the shot is used up and should go no further.
bool Match::projectile_hits_structures(Projectile* p, Vec3 prev, Vec3 pos) {
    if (!p || !level) return false;
    // The shot is tested along the whole step it made this tick, so a fast one cannot pass through.
    if (!plat::is_finite(prev)) prev = pos;
    // The shooter can be gone while its shot still flies. The hit then counts without a source,
    // and the dynamic_cast of a null pointer below simply stays null.
    Combatant* shooter = p->shooter.get();
    for (const plat::Weak<Barricade>& w : barricades) {
        Barricade* b = w.get();
        if (!b || b->team == p->team || flat_dist_to_segment(prev, pos, b->global_position()) >= 1.3f)
            continue;
        b->take_hit(0.7f * p->damage, dynamic_cast<Unit*>(shooter));
        return true;
    }
    for (Gate* g : level->gates) {
        // A gate that blocks stops shots from its own team too, but only those of other teams
        // damage it, at 0.8 of their strength.
        if (!g->is_blocking() || !g->crossed_by(prev, pos)) continue;
        if (g->team != p->team) g->take_hit(0.8f * p->damage, shooter);
        return true;
    }
    Egg* e = raided_egg(p->team);
    if (!e) return false;
    // An egg in someone's arms cannot be shot; it has to lie in its nest or on the ground.
    bool lies = e->state == Egg::State::HOME || e->state == Egg::State::DROPPED;
    if (lies && plat::flat_dist(e->global_position(), pos) < 0.7f) {
        e->on_struck(shooter, p->damage);
        return true;
    }
    if (Decoy* d = _decoy_near(e, pos, 0.7f)) {
        d->on_struck(shooter, p->damage);
        return true;
    }
    return false;
}

// Null when the mode has no raids, the team is out of range or the target has no egg, so callers
// have to test the result.
Egg* Match::raided_egg(int team) const {
    if (!mode_has_raids() || team < 0 || team >= team_count) return nullptr;
    size_t target = size_t(other(team));
    return target < eggs.size() ? eggs[target] : nullptr;
}

Decoy* Match::_decoy_near(const Egg* e, Vec3 point, float radius) const {
    // Takes the first match in the list, not the nearest. Decoys already queued for deletion are
    // passed over, and e must not be null.
    for (Decoy* d : e->decoys)
        if (d && !d->is_queued_for_deletion() && plat::flat_dist(d->global_position(), point) < radius)
            return d;
    return nullptr;
}

void Match::frost_area(int team, Vec3 pos, float radius) {
    if (team < 0 || team >= team_count) return;
    size_t target = size_t(other(team));
    if (target >= eggs.size()) return;
    Egg* e = eggs[target];
    if (e->rune != Defs::Rune::FIRE || plat::flat_dist(e->global_position(), pos) >= radius + 1.0f) return;
    // Set, not added: a second frost after 4 seconds brings the time back to 6 instead of
    // stacking.
    e->fire_supp = 6.0f;
    events.emit(MatchEvents::FireQuenched{e});
    announce(Defs::t("Feuerrune gelöscht!"), Color::hex(Defs::RUNE_COLOR[size_t(Defs::Rune::FROST)]));
}

void Match::dispel_illusions(int team, Vec3 pos, float radius) {
    if (team < 0 || team >= team_count) return;
    size_t target = size_t(other(team));
    if (target >= eggs.size()) return;
    // Each pop takes the decoy out of the egg's list.
    plat::for_each_alive(eggs[target]->decoys, [&](Decoy* d) {
        if (plat::flat_dist(d->global_position(), pos) < radius) d->pop(nullptr);
    });
}

void Match::kick_ball(Unit* u, Vec3 dir, float reach, float damage) {
    if (!ball || !u || ball->pause_t > 0.0f) return;
    Vec3 to = plat::flat(ball->global_position() - u->global_position());
    float len = glm::length(to);
    Vec3 fwd = plat::safe_normalized(plat::flat(dir));
    if (len > reach + Ball::RADIUS + 0.4f) return;
    // The ball must lie within 75 degrees to either side of the kick. Closer than 0.5 its
    // direction means little, so the angle is not tested and the kick goes straight ahead.
    if (len > 0.5f && plat::rad_to_deg(plat::angle_between(fwd, to)) > 75.0f) return;
    // The sum of two unit vectors points halfway between them: a ball 60 degrees off the facing
    // flies off at 30.
    Vec3 along = len < 0.5f ? fwd : plat::safe_normalized(fwd + to / len);
    // Damage 20 gives a kick of 9 + 7 = 16.
    ball->kick(along, 9.0f + damage * 0.35f);
}

// Costs a carrier its load and a short stun. Someone with empty hands is not stunned, since that
// case returns early.
void Match::knock_loose(Unit* u, Vec3 dir) {
    static constexpr float LOOSE_DIST = 2.5f;
    static constexpr float LOOSE_STUN = 0.4f;
    if (!u) return;
    Vec3 at = map->on_ground(u->global_position() + plat::safe_normalized(plat::flat(dir)) * LOOSE_DIST);
    switch (u->carry) {
    case Defs::Carry::EGG:
        if (!u->egg) return;
        // drop_carried_egg clears the carry state itself; the other cases have to do it here.
        drop_carried_egg(u, at);
        break;
    case Defs::Carry::SHARD:
        u->set_carry(Defs::Carry::NONE);
        _spawn_pickup_shard(at);
        break;
    case Defs::Carry::LOG:
    case Defs::Carry::ORE:
        // Logs and ore are lost for good: only an event marks the spot, and no pickup appears.
        u->set_carry(Defs::Carry::NONE);
        events.emit(MatchEvents::LoadDropped{at});
        break;
    case Defs::Carry::NONE:
        return;
    }
    u->stun(LOOSE_STUN);
    events.emit(MatchEvents::KnockedLoose{u});
}
