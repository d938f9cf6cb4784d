/*
 * Moves shots and thrown bombs, and applies their hits. A setup call fills the fields and builds
 * the visual; entering the tree then announces a real projectile once as a "proj" event, from
 * which setup_cosmetic can build a copy that flies but deals no damage. Every tick runs one of
 * three steps: bomb, cosmetic or straight. When a flight ends, _done blocks further steps while
 * the node waits to be freed.
 */
#include "combat/projectile.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/arena.h"
#include "game/game_services.h"
#include "platform/core/node_snapshot.h"
#include "platform/scene/cpu_particles_3d.h"
#include "platform/scene/mesh_instance_3d.h"
#include "units/combatant.h"
#include "units/unit.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/map_data.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

using plat::PI;
constexpr float TURN_SPEED = 0.1f; // slower shots keep their heading
constexpr float BOMB_MIN_TIME = 0.45f;
constexpr float BOMB_MAX_TIME = 0.95f;
constexpr float BOMB_SPIN = 10.0f;
// Bounds of a cosmetic copy's fields; a "proj" event outside them is dropped.
constexpr float MAX_COORD = 10000.0f;
constexpr float MAX_SPEED = 200.0f;
constexpr float MAX_LIFE = 10.0f;
constexpr float MAX_SIZE = 10.0f;
// Above both the 0.95 that setup_bomb can reach and the 0.8 that proj_event sends for other shots,
// so those durations pass the check.
constexpr float MAX_BOMB_TIME = 2.0f;

// The limit holds per axis, not for the length: with limit 200, (200, 200, 200) passes.
bool bounded(Vec3 v, float limit) {
    return plat::is_finite(v) && std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit;
}

// Sparks trailing a fireball or ice shard, attached to the shot itself and not scaled with it.
void add_trail(plat::Node* parent, Color tint) {
    auto trail = std::make_unique<plat::CpuParticles3D>("Trail");
    trail->set_amount(14);
    trail->set_lifetime(0.35f);
    trail->set_mesh(Meshes::sphere());
    trail->set_material_override(Mats::particle(true));
    trail->set_scale_range(0.12f, 0.22f);
    trail->set_spread(PI);
    trail->set_initial_velocity(0.0f, 0.6f);
    trail->set_gravity(Vec3(0.0f, 0.8f, 0.0f));
    trail->set_color(tint);
    trail->set_color_ramp(
        plat::Gradient::linear(Color{1.0f, 1.0f, 1.0f, 0.9f}, Color{1.0f, 1.0f, 1.0f, 0.0f}));
    parent->add_child(std::move(trail));
}

void no_shadows(plat::Node* n) {
    if (auto* mi = dynamic_cast<plat::MeshInstance3D*>(n)) mi->set_cast_shadow(false);
    for (plat::Node* c : n->children()) no_shadows(c);
}

} // namespace

void Projectile::setup(Kind k, Combatant* from, Vec3 pos, Vec3 velocity, float dmg, float lifetime) {
    kind = k;
    shooter = from;
    team = from ? from->team : 0;
    vel = velocity;
    damage = dmg;
    life = lifetime;
    set_position(Vec3(pos.x, ground_y(arena, pos) + HEIGHT, pos.z));
    // Comes last because the visual reads kind, vel and size. size is not a parameter, so a
    // different one must be assigned before setup is called.
    _build_visual();
}

void Projectile::setup_bomb(Combatant* from, Vec3 from_pos, Vec3 to, float dmg) {
    kind = Kind::BOMB;
    shooter = from;
    team = from ? from->team : 0;
    damage = dmg;
    bomb_start = from_pos;
    bomb_target = to;
    // A throw at one's own feet still takes 0.45 s, and a far one is capped at 0.95 s, so beyond
    // that distance the bomb flies faster.
    bomb_duration = std::clamp(plat::flat_dist(from_pos, to) / BOMB_SPEED, BOMB_MIN_TIME, BOMB_MAX_TIME);
    set_position(from_pos);
    _build_visual();
}

