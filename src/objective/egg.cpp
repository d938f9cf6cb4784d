#include "objective/egg.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/arena.h"
#include "game/game_services.h"
#include "objective/decoy.h"
#include "objective/dragon.h"
#include "platform/core/format.h"
#include "platform/core/node_snapshot.h"
#include "units/unit.h"
#include "world/altar.h"
#include "world/level.h"
#include "world/map_data.h"
#include "world/nest.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

Color light_of(int team) {
    return Defs::team_light(team);
}

// The struggle, the cry and the flight last spans worked out from the egg's energy, its panic and the
// length of the throw, so they fall between ticks; such a span ends on the tick within a quarter tick of
// it rather than a whole tick later.
Countdown egg_span(float seconds) {
    return Countdown(double(seconds) - 0.25 / Ticks::RATE);
}

} // namespace

Egg::Egg() : plat::Node3D("Egg") {}

Egg::~Egg() = default;


Vec3 Egg::_nest_point() const {
    return nest ? nest->egg_position() : home_pos;
}

bool Egg::_altar_point(int t, Vec3& out) const {
    Arena* m = arena;
    if (!m || t < 0) return false;
    if (m->level && t < int(m->level->altars.size()) && m->level->altars[size_t(t)]) {
        out = m->level->altars[size_t(t)]->global_position();
        return true;
    }
    if (m->map && t < m->map->teams) {
        out = m->map->to_world(m->map->altar[size_t(t)]);
        return true;
    }
    return false;
}

bool Egg::_is_rival(int other_team) const {
    return Defs::other(other_team, teams_in_play(arena)) == team;
}

Vec3 Egg::_walkable(Vec3 p) const {
    Arena* m = arena;
    if (!m || !m->map) return p;
    plat::Vec2i cell = MapData::to_cell(p);
    if (!m->map->is_walk_blocked(cell)) return p;
    return m->map->to_world(m->map->nearest_walkable(cell));
}

void Egg::setup(int team_id, Nest* home_nest) {
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    nest = home_nest;
    home_pos = nest ? nest->egg_position() : global_position();
    _place(home_pos);
    _net_pos = home_pos;

    _pivot = add_child(std::make_unique<plat::Node3D>("Pivot"));
    _glow = Mats::glow(light_of(team), 1.0f)->duplicate_standard();
    build_body(_pivot, team, _glow);
    _rune_node = add_child(std::make_unique<plat::Node3D>("Rune"));
    Color beacon = light_of(team);
    beacon.a = 0.25f;
    _beacon = Meshes::part(this, Meshes::cylinder(8), Mats::ghost(beacon), Vec3(0.0f, 4.0f, 0.0f),
                           Vec3(0.9f, 8.0f, 0.9f));
    _beacon->set_name("Beacon");
    _beacon->set_cast_shadow(false);
    _beacon->hide();
    _update_glow();
}

Defs::Rune Egg::element() const {
    return rune != Rune::NONE ? rune : Defs::TEAM_ELEMENT[size_t(team)];
}

float Egg::carry_speed_mult(const Unit* u) const {
    float m = 0.95f - 0.27f * energy / Defs::MAX_ENERGY + HELP_BONUS * float(helpers);
    if (!u) return m;
    if (rune == Rune::FROST && u->thaw_t <= 0.0f) m *= 0.65f;
    Arena* mt = arena;
    if (mt && u->team >= 0 && u->team < int(mt->eggs.size()) && mt->eggs[size_t(u->team)] &&
        mt->eggs[size_t(u->team)]->rune == Rune::WIND)
        m *= 1.18f;
    if (u->cls == Defs::Cls::ROGUE) m *= 1.12f;
    return m;
}

int Egg::count_helpers(const Unit* c) const {
    Arena* m = arena;
    if (!m || !c) return 0;
    int n = 0;
    const Vec3 at = c->global_position();
    for (const Unit* u : m->units) {
        if (u == c || !u->alive || u->team != c->team || u->carry != Defs::Carry::NONE) continue;
        if (plat::flat_dist(u->global_position(), at) <= HELP_RADIUS) ++n;
    }
    return std::min(n, MAX_HELPERS);
}

