/*
 * Runs a castle gate through standing, broken and raised again, and draws its leaves, rubble and
 * torches. Blows enter through one dispatcher that sends enemy strikes to damage and the team's
 * tinkers to repair; a client's row sets the same fields directly. Hit points, the broken flag and
 * the rubble timer hold the state. Each change of the broken flag must be followed by updating the
 * collision layer and then the visuals, since both are derived from it. The fixed tick cools
 * rubble and moves the opening amount, which the frame step turns into leaf rotations.
 */
#include "world/gate.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/arena.h"
#include "core/defs.h"
#include "game/announcer.h"
#include "game/game_services.h"
#include "game/team_state.h"
#include "platform/core/format.h"
#include "platform/core/rng.h"
#include "units/unit.h"
#include "world/map_data.h"

#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

// Shared by the leaves' first material and the damage tint, so an unhurt gate keeps its built
// colour.
const char* const WOOD = "8a5a34";

Vec3 lifted(Vec3 p, float up) {
    return p + Vec3(0.0f, up, 0.0f);
}

} // namespace

void Gate::setup(int team_id, const std::vector<Vec2i>& gate_cells, const MapData* map) {
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    cells = gate_cells;
    // At least one tile wide, so a gate without cells still gets a box of real size.
    const float span = Defs::TILE * float(std::max<size_t>(cells.size(), 1));
    auto ground = [map](Vec2i c) { return map ? map->to_world(c) : MapData::cell_centre(c); };
    // The midpoint of the end cells is the middle of the run: three cells put it on the second.
    // Without cells the centre stays as it was.
    if (!cells.empty()) center = (ground(cells.front()) + ground(cells.back())) * 0.5f;
    half_extent = Vec3(Defs::TILE * 0.5f, HEIGHT * 0.5f, span * 0.5f);
    set_position(center);
    add_box(Vec3(0.0f, HEIGHT * 0.5f, 0.0f), Vec3(Defs::TILE, HEIGHT, span));
    // Reads the team and half extent set above, and creates the nodes that the visual refresh
    // below switches.
    _build_visuals(map && map->gate_dir[size_t(team)] < 0 ? -1 : 1);
    // A wall without gate cells has nothing to close.
    if (cells.empty()) open_for_good();
    _apply_layer();
    _refresh_visual();
}

// The box is one tile thick along x and runs along z; points exactly on its edge count as inside.
bool Gate::contains(Vec3 point, float margin) const {
    return std::abs(point.x - center.x) <= half_extent.x + margin &&
           std::abs(point.z - center.z) <= half_extent.z + margin;
}

bool Gate::crossed_by(Vec3 from, Vec3 to) const {
    // Slab test on the two flat axes: the part of the segment inside each slab, intersected.
    float t_in = 0.0f, t_out = 1.0f;
    const std::array<int, 2> axes = {0, 2};
    for (int axis : axes) {
        const float start = from[axis], step = to[axis] - from[axis];
        const float lo = center[axis] - half_extent[axis], hi = center[axis] + half_extent[axis];
        // A segment parallel to the slab would divide by almost nothing. It lies either outside
        // the slab, which settles the answer, or inside for its whole length and sets no limit.
        if (std::abs(step) < 1e-9f) {
            if (start < lo || start > hi) return false;
            continue;
        }
        // For a slab from -1 to 1 and a segment from -3 to 5, the step is 8 and the entry and exit
        // are 0.25 and 0.5. A segment running the other way yields them reversed, hence the swap.
        float t0 = (lo - start) / step, t1 = (hi - start) / step;
        if (t0 > t1) std::swap(t0, t1);
        t_in = std::max(t_in, t0);
        t_out = std::min(t_out, t1);
        if (t_in > t_out) return false;
    }
    return true;
}

// There is no way back: strikes, repairs and network rows all stop at one of the two flags set
// here. No signal is emitted, and the permanent flag keeps the rubble hidden.
void Gate::open_for_good() {
    permanent_open = true;
    destroyed = true;
    hp = 0.0f;
    _rubble_t = 0.0f;
    _apply_layer();
    _refresh_visual();
}