bool Projectile::setup_cosmetic(const plat::Array& event) {
    // The event comes from the network: every field is checked before any of it is used.
    if (event.size() < 10 || event[0].as_string() != "proj") return false;
    const plat::Value& pos = event[3];
    const plat::Value& velocity = event[4];
    const plat::Value& from = event[7];
    const plat::Value& to = event[8];
    for (const plat::Value* v : {&pos, &velocity, &from, &to})
        if (v->type() != plat::Value::Type::VEC3) return false;
    // Kept at 64 bits until the range check: cut to 32 bits first, 4294967296 would become 0 and
    // pass. The −1 fallbacks here and below lie outside the accepted ranges.
    int64_t k = event[1].as_int(-1);
    int64_t t = event[2].as_int(-1);
    float lifetime = float(event[5].as_float(-1.0));
    float scale = float(event[6].as_float(-1.0));
    float duration = float(event[9].as_float(-1.0));
    if (k < 0 || k >= KIND_COUNT || t < 0 || t >= Defs::MAX_TEAMS) return false;
    if (!bounded(pos.as_vec3(), MAX_COORD) || !bounded(velocity.as_vec3(), MAX_SPEED) ||
        !bounded(from.as_vec3(), MAX_COORD) || !bounded(to.as_vec3(), MAX_COORD))
        return false;
    // Written as negated range tests so that NaN, for which each comparison is false, is rejected
    // as well.
    if (!(lifetime >= 0.0f && lifetime <= MAX_LIFE) || !(scale > 0.0f && scale <= MAX_SIZE) ||
        !(duration > 0.0f && duration <= MAX_BOMB_TIME))
        return false;
    // Fields are assigned from here on, so a refused event leaves the projectile unchanged.
    cosmetic = true;
    kind = Kind(k);
    team = int(t);
    vel = velocity.as_vec3();
    life = lifetime;
    size = scale;
    bomb_start = from.as_vec3();
    bomb_target = to.as_vec3();
    bomb_duration = duration;
    set_position(pos.as_vec3());
    _build_visual();
    return true;
}

plat::Array Projectile::proj_event() const {
    // The order of the ten fields must match the indices setup_cosmetic reads. Other kinds send
    // zero points and 0.8, since a duration of 0 would be refused there.
    bool bomb = is_bomb();
    return plat::Array{plat::Value("proj"),
                       plat::Value(int64_t(kind)),
                       plat::Value(int64_t(team)),
                       plat::Value(global_position()),
                       plat::Value(vel),
                       plat::Value(double(life)),
                       plat::Value(double(size)),
                       plat::Value(bomb ? bomb_start : Vec3(0.0f)),
                       plat::Value(bomb ? bomb_target : Vec3(0.0f)),
                       plat::Value(double(bomb ? bomb_duration : 0.8f))};
}

bool Projectile::has_hit(const Combatant* c) const {
    for (const auto& h : _hit_list)
        if (h.get() == c) return true;
    return false;
}

void Projectile::on_enter_tree() {
    // A copy must not announce itself again, and _captured keeps a shot that re-enters the tree
    // from being sent twice.
    if (cosmetic || _captured) return;
    _captured = true;
    GameServices::get().net_capture(proj_event());
}

void Projectile::on_tick(double delta) {
    if (_done || !arena) return;
    float dt = float(delta);
    if (is_bomb())
        _bomb_step(dt);
    else if (cosmetic)
        _cosmetic_step(dt);
    else
        _straight_step(dt);
}

void Projectile::_fly(float delta) {
    Vec3 p = position() + vel * delta;
    float want = ground_y(arena, p) + HEIGHT;
    // Rising ground lifts the shot at once, while falling ground lets it sink gradually. With want
    // 1.0 and a sink step of 0.1, a height of 3.0 becomes 2.9, and 1.05 becomes 1.0 without
    // overshooting.
    p.y = want > p.y ? want : std::max(want, p.y - SINK_SPEED * delta);
    set_position(p);
    life -= delta;
    if (_visual && glm::length(vel) > TURN_SPEED) _visual->set_rotation(Vec3(0.0f, plat::yaw_of(vel), 0.0f));
}

