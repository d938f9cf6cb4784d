/*
 * Runs a flying whelp that fights for its egg's team, on the host as a small AI and on clients as
 * a smoothed copy. setup() or setup_net() feeds _init(), which places it and builds the model. On
 * the host _choose() sets `target` or `_goal` at intervals, and _host_step() flies, turns and
 * breathes by those two. On clients net_apply() stores the received state and _client_step() moves
 * towards it. Death and expiry clear `alive` and emit a signal but leave the node in place;
 * vanish() is what removes it.
 */
#include "objective/dragon.h"

#include "art/dragon_mesh.h"
#include "art/mats.h"
#include "core/arena.h"
#include "game/game_services.h"
#include "objective/egg.h"
#include "platform/core/node_snapshot.h"
#include "platform/core/rng.h"
#include "platform/core/utf8.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/map_data.h"
#include "world/nest.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

constexpr Vec3 UP{0.0f, 1.0f, 0.0f};

} // namespace

Dragon::Dragon() : Combatant("Dragon") {
    set_collision_mask(0);
}

Dragon::~Dragon() = default;


Color Dragon::element_color(Rune r) {
    switch (r) {
    case Rune::FIRE:
        return Color::hex("e8502a");
    case Rune::STONE:
        return Color::hex("8a7a66");
    case Rune::WIND:
        return Color::hex("6fd6a0");
    case Rune::ILLUSION:
        return Color::hex("a46cff");
    default:
        return Color::hex("5fb8ff");
    }
}

// Hit points grow with the team: 4 members give 240 + 25 * 4 = 340. Without an egg the element is
// FROST.
void Dragon::setup(Egg* from_egg, int team_size) {
    _init(from_egg, from_egg ? from_egg->element() : Rune::FROST,
          240.0f + 25.0f * float(std::clamp(team_size, 0, 100)));
}

// Both values are range-checked because the cast to Rune and the later clamping against max_hp
// rely on them: an unknown element becomes FROST, and a maximum that is zero, negative, infinite
// or too large becomes 240.
void Dragon::setup_net(Egg* from_egg, int element_value, float max_hit_points) {
    const Rune el =
        element_value >= 0 && element_value < Defs::RUNE_COUNT ? Rune(element_value) : Rune::FROST;
    const bool hp_ok = std::isfinite(max_hit_points) && max_hit_points > 0.0f && max_hit_points < 100000.0f;
    _init(from_egg, el, hp_ok ? max_hit_points : 240.0f);
}

void Dragon::_init(Egg* from_egg, Rune elem, float max_hit_points) {
    egg = from_egg;
    team = egg ? egg->team : 0;
    element = elem;
    max_hp = max_hit_points;
    hp = max_hp;
    hit_radius = 1.0f;
    hit_height = FLY_HEIGHT;
    display_name = Defs::t("Drachenjunges");
    const Vec3 at = egg ? on_ground(arena, egg->global_position()) : global_position();
    set_global_position(at);
    _goal = at;
    _net_pos = at;
    _build_model();
}

void Dragon::_build_model() {
    _parts.clear();
    _model = add_child(std::make_unique<plat::Node3D>("Model"));
    _model->set_scale(Vec3(1.35f));
    const Color c = element_color(element);
    const std::shared_ptr<const plat::Material> mat = DragonMesh::material();
    // Each part keeps its own material, so that the white flash can be undone.
    auto keep = [&](plat::MeshInstance3D* mi) {
        if (mi) _parts.emplace_back(mi, mi->material_override());
    };
    _body = _model->add_child(std::make_unique<plat::Node3D>("Body"));
    keep(DragonMesh::build_body(_body, c, mat));
    _tail = _model->add_child(std::make_unique<plat::Node3D>("Tail"));
    _tail->set_position(Vec3(0.0f, -0.05f, -0.85f));
    keep(DragonMesh::build_tail(_tail, c, mat));
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        _wings[size_t(i)] = _model->add_child(std::make_unique<plat::Node3D>(i == 0 ? "WingL" : "WingR"));
        _wings[size_t(i)]->set_position(Vec3(0.4f * side, 0.3f, 0.0f));
        keep(DragonMesh::build_wing(_wings[size_t(i)], side, c, mat));
    }
    // Pose the new model at once; it would otherwise stand full-sized at ground level until the
    // first tick.
    _move_parts();
    _hover(in_intro() ? intro_factor() : 1.0f);
}