bool Gate::on_struck(Unit* u, float damage) {
    if (permanent_open || !u) return false;
    if (u->team == team) {
        if (u->cls != Defs::Cls::TINKER) return false;
        // The blow counts as used up even when the repair is refused with a message.
        repair(u);
        return true;
    }
    // Blows at a broken gate are not used up, so the striking code can go on to other targets.
    if (destroyed) return false;
    take_hit(damage, u);
    return true;
}

void Gate::take_hit(float amount, Combatant* source) {
    if (destroyed) return;
    // Damage from outside the rules (a broken factor) must never heal the gate or poison its hit points.
    if (!std::isfinite(amount) || amount <= 0.0f) return;
    // Armour is a plain factor on damage: at 0.5 a hit of 30 takes 15 hit points, and the number
    // shown is the reduced one.
    amount *= armor;
    hp -= amount;
    _wobble_t = 0.3f;
    GameServices& sv = GameServices::get();
    sv.play_at("gate_hit", center);
    sv.fx_burst(lifted(center, 1.2f), Color::hex("b07a48"));
    if (sv.damage_numbers())
        sv.fx_text(lifted(center, 2.6f), plat::format("%d", int(std::lround(amount))),
                   Color{1.0f, 0.85f, 0.5f});
    if (hp <= 0.0f) {
        _break(source);
        // Leaving here keeps the signals apart: a breaking hit emits only `broken`, any other only
        // `damaged`.
        return;
    }
    _refresh_visual();
    damaged.emit(this);
}

void Gate::_break(Combatant* source) {
    hp = 0.0f;
    destroyed = true;
    _rubble_t = REBUILD_DELAY;
    _apply_layer();
    GameServices& sv = GameServices::get();
    sv.play_at("gate_break", center, 3.0f);
    sv.fx_explosion(center, 2.5f);
    sv.fx_puff(lifted(center, 1.0f));
    _refresh_visual();
    // Emitted last, so listeners find the gate already broken, with its layer and visuals up to
    // date.
    broken.emit(this, source);
}

// The refusals come before any payment, so hot rubble, a siege or a full gate costs no wood. Time
// left is rounded up: 12.3 s reads as 13.
void Gate::repair(Unit* u) {
    if (permanent_open || !u) return;
    if (destroyed && _rubble_t > 0.0f) {
        _say(plat::format(Defs::t("Trümmer noch heiß (%ds)"), int(std::ceil(_rubble_t))),
             Color{1.0f, 0.7f, 0.5f});
        return;
    }
    if (under_siege()) {
        _say(Defs::t("Unter Beschuss!"), Color{1.0f, 0.6f, 0.5f});
        return;
    }
    if (hp >= MAX_HP) {
        _say(Defs::t("intakt"), Color{0.8f, 1.0f, 0.8f});
        return;
    }
    if (_repair_count == 0) {
        TeamState* ts = _team_state();
        // Without a match there is no team state, which is treated like an empty wood store.
        if (!ts || ts->wood <= 0) {
            _say(Defs::t("Kein Holz!"), Color{1.0f, 0.6f, 0.5f});
            return;
        }
        ts->spend(1, 0);
    }
    // One wood pays for the blow that spends it and the next three, whoever strikes them.
    _repair_count = (_repair_count + 1) % HITS_PER_WOOD;
    hp = std::min(MAX_HP, std::max(hp, 0.0f) + REPAIR_PER_HIT);
    GameServices& sv = GameServices::get();
    sv.play_at("repair", center);
    sv.fx_burst(lifted(center, 1.0f), Color::hex("d9b27a"));
    // The threshold is 147 of 420. From zero, ten blows give 140 and the eleventh gives 154 and
    // raises the gate. An enemy within the box holds it down, but the hit points gained stay.
    if (destroyed && hp >= REBUILD_RATIO * MAX_HP && !_enemy_inside()) {
        destroyed = false;
        _apply_layer();
        sv.fx_puff(lifted(center, 1.0f), Color{0.9f, 0.85f, 0.7f, 0.8f});
        if (Arena* m = arena)
            m->announce(plat::format(Defs::t("%s hat das Tor neu errichtet!"), Announcer::who(u)),
                        Defs::team_color(team));
    }
    _refresh_visual();
}