void Projectile::_straight_step(float delta) {
    // The position before the move is kept so that structures are tested with both ends of the
    // step.
    Vec3 prev = position();
    _fly(delta);
    if (life <= 0.0f) return _finish(false);
    const MapData* md = arena->map.get();
    Vec3 p = position();
    if (md && md->is_shot_blocked_at(p)) {
        GameServices::get().play_at("arrow_hit", p, -4.0f);
        return _finish(true);
    }
    if (arena->projectile_hits_structures(this, prev, p)) return _finish(true);

    // Damage can kill a whelp, which leaves the list: walk the list as it stood, re-checking each entry.
    plat::NodeSnapshot list(arena->combatants());
    for (size_t i = 0; i < list.size(); ++i) {
        auto* c = static_cast<Combatant*>(list.live(i));
        if (!c || !c->alive || c->team == team || has_hit(c)) continue;
        Vec3 at = position();
        if (plat::flat_dist(c->global_position(), at) > c->hit_radius + HIT_SLACK) continue;
        float reach_y = HIT_HEIGHT + (c->is_flying() ? FLY_SLACK : 0.0f);
        if (std::abs(c->center().y - at.y) >= reach_y) continue;
        _hit(c);
        // pierce counts the targets passed through after a hit: with 2, the shot goes through two
        // and ends on the third.
        if (pierce <= 0) return _finish(true);
        --pierce;
    }
}

void Projectile::_cosmetic_step(float delta) {
    _fly(delta);
    const MapData* md = arena->map.get();
    Vec3 p = position();
    if (life <= 0.0f || (md && md->is_shot_blocked_at(p))) return _finish(false);
    if (const Level* level = arena->level)
        for (const Gate* g : level->gates)
            if (g && g->is_blocking() && g->contains(p)) return _finish(false);
    // Ends at the first enemy in flat range, ignoring height and pierce. A plain loop is enough
    // because nothing in it deals damage.
    for (Combatant* c : arena->combatants()) {
        if (!c || !c->alive || c->team == team) continue;
        if (plat::flat_dist(c->global_position(), p) <= c->hit_radius + HIT_SLACK) return _finish(false);
    }
}

void Projectile::_bomb_step(float delta) {
    bomb_elapsed += delta;
    // The lower bound on the duration avoids a division by zero; the clamp makes the last step
    // land at exactly k = 1.
    float k = std::clamp(bomb_elapsed / std::max(bomb_duration, 0.01f), 0.0f, 1.0f);
    Vec3 p = bomb_start + (bomb_target - bomb_start) * k;
    // The sine adds nothing at either end and the full BOMB_ARC at k = 0.5, so the bomb comes down
    // 0.25 above the target point.
    p.y = plat::lerp(bomb_start.y, bomb_target.y + 0.25f, k) + BOMB_ARC * std::sin(k * PI);
    set_position(p);
    if (_visual) _visual->set_rotation(Vec3(bomb_elapsed * BOMB_SPIN, 0.0f, 0.0f));
    if (k < 1.0f) return;
    _done = true;
    if (!cosmetic)
        arena->explode(bomb_target, BOMB_RADIUS, damage, shooter.get(), BOMB_STRUCTURE_MULT);
    queue_free();
}

void Projectile::_hit(Combatant* c) {
    // Recorded before the damage, so a piercing shot that still overlaps this target next tick
    // passes over it.
    _hit_list.emplace_back(c);
    Vec3 dir = plat::safe_normalized(vel);
    Combatant* src = shooter.get();
    c->take_damage(damage, src, dir, knock, element);
    if (auto* u = dynamic_cast<Unit*>(c)) {
        // The damage above may have killed the unit, hence the second look at alive.
        if (polymorph > 0.0f && u->alive) u->polymorph(polymorph);
        for (int i = 0; i < extra_chill; ++i) u->apply_chill(src);
    }
    // Enemies within splash take half the damage and knock, pushed along the flight direction: 20
    // on the target means 10 on a neighbour. The target itself is left out, but ones hit earlier
    // by a piercing shot are not.
    if (splash > 0.0f) {
        Vec3 at = position();
        plat::NodeSnapshot list(arena->combatants());
        for (size_t i = 0; i < list.size(); ++i) {
            auto* o = static_cast<Combatant*>(list.live(i));
            if (!o || o == c || !o->alive || o->team == team) continue;
            if (plat::flat_dist(o->global_position(), at) > splash) continue;
            o->take_damage(damage * 0.5f, src, dir, knock * 0.5f, element);
        }
    }
    Vec3 at = position();
    auto& gs = GameServices::get();
    if (kind == Kind::FIREBALL)
        gs.play_at("fire_hit", at, -3.0f);
    else if (kind == Kind::ICE)
        gs.play_at("freeze", at, -8.0f);
    else
        gs.play_at("arrow_hit", at, -3.0f);
}