// Eases out with a cubic: quick at first, slow at the end. Halfway through INTRO_T it is already 1
// - 0.5^3 = 0.875.
float Dragon::intro_factor() const {
    const float x = std::clamp(_t / INTRO_T, 0.0f, 1.0f);
    const float u = 1.0f - x;
    return 1.0f - u * u * u;
}

float Dragon::model_yaw() const {
    return _model ? _model->rotation().y : 0.0f;
}

// A direction without a horizontal part is ignored, so _facing is not overwritten with a zero
// vector, which would leave breathe() without an aim. Yaw is measured from +z towards +x.
void Dragon::set_facing(Vec3 dir) {
    Vec3 f = plat::safe_normalized(plat::flat(dir));
    if (glm::length(f) < 0.5f) return;
    _facing = f;
    if (_model) {
        Vec3 r = _model->rotation();
        r.y = std::atan2(_facing.x, _facing.z);
        _model->set_rotation(r);
    }
}

// `factor` scales only the height; the size follows the intro itself, from a quarter of the full
// 1.35 up to all of it. The bob is 0.18 either way.
void Dragon::_hover(float factor) {
    if (!_model) return;
    const float k = in_intro() ? intro_factor() : 1.0f;
    _model->set_scale(Vec3(1.35f * (0.25f + 0.75f * k)));
    Vec3 p = _model->position();
    p.y = (FLY_HEIGHT + 0.18f * std::sin(3.0f * _t)) * factor;
    _model->set_position(p);
}

void Dragon::_move_parts() {
    for (int i = 0; i < 2; ++i) {
        if (!_wings[size_t(i)]) continue;
        const float side = i == 0 ? -1.0f : 1.0f;
        _wings[size_t(i)]->set_rotation(
            Vec3(0.0f, side * 0.12f * std::cos(9.0f * _t), side * (0.35f + 0.5f * std::sin(9.0f * _t))));
    }
    if (_tail)
        _tail->set_rotation(Vec3(0.08f * std::sin(3.0f * _t + 1.0f), 0.3f * std::sin(2.6f * _t), 0.0f));
}

void Dragon::_set_flash(bool on) {
    for (auto& [mi, mat] : _parts) mi->set_material_override(on ? Mats::flash() : mat);
}

// Falls back from the nest node to the map's nest cell, then to the whelp's own position, so
// callers get a point even for a team number out of range.
Vec3 Dragon::_nest_point(int t) const {
    Arena* m = arena;
    if (m && m->level && t >= 0 && t < int(m->level->nests.size()) && m->level->nests[size_t(t)])
        return m->level->nests[size_t(t)]->global_position();
    if (m && m->map && t >= 0 && t < Defs::MAX_TEAMS) return m->map->to_world(m->map->nest[size_t(t)]);
    return global_position();
}

void Dragon::on_tick(double delta) {
    Arena* m = arena;
    if (!m) return;
    const float dt = float(delta);
    if (m->net_client) {
        _client_step(dt);
        return;
    }
    if (!alive) return;
    _host_step(dt);
}