bool Egg::can_take(const Unit* u) const {
    if (!u || (state != State::HOME && state != State::DROPPED)) return false;
    if (!_is_rival(u->team) || u->carry != Defs::Carry::NONE) return false;
    if (shell_hp > 0.0f || !u->alive || u->chicken_t > 0.0f) return false;
    Arena* m = arena;
    return !(m && m->siege_safe(team));
}

void Egg::take(Unit* u) {
    if (!u) return;
    const bool from_home = state == State::HOME;
    state = State::CARRIED;
    carrier = u;
    helpers = 0;
    u->set_carry(Defs::Carry::EGG);
    u->egg = this;
    _cry_t = 1.0f;
    _cried_close = false;
    _clear_decoys();
    if (_beacon) _beacon->hide();
    GameServices& sv = GameServices::get();
    sv.play_at("egg_grab", global_position());
    sv.fx_magic(global_position() + Vec3(0.0f, 0.8f, 0.0f), light_of(team));
    if (from_home) u->steals += 1;
    taken.emit(this, u, from_home);
}

void Egg::drop(Vec3 point) {
    if (carrier) carrier->set_carry(Defs::Carry::NONE);
    carrier = nullptr;
    state = State::DROPPED;
    drop_return = DROP_RETURN;
    Vec3 spot = _walkable(point);
    spot.y = ground_y(arena, spot) + 0.05f;
    _place(spot);
    if (_beacon) _beacon->show();
    GameServices& sv = GameServices::get();
    sv.play_at("egg_squeak", spot);
    sv.fx_puff(spot);
    _roll_path.clear();
    _roll_i = 0;
    Arena* m = arena;
    if (rune == Rune::WIND && m && m->level) _roll_path = m->level->find_path(team, spot, home_pos);
    dropped.emit(this);
}

void Egg::throw_to(Vec3 target) {
    if (state != State::CARRIED || !carrier) return;
    Unit* thrower = carrier;
    _fly_team = thrower->team;
    thrower->set_carry(Defs::Carry::NONE);
    carrier = nullptr;
    state = State::FLYING;
    _fly_from = global_position();
    const Vec3 from = thrower->global_position();
    if (!plat::is_finite(target)) target = from;
    Vec3 off = plat::flat(target - from);
    if (glm::length(off) > THROW_RANGE) {
        off = plat::safe_normalized(off) * THROW_RANGE;
        target = Vec3(from.x + off.x, target.y, from.z + off.z);
    }
    target = _walkable(target);
    _fly_to = on_ground(arena, target);
    _fly_dur = std::clamp(plat::flat_dist(_fly_from, _fly_to) / 14.0f, 0.3f, 0.8f);
    _flight = egg_span(_fly_dur);
    GameServices& sv = GameServices::get();
    sv.play_at("bomb_throw", global_position());
    if (thrower->is_player) sv.unlock("pass");
}

void Egg::return_home(Unit* by) {
    if (carrier) carrier->set_carry(Defs::Carry::NONE);
    carrier = nullptr;
    state = State::HOME;
    if (_beacon) _beacon->hide();
    home_pos = _nest_point();
    _place(home_pos);
    GameServices& sv = GameServices::get();
    sv.fx_ring(home_pos, 3.0f, light_of(team));
    sv.fx_magic(home_pos + Vec3(0.0f, 0.8f, 0.0f), light_of(team));
    sv.play_at("respawn", home_pos);
    if (by) add_energy(5.0f);
    returned.emit(this, by);
}

void Egg::add_energy(float amount) {
    if (dragon || dormant > 0.0f || !std::isfinite(amount)) return;
    energy = std::clamp(energy + amount, 0.0f, Defs::MAX_ENERGY);
}

void Egg::settle_capture(Egg* capturer_egg) {
    energy = std::max(0.0f, energy - CAPTURE_LOSS);
    if (capturer_egg && capturer_egg != this) capturer_egg->add_energy(CAPTURE_GAIN);
    shatter_rune();
    return_home(nullptr);
}