// Distance is taken from the gate's centre, not its edge. Without a match nobody can besiege it,
// so the answer is false.
bool Gate::under_siege() const {
    const Arena* m = arena;
    if (!m) return false;
    for (const Unit* u : m->units)
        if (u && u->alive && u->team != team && plat::flat_dist(u->global_position(), center) < SIEGE_RADIUS)
            return true;
    return false;
}

bool Gate::_enemy_inside() const {
    const Arena* m = arena;
    if (!m) return false;
    for (const Unit* u : m->units)
        if (u && u->alive && u->team != team && contains(u->global_position(), ENEMY_MARGIN)) return true;
    return false;
}

void Gate::net_apply(float new_hp, bool new_destroyed) {
    // A row from the network: a value that is not a number keeps the old one, the rest is clamped.
    if (!std::isfinite(new_hp)) new_hp = hp;
    new_hp = plat::clamp(new_hp, 0.0f, MAX_HP);
    if (permanent_open) return;
    // Only a drop of more than half a point shakes the leaves; 300 to 299.8 does not, nor does a
    // repair.
    if (new_hp < hp - 0.5f) _wobble_t = 0.3f;
    bool changed = std::abs(new_hp - hp) > 0.01f || new_destroyed != destroyed;
    hp = new_hp;
    destroyed = new_destroyed;
    _apply_layer();
    if (changed) _refresh_visual();
}

void Gate::_apply_layer() {
    // Must run after every write to the broken flag. The team was clamped in setup, which keeps
    // the index in range.
    set_collision_layer(destroyed ? 0u : Defs::LAYER_GATE[size_t(team)]);
}

bool Gate::rubble_shown() const {
    return _rubble && _rubble->is_visible();
}

bool Gate::leaves_shown() const {
    // Both pivots are created together, so testing the first for null covers the second.
    return _pivots[0] && _pivots[0]->is_visible() && _pivots[1]->is_visible();
}

Color Gate::leaf_color() const {
    // The tint grows with damage: no darkening at full hit points, 0.225 at half, 0.45 at none.
    return Color::hex(WOOD).darkened((1.0f - hp_ratio()) * 0.45f);
}

void Gate::_refresh_visual() {
    if (_rubble) _rubble->set_visible(destroyed && !permanent_open);
    for (size_t i = 0; i < 2; ++i) {
        if (_pivots[i]) _pivots[i]->set_visible(!destroyed);
        if (_leaf_mats[i]) _leaf_mats[i]->albedo = leaf_color();
    }
}

void Gate::on_tick(double delta) {
    const float d = float(delta);
    if (destroyed) {
        // Cooling only lifts the ban on repairs; the gate does not rise by itself when the timer
        // reaches zero.
        _rubble_t = std::max(0.0f, _rubble_t - d);
        return;
    }
    float target = 0.0f;
    if (const Arena* m = arena)
        for (const Unit* u : m->units)
            if (u && u->alive && u->team == team &&
                plat::flat_dist(u->global_position(), center) < OPEN_RADIUS)
                target = 1.0f;
    // At 3 per second the leaves open or close fully in a third of a second.
    _open = plat::move_toward(_open, target, 3.0f * d);
}

void Gate::on_frame(double delta) {
    if (destroyed) return;
    _wobble_t = std::max(0.0f, _wobble_t - float(delta));
    // The remaining time also scales the swing, so the shake starts at no more than 0.12 radians
    // and dies out at zero.
    const float wobble = std::sin(_wobble_t * 50.0f) * _wobble_t * 0.4f;
    // Lasting damage leans the leaves in opposite directions, 0.06 radians each at half hit
    // points.
    const float tilt = (1.0f - hp_ratio()) * 0.12f;
    for (size_t i = 0; i < 2; ++i) {
        if (!_pivots[i]) continue;
        _pivots[i]->set_rotation(Vec3(i == 0 ? wobble + tilt : wobble - tilt, _open_angle[i] * _open, 0.0f));
        if (_leaf_mats[i]) _leaf_mats[i]->albedo = leaf_color();
    }
}