void Dragon::_host_step(float dt) {
    // The intro's clock runs on the host as well: without it the whelp would stay small, still and
    // invulnerable for ever.
    _t += dt;
    _intro.run(dt);
    GameServices& sv = GameServices::get();
    // Leaving early here means `life`, choices and breath start only after the intro, so the intro
    // costs none of the life time.
    if (in_intro()) {
        _hover(intro_factor());
        _move_parts();
        plat::Rng& rng = plat::Rng::global();
        if (rng.chance(0.25f)) {
            const Vec3 p =
                global_position() + Vec3(rng.randf_range(-0.8f, 0.8f), 0.3f, rng.randf_range(-0.8f, 0.8f));
            sv.fx_puff(p, Color{0.95f, 0.92f, 0.85f, 0.6f});
        }
        return;
    }

    life.run(dt);
    if (!life.running()) {
        alive = false;
        expired.emit(this);
        return;
    }
    _think.run(dt);
    if (!_think.running()) {
        _think = THINK_EVERY;
        _choose();
    }
    // _choose() runs only at intervals, so a target that dies in between is dropped here; the
    // whelp then heads for the last _goal until the next choice.
    if (target && !target->alive) target.reset();

    const Vec3 at = global_position();
    Vec3 goal = _goal;
    Combatant* tg = target.get();
    if (tg) {
        const Vec3 to = plat::flat(tg->global_position() - at);
        const float d = glm::length(to);
        // Hold 3.5 units from the target: at distance 10 it flies towards a point 6.5 ahead, and
        // inside 3.5 it stays put and does not back off.
        goal = d > 3.5f ? at + to / d * (d - 3.5f) : at;
    }
    Vec3 way = plat::flat(goal - at);
    const float wd = glm::length(way);
    Vec3 p = at;
    // The step is capped by the remaining way so that it cannot overshoot, and the last 0.2 is
    // ignored to stop jitter around the goal.
    if (wd > 0.2f) p += way / wd * std::min(SPEED * dt, wd);
    p.y += (ground_y(arena, p) - p.y) * 0.15f;
    set_global_position(p);

    // Faces the target even while hovering still; without one it looks where it flies. The share
    // passed to turn() is about 0.12 at 60 ticks a second.
    const Vec3 look = tg ? plat::flat(tg->global_position() - p) : plat::flat(goal - p);
    if (glm::length(look) > 0.1f)
        set_facing(Defs::turn(_facing, plat::safe_normalized(look), 1.0f - std::exp(-8.0f * dt)));

    _hover(1.0f);
    _move_parts();

    _breath_cd.run(dt);
    tg = target.get();
    if (tg && !_breath_cd.running() &&
        plat::flat_dist(tg->global_position(), p) < BREATH_RANGE + tg->hit_radius)
        breathe();
    // breathe() runs other combatants' damage code; if this whelp was slain or queued for deletion
    // meanwhile, the rest of the tick is skipped.
    if (!alive || is_queued_for_deletion()) return;

    _reveal_t.run(dt);
    if (!_reveal_t.running()) {
        _reveal_t = REVEAL_EVERY;
        _reveal();
    }
    if (_flash.running()) {
        _flash.run(dt);
        if (!_flash.running()) _set_flash(false);
    }
}

// The order is the priority: whoever carries the own egg, an enemy within 12 of the home nest,
// escort of a teammate carrying the rival egg, an enemy within 14 of the whelp, and last following
// a teammate. A set `target` overrides _goal in _host_step(), so the last branch must clear the
// old target for its _goal to count.
void Dragon::_choose() {
    Arena* m = arena;
    const int rival = m->other(team);
    Egg* own_egg = egg;
    Egg* raided = rival >= 0 && rival < int(m->eggs.size()) ? m->eggs[size_t(rival)] : nullptr;
    const Vec3 home = _nest_point(team);
    if (own_egg && own_egg->state == Egg::State::CARRIED && own_egg->carrier) {
        target = own_egg->carrier;
        intent = Defs::t("jagt den Dieb!");
        return;
    }
    if (Combatant* c = m->nearest_enemy_of(team, home, 12.0f)) {
        target = c;
        intent = Defs::t("verteidigt den Hort");
        return;
    }
    if (raided && raided->state == Egg::State::CARRIED && raided->carrier && raided->carrier->team == team) {
        const Unit* c = raided->carrier;
        _goal = c->global_position() - 2.0f * c->facing;
        target = m->nearest_enemy_of(team, c->global_position(), 7.0f);
        intent = Defs::t("eskortiert den Träger");
        return;
    }
    if (Combatant* c = m->nearest_enemy_of(team, global_position(), 14.0f)) {
        target = c;
        intent = Defs::t("greift an");
        return;
    }
    target.reset();
    // Picks the living teammate closest to the rival nest, that is, the one furthest forward; with
    // nobody alive it goes home.
    const Vec3 front = _nest_point(rival);
    const Unit* best = nullptr;
    float best_d = 0.0f;
    for (const Unit* u : m->units) {
        if (!u->alive || u->team != team) continue;
        const float d = plat::flat_dist(u->global_position(), front);
        if (!best || d < best_d) {
            best = u;
            best_d = d;
        }
    }
    _goal = best ? best->global_position() : home;
    intent = Defs::t("sucht Gegner");
}