void Egg::end_whelp() {
    dragon.reset();
    dormant = DORMANT_TIME;
}

Dragon* Egg::hatch_whelp(int team_size) {
    Arena* m = arena;
    if (!m || dragon) return nullptr;
    Dragon* d = m->add_actor(std::make_unique<Dragon>());
    d->setup(this, team_size);
    dragon = d;
    energy = 0.0f;
    return d;
}

bool Egg::_carrier_lost() const {
    return state != State::CARRIED || !carrier || !carrier->alive;
}

void Egg::on_tick(double delta) {
    Arena* m = arena;
    if (!m) return;
    const float dt = float(delta);
    if (m->net_client) {
        _client_step(dt);
        return;
    }
    if (m->state == Arena::State::ENDED) return;
    _t += dt;
    _shake = std::max(0.0f, _shake - dt);
    _defend_cd = std::max(0.0f, _defend_cd - dt);
    fire_supp = std::max(0.0f, fire_supp - dt);
    dormant.run(dt);
    switch (state) {
    case State::HOME:
        _home_step(dt);
        break;
    case State::CARRIED:
        _carried_step(dt);
        break;
    case State::DROPPED:
        _dropped_step(dt);
        break;
    case State::FLYING:
        _flying_step(dt);
        break;
    }
    _update_glow();
}

void Egg::_home_step(float dt) {
    Arena* m = arena;
    if (!dragon && dormant <= 0.0f)
        energy = std::min(Defs::MAX_ENERGY, energy + PASSIVE_GAIN * m->energy_rate * dt);
    if (energy >= Defs::MAX_ENERGY && !dragon && dormant <= 0.0f) {
        full.emit(this);
        return;
    }
    _aura_t.run(dt);
    if (!_aura_t.running()) {
        _aura_t = 0.5f;
        const Vec3 at = global_position();
        plat::for_each_alive(m->combatants(), [&](Combatant* c) {
            if (!c->alive) return;
            const float d = plat::flat_dist(c->global_position(), at);
            if (c->team != team) {
                if (energy >= 50.0f && d < 9.0f) c->revealed.at_least(1.0f);
                Unit* u = dynamic_cast<Unit*>(c);
                if (rune == Rune::FROST && u && u->thaw_t <= 0.0f && d < FROST_RADIUS)
                    u->apply_slow(0.8f, 0.6f);
            } else if (energy >= 85.0f && d < 6.0f) {
                c->heal(1.5f);
            }
        });
    }
    _fire_home(dt);
    _illusion_timer(dt);
}

void Egg::_carried_step(float dt) {
    if (_carrier_lost()) {
        drop(global_position());
        return;
    }
    _place(carrier->global_position() + Vec3(0.0f, CARRY_HEIGHT, 0.0f));
    helpers = count_helpers(carrier);

    Arena* m = arena;
    const float lost = std::min(energy, SIPHON * dt);
    energy -= lost;
    const int ct = carrier->team;
    if (ct >= 0 && ct < int(m->eggs.size()) && m->eggs[size_t(ct)] && m->eggs[size_t(ct)] != this)
        m->eggs[size_t(ct)]->add_energy(lost * 0.5f);
    _struggle(dt);
    if (_carrier_lost()) return;
    _fire_carried(dt);
    if (_carrier_lost()) return;
    _frost_trail(dt);
    _cry(dt);

    Vec3 altar;
    if (_altar_point(carrier->team, altar) &&
        plat::flat_dist(carrier->global_position(), altar) < Altar::RADIUS)
        captured.emit(this, carrier);
}

void Egg::_struggle(float dt) {
    _struggle_t.run(dt);
    if (_struggle_t.running()) return;
    _struggle_t = egg_span(std::max(2.5f, 5.0f - energy / 40.0f));
    _shake = 0.5f;
    carrier->stun(0.3f);
    GameServices& sv = GameServices::get();
    sv.play_at("egg_squeak", global_position(), -3.0f);
    sv.fx_magic(global_position(), light_of(team));
    if (energy >= 60.0f) carrier->take_damage(6.0f, nullptr);
}