void Gate::_build_visuals(int outward) {
    const float span = half_extent.z * 2.0f;
    const float out = float(outward);
    Meshes::part(this, Meshes::box(), Mats::solid(Color::hex("a29a90")), Vec3(0.0f, 2.45f, 0.0f),
                 Vec3(1.05f * Defs::TILE, 0.5f, span + 0.4f));

    const std::shared_ptr<const plat::StandardMaterial> wood = Mats::solid(Color::hex(WOOD), true);
    const float leaf_len = span * 0.5f - 0.04f;
    for (size_t i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f; // the first pivot at the northern end
        auto pivot = std::make_unique<plat::Node3D>(i == 0 ? "Leaf0" : "Leaf1");
        // The pivots stand at the ends of the run as hinges, and the leaf parts are shifted back
        // toward the middle so that they swing about their outer edge.
        pivot->set_position(Vec3(0.0f, 0.0f, side * span * 0.5f));
        _pivots[i] = add_child(std::move(pivot));
        // With the outside at +x, the northern leaf turns by +80° and the southern by -80°; both
        // swing toward +x. An outward side of -1 flips both signs.
        _open_angle[i] = -side * plat::deg_to_rad(OPEN_ANGLE) * out;
        // Each leaf gets its own copy because the damage tint is written into it.
        _leaf_mats[i] = wood->duplicate_standard();
        const float mid = -side * span * 0.25f;
        Meshes::part(_pivots[i], Meshes::box(), _leaf_mats[i], Vec3(0.0f, 1.1f, mid),
                     Vec3(0.32f, 2.2f, leaf_len));
        for (float y : {0.45f, 1.75f})
            Meshes::part(_pivots[i], Meshes::box(), Mats::solid(Color::hex("3a3a42")), Vec3(0.0f, y, mid),
                         Vec3(0.36f, 0.14f, span * 0.5f - 0.1f));
        Meshes::part(_pivots[i], Meshes::cylinder(10), Mats::solid(Color::hex(Defs::GOLD), true),
                     Vec3(0.18f * out, 1.1f, mid), Vec3(0.5f, 0.06f, 0.5f),
                     Vec3(0.0f, 0.0f, plat::deg_to_rad(90.0f)));
    }

    auto rubble = std::make_unique<plat::Node3D>("Rubble");
    _rubble = add_child(std::move(rubble));
    plat::Rng rng(RUBBLE_SEED + uint64_t(team));
    const std::shared_ptr<const plat::StandardMaterial> stone = Mats::solid(Color::hex("6e4a2c"));
    for (int i = 0; i < 7; ++i) {
        // Each draw has its own statement because C++ does not fix the order in which arguments
        // are evaluated; drawing inside the call could change the layout between compilers.
        float x = rng.randf_range(-0.8f, 0.8f);
        float z = rng.randf_range(-0.45f, 0.45f) * span;
        float across = rng.randf_range(0.3f, 0.9f);
        float along = rng.randf_range(0.2f, 0.6f);
        float yaw = rng.randf_range(0.0f, plat::deg_to_rad(360.0f));
        _rubble_pieces.push_back(Meshes::part(_rubble, Meshes::box(), stone, Vec3(x, 0.1f, z),
                                              Vec3(across, 0.15f, along), Vec3(0.0f, yaw, 0.0f)));
    }

    for (float side : {-1.0f, 1.0f}) {
        // The torches stand on the outward side, 0.2 beyond each end of the run.
        Vec3 base(1.25f * out, 0.0f, side * (span * 0.5f + 0.2f));
        Meshes::part(this, Meshes::box(), Mats::solid(Color::hex("4a3020")), base + Vec3(0.0f, 1.3f, 0.0f),
                     Vec3(0.1f, 0.5f, 0.1f));
        plat::MeshInstance3D* flame =
            Meshes::part(this, Meshes::sphere(), Mats::glow(Color::hex("ffb347"), 2.2f),
                         base + Vec3(0.0f, 1.7f, 0.0f), Vec3(0.22f, 0.32f, 0.22f));
        flame->set_cast_shadow(false);
    }
}

void Gate::_say(const std::string& text, Color color) const {
    GameServices::get().fx_text(lifted(center, 2.6f), text, color);
}

TeamState* Gate::_team_state() const {
    return arena ? arena->team_state(team) : nullptr;
}