void Dragon::breathe() {
    _breath_cd = BREATH_CD;
    GameServices& sv = GameServices::get();
    const Vec3 base = global_position();
    const Vec3 side = glm::cross(_facing, UP);
    const Color col = element_color(element);
    plat::Rng& rng = plat::Rng::global();
    for (int i = 0; i < 6; ++i) {
        const float fi = float(i);
        const Vec3 p = base + _facing * (1.2f + 0.9f * fi) +
                       side * (rng.randf_range(-0.2f, 0.2f) * (fi + 1.0f)) +
                       Vec3(0.0f, FLY_HEIGHT * (0.8f - 0.12f * fi), 0.0f);
        if (element == Rune::FIRE)
            sv.fx_fire(p);
        else if (element == Rune::FROST)
            sv.fx_frost(p);
        else
            sv.fx_magic(p, col);
    }
    sv.play_at(element == Rune::FIRE ? "fireball" : element == Rune::FROST ? "ice" : "spin", base);

    float knock = 0.0f;
    // The damage is the same for each element and the extra differs: FIRE and FROST are handed on
    // to take_damage(), STONE and WIND knock back, ILLUSION stuns.
    Rune passed = Rune::NONE;
    if (element == Rune::FIRE || element == Rune::FROST) passed = element;
    if (element == Rune::STONE) knock = 9.0f;
    if (element == Rune::WIND) knock = 12.0f;
    const float half_arc = plat::deg_to_rad(BREATH_ARC * 0.5f);
    Arena* m = arena;
    plat::for_each_alive(m->combatants(), [&](Combatant* c) {
        if (c == this || !c->alive || c->team == team) return;
        const Vec3 off = plat::flat(c->global_position() - base);
        const float d = glm::length(off);
        if (d > BREATH_RANGE + c->hit_radius) return;
        // Closer than 0.5 the direction is too unsteady to judge, so the arc is not tested there.
        if (d > 0.5f && plat::angle_between(off, _facing) > half_arc) return;
        c->take_damage(BREATH_DAMAGE, this, plat::safe_normalized(off), knock, passed);
        if (element == Rune::ILLUSION)
            if (Unit* u = dynamic_cast<Unit*>(c)) u->stun(0.6f);
    });
}

void Dragon::_reveal() {
    const Vec3 at = global_position();
    Arena* m = arena;
    plat::for_each_alive(m->combatants(), [&](Combatant* c) {
        if (!c->alive || c->team == team) return;
        if (plat::flat_dist(c->global_position(), at) < REVEAL_RADIUS)
            c->revealed.at_least(1.0f);
    });
}