// impact is false when the lifetime runs out and for cosmetic copies, which then vanish without an
// effect.
void Projectile::_finish(bool impact) {
    _done = true;
    if (impact) {
        Vec3 at = position();
        auto& gs = GameServices::get();
        if (kind == Kind::FIREBALL) {
            gs.fx_fire(at);
            gs.fx_puff(at, Color{0.3f, 0.28f, 0.25f, 0.6f});
        } else if (kind == Kind::ICE) {
            gs.fx_frost(at);
        } else {
            gs.fx_burst(at, Color{0.85f, 0.75f, 0.55f, 1.0f});
        }
    }
    queue_free();
}

void Projectile::_build_visual() {
    // A second call keeps the existing visual. The outer node takes the rotation and the inner
    // Body the size, so a trail hung on the outer one turns with the shot but keeps its scale.
    if (_visual) return;
    auto holder = std::make_unique<plat::Node3D>("Visual");
    _visual = add_child(std::move(holder));
    auto* body = _visual->add_child(std::make_unique<plat::Node3D>("Body"));
    body->set_scale(Vec3(size));
    switch (kind) {
    case Kind::ARROW:
    case Kind::BOLT:
    case Kind::POWER: {
        // At 0.7 the shaft spans z −0.49 to 0.21 and the cone 0.134 to 0.314, so the two overlap
        // without a gap.
        float len = kind == Kind::BOLT ? 0.45f : 0.7f;
        Color fletch = Color::hex(kind == Kind::POWER ? "fff3a0" : "f2e6c8");
        Meshes::part(body, Meshes::box(), Mats::solid(Color::hex("8a5a32")), Vec3(0.0f, 0.0f, -0.2f * len),
                     Vec3(0.05f, 0.05f, len));
        // A four-sided cone, tip turned from +y to +z.
        Meshes::part(body, Meshes::cone(4), Mats::solid(Color::hex("cfd6dd")), Vec3(0.0f, 0.0f, 0.32f * len),
                     Vec3(0.1f, 0.18f, 0.1f), Vec3(PI * 0.5f, 0.0f, 0.0f));
        Meshes::part(body, Meshes::box(), Mats::solid(fletch), Vec3(0.0f, 0.0f, -0.62f * len),
                     Vec3(0.16f, 0.02f, 0.14f));
        if (kind == Kind::POWER)
            Meshes::part(body, Meshes::sphere(), Mats::glow(Color::hex("fff3a0"), 1.5f, 0.5f), Vec3(0.0f),
                         Vec3(0.3f, 0.3f, 0.9f));
        break;
    }
    case Kind::FIREBALL:
        Meshes::part(body, Meshes::sphere(), Mats::glow(Color::hex("ff7a1f"), 1.8f), Vec3(0.0f), Vec3(0.38f));
        Meshes::part(body, Meshes::sphere(), Mats::glow(Color::hex("ffd36a"), 2.0f, 0.6f), Vec3(0.0f),
                     Vec3(0.55f));
        add_trail(_visual, Color{1.0f, 0.5f, 0.15f, 1.0f});
        break;
    case Kind::ICE:
        Meshes::part(body, Meshes::cone(4), Mats::glow(Color::hex("a9ecff"), 1.5f), Vec3(0.0f),
                     Vec3(0.18f, 0.55f, 0.18f), Vec3(PI * 0.5f, 0.0f, 0.0f));
        add_trail(_visual, Color{0.75f, 0.95f, 1.0f, 1.0f});
        break;
    case Kind::BOMB:
        Meshes::part(body, Meshes::sphere(), Mats::solid(Color::hex("2a2a30"), true), Vec3(0.0f), Vec3(0.4f));
        Meshes::part(body, Meshes::sphere(), Mats::glow(Color::hex("ffb347"), 2.2f), Vec3(0.0f, 0.25f, 0.0f),
                     Vec3(0.12f));
        break;
    }
    // Has to follow the building, since Meshes::part switches shadows on for each piece.
    no_shadows(_visual);
    // Sets the heading before the first tick; a bomb tumbles about X in its own step instead.
    if (!is_bomb() && glm::length(vel) > TURN_SPEED)
        _visual->set_rotation(Vec3(0.0f, plat::yaw_of(vel), 0.0f));
}