void Egg::_cry(float dt) {
    Vec3 altar;
    float panic = 0.0f;
    if (_altar_point(carrier->team, altar)) {
        const float d = plat::flat_dist(carrier->global_position(), altar);
        panic = std::clamp(1.0f - (d - Altar::RADIUS) / PANIC_DIST, 0.0f, 1.0f);
    }
    GameServices& sv = GameServices::get();
    _cry_t.run(dt);
    if (!_cry_t.running()) {
        _cry_t = egg_span(4.0f - 2.9f * panic);
        _shake = 0.25f + 0.4f * panic;
        sv.play_at("egg_cry", global_position(), -8.0f + 10.0f * panic, 0.06f, 1.0f + 0.25f * panic);
        static constexpr const char* LINES[3] = {N_("Help!"), N_("Put me down!"), N_("HELP!!")};
        const int i = std::min(int(panic * 3.0f), 2);
        sv.fx_text(global_position() + Vec3(0.0f, 0.9f, 0.0f), Defs::t(LINES[i]), light_of(team),
                   0.9f + 0.5f * panic);
    }
    if (!_cried_close && panic >= 0.6f) {
        _cried_close = true;
        if (Arena* m = arena)
            m->announce(plat::format(Defs::t("The %s screams for help – it's almost at the enemy altar!"),
                                     Defs::egg_name(team)),
                        light_of(team), false, team);
    }
}

void Egg::_dropped_step(float dt) {
    drop_return.run(dt);
    if (!drop_return.running()) {
        return_home(nullptr);
        return;
    }
    _roll(dt);
    Arena* m = arena;
    const Vec3 at = global_position();
    for (size_t i = 0; i < m->units.size(); ++i) {
        Unit* u = m->units[i];
        if (!u->alive || plat::flat_dist(u->global_position(), at) > PICKUP_RADIUS) continue;
        if (u->team == team) {
            return_home(u);
            return;
        }
        if (can_take(u)) {
            take(u);
            return;
        }
    }
}

void Egg::_flying_step(float dt) {
    _flight.run(dt);
    const float k = _flight.running() ? std::clamp(1.0f - _flight.seconds() / _fly_dur, 0.0f, 1.0f) : 1.0f;
    Vec3 p = glm::mix(_fly_from, _fly_to, k);
    p.y = plat::lerp(_fly_from.y, _fly_to.y + 0.1f, k) + std::sin(k * plat::PI) * 2.2f;
    _place(p);
    if (_pivot) {
        Vec3 r = _pivot->rotation();
        r.z += 12.0f * dt;
        _pivot->set_rotation(r);
    }
    if (k < 1.0f) return;
    if (_pivot) {
        Vec3 r = _pivot->rotation();
        r.z = 0.0f;
        _pivot->set_rotation(r);
    }
    Arena* m = arena;
    Unit* catcher = nullptr;
    float best = PICKUP_RADIUS + 0.4f;
    for (Unit* u : m->units) {
        if (!u->alive) continue;
        const bool owner = u->team == team;
        const bool mate = u->team == _fly_team && u->carry == Defs::Carry::NONE;
        if (!owner && !mate) continue;
        const float d = plat::flat_dist(u->global_position(), _fly_to);
        if (d < best) {
            best = d;
            catcher = u;
        }
    }
    if (catcher && catcher->team == team) {
        return_home(catcher);
    } else if (catcher) {
        state = State::DROPPED;
        take(catcher);
    } else {
        drop(_fly_to);
    }
}

void Egg::_client_step(float dt) {
    _t += dt;
    const Vec3 at = global_position();
    if (glm::length(_net_pos - at) > 3.0f)
        _place(_net_pos);
    else
        _place(glm::mix(at, _net_pos, 1.0f - std::exp(-18.0f * dt)));
    _update_glow();
}