// Friendly blows, blows during the intro and blows after death do nothing, so a slain whelp does
// not emit `slain` again. A null `src` belongs to no team and does damage. Direction, knock and
// element have no effect on the whelp.
void Dragon::take_damage(float amount, Combatant* src, Vec3 dir, float knock, Rune elem) {
    (void)dir, (void)knock, (void)elem;
    if (!alive || in_intro() || (src && src->team == team)) return;
    if (!std::isfinite(amount) || amount <= 0.0f) return;
    if (Arena* m = arena) amount *= m->damage_scale(src, this);
    hp -= amount;
    _flash = FLASH_TIME;
    _set_flash(true);
    GameServices& sv = GameServices::get();
    sv.play_at("hit", global_position(), -4.0f);
    if (sv.damage_numbers())
        sv.fx_text(center() + Vec3(0.0f, 1.0f, 0.0f), std::to_string(int(std::lround(amount))),
                   Color{1.0f, 0.95f, 0.6f, 1.0f});
    if (hp <= 0.0f) {
        hp = 0.0f;
        alive = false;
        slain.emit(this, src);
    }
}

void Dragon::vanish() {
    if (is_queued_for_deletion()) return;
    GameServices& sv = GameServices::get();
    sv.fx_puff(center());
    sv.fx_magic(center(), element_color(element));
    queue_free();
}

// Fields are known by position alone: net_apply() reads 3, 4, 5, 7 and 8, so a change of order
// here must be made there too.
plat::Array Dragon::net_state() const {
    return plat::Array{plat::Value(int64_t(net_id)),
                       plat::Value(int64_t(team)),
                       plat::Value(int64_t(element)),
                       plat::Value(Defs::net_point(global_position())),
                       plat::Value(model_yaw()),
                       plat::Value(hp),
                       plat::Value(max_hp),
                       plat::Value(intent),
                       plat::Value(life.seconds())};
}

void Dragon::net_apply(const plat::Array& row) {
    // From the network: a row with a field of the wrong kind or out of range changes nothing.
    if (row.size() < size_t(ROW_SIZE)) return;
    bool ok = true;
    const Vec3 pos = row[3].as_vec3(Vec3(0.0f), &ok);
    if (!ok || !plat::is_finite(pos)) return;
    const double yaw = row[4].as_float(0.0, &ok);
    if (!ok || !std::isfinite(yaw)) return;
    const double h = row[5].as_float(0.0, &ok);
    if (!ok || !std::isfinite(h)) return;
    const std::string& text = row[7].as_string(&ok);
    if (!ok) return;
    const double l = row[8].as_float(0.0, &ok);
    if (!ok || !std::isfinite(l)) return;
    _net_pos = pos;
    _net_yaw = float(yaw);
    const float new_hp = std::clamp(float(h), 0.0f, max_hp);
    // The flash is worked out from falling hit points: a drop of more than 0.5 shows it, smaller
    // differences pass without one.
    if (new_hp < hp - 0.5f) {
        _flash = FLASH_TIME;
        _set_flash(true);
    }
    hp = new_hp;
    // Shown as it came, without control characters, cut by characters so that no letter is split.
    intent.clear();
    size_t chars = 0;
    // decode() moves `at` on, so the loop has no step of its own; skipped control characters do
    // not count towards MAX_INTENT.
    for (size_t at = 0; at < text.size() && chars < MAX_INTENT;) {
        const uint32_t cp = plat::Utf8::decode(text, at);
        if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) continue;
        plat::Utf8::append(intent, cp);
        ++chars;
    }
    life = std::clamp(float(l), 0.0f, LIFE);
}

void Dragon::_client_step(float dt) {
    _t += dt;
    _intro.run(dt);
    // One time-based share serves place and yaw, about 18% per tick at 60 ticks a second, so both
    // close in at the same rate; lerp_angle() takes the short way round where the angle wraps.
    const float f = 1.0f - std::exp(-12.0f * dt);
    set_global_position(glm::mix(global_position(), _net_pos, f));
    if (_model) {
        Vec3 r = _model->rotation();
        r.y = plat::lerp_angle(r.y, _net_yaw, f);
        _model->set_rotation(r);
    }
    _hover(intro_factor());
    _move_parts();
    if (_flash.running()) {
        _flash.run(dt);
        if (!_flash.running()) _set_flash(false);
    }
}
