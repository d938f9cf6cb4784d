/*
 * Runs a capture point: fighters inside its radius raise or drain one progress value, and filling
 * or emptying it changes the owner and emits a signal. The tick first shows the current claim on
 * the flag, then applies the capture rules on the host or offline during play. Healing hangs on
 * the same head count, so it runs from within the capture step. The frame step just animates flag,
 * ring and flames from that state and changes none of it.
 */
#include "world/outpost.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/arena.h"
#include "game/game_services.h"
#include "platform/core/format.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/surface_builder.h"
#include "units/unit.h"
#include "world/map_data.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Transform3D;
using plat::Vec2i;
using plat::Vec3;

namespace {

using plat::PI;
// A claim this close to full is full, so whole seconds of ticks never leave it one tick short.
constexpr float FULL_EPS = 1e-4f;
const Color CREAM = Color::hex("e8e2d4");

// [north-south][east-west]: none, then the first word, then the second.
constexpr const char* COMPASS[3][3] = {
    {N_("Mitte"), N_("West"), N_("Ost")},
    {N_("Nord"), N_("Nordwest"), N_("Nordost")},
    {N_("Süd"), N_("Südwest"), N_("Südost")},
};

Color team_color(int team) {
    return Defs::team_color(team);
}

// Stops at the target and never overshoots, for a step of zero or more.
float move_toward(float from, float to, float step) {
    return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

} // namespace

// Cells near the middle count as neither side. On a map 41 wide and 40 high, rows 17 to 23 and
// columns 18 to 22 are the middle, so cell (10, 5) is north-west.
std::string Outpost::_compass(const MapData& map, Vec2i c) {
    int ns = c.y < map.height / 2 - 3 ? 1 : c.y > map.height / 2 + 3 ? 2 : 0;
    const int mid = (map.width - 1) / 2;
    int ew = c.x < mid - 2 ? 1 : c.x > mid + 2 ? 2 : 0;
    return Defs::t(COMPASS[ns][ew]);
}

void Outpost::setup(const MapData& map, Vec2i at_cell, int at_index) {
    cell = at_cell;
    index = at_index;
    // The position must be set before _build, which measures the ground under the torches from it.
    set_global_position(map.to_world(cell));
    title = plat::format(Defs::t("Außenposten %s"), _compass(map, cell));
    stand_points.clear();
    const int lvl = map.get_elev(cell);
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            Vec2i n = cell + Vec2i(dx, dy);
            if (n == cell) continue;
            // The 0.6 margin keeps the points inside the radius, so a fighter placed on one starts
            // within reach of the outpost.
            if (std::sqrt(float(dx * dx + dy * dy)) * Defs::TILE > RADIUS - 0.6f) continue;
            if (map.is_walk_blocked(n) || map.get_elev(n) != lvl || map.get_tile(n) == Defs::Tile::RAMP)
                continue;
            stand_points.push_back(map.to_world(n));
        }
    }
    // Keeps the list from staying empty when the surroundings are blocked, so there is a point to
    // spawn on.
    if (stand_points.empty()) stand_points.push_back(map.to_world(map.nearest_walkable(cell + Vec2i(0, 1))));
    _build(map);
    _animate();
}

Color Outpost::color() const {
    return owner_team >= 0 ? team_color(owner_team) : CREAM;
}

bool Outpost::holds(const Unit* u) const {
    if (!u || !u->alive) return false;
    const Vec3 p = u->global_position(), me = global_position();
    // The flat distance is never below the gap along either axis: a fighter that far off needs no root.
    if (std::abs(p.x - me.x) > RADIUS || std::abs(p.z - me.z) > RADIUS) return false;
    // The height check leaves out fighters 1.0 or more above or below, such as on another level.
    return plat::flat_dist(p, me) <= RADIUS && std::abs(p.y - me.y) < 1.0f;
}

bool Outpost::can_spawn(int team) const {
    // The test for a negative owner comes first, so a team of -1 can't match a neutral outpost.
    if (owner_team < 0 || owner_team != team) return false;
    Arena* m = arena;
    return !m || !m->nearest_enemy_of(team, global_position(), SPAWN_BLOCK);
}

Vec3 Outpost::spawn_spot(plat::Rng* rng) const {
    if (stand_points.empty()) return global_position();
    Arena* m = arena;
    // The caller's generator wins, then the match's, then the global one. One number is drawn,
    // which moves that generator on for its other users.
    uint32_t i = rng ? rng->randi() : m ? m->rng.randi() : plat::Rng::global().randi();
    return stand_points[i % stand_points.size()];
}

void Outpost::on_tick(double delta) {
    const float dt = float(delta);
    // Comes before the match check, so the flag follows the claim on a LAN client and outside play
    // too.
    _show_claim();
    Arena* m = arena;
    if (!m || m->state != Arena::State::PLAYING || m->net_client) return;
    _capture(dt);
}

// While an outpost is owned, claim_team equals owner_team. An enemy must first drain the progress
// to zero, which makes it neutral, and then fill it again from zero. With nobody there an owned
// outpost refills, while a neutral one decays until its claim is dropped.
void Outpost::_capture(float delta) {
    Arena* m = arena;
    counts = {0, 0, 0};
    for (const Unit* u : m->units)
        if (u->team >= 0 && u->team < Defs::MAX_TEAMS && holds(u)) counts[size_t(u->team)] += 1;
    int present = 0, t = -1;
    // t ends as the last team found, so it names the capturing team only when present is 1; the
    // returns below take care of the other cases.
    for (int k = 0; k < std::clamp(m->team_count, 0, Defs::MAX_TEAMS); ++k) {
        if (counts[size_t(k)] <= 0) continue;
        present += 1;
        t = k;
    }
    contested = present > 1;
    // Placed before the contested return, so the owner's fighters heal even while an enemy stands
    // there.
    if (owner_team >= 0 && counts[size_t(owner_team)] > 0) _heal(delta);
    if (contested) return;

    if (present == 0) {
        if (owner_team >= 0) {
            progress = move_toward(progress, 1.0f, REFILL_RATE * delta);
        } else {
            progress = move_toward(progress, 0.0f, DECAY_RATE * delta);
            if (progress <= 0.0f) claim_team = -1;
        }
        return;
    }
    // One fighter gives 1.0 / CAPTURE_TIME, two give 1.4, three or more 1.8.
    const float rate = (0.6f + 0.4f * float(std::min(counts[size_t(t)], 3))) / CAPTURE_TIME;
    if (claim_team == t || claim_team == -1 || progress <= 0.0f) {
        claim_team = t;
        progress = std::min(1.0f, progress + rate * delta);
        if (progress >= 1.0f - FULL_EPS) progress = 1.0f;
        if (progress >= 1.0f && owner_team != t) {
            // The owner is set before the signal, so listeners see the new one. The owner check
            // above keeps a full outpost from emitting again on each tick.
            owner_team = t;
            captured.emit(this, t);
        }
        return;
    }
    progress -= rate * DRAIN_FACTOR * delta;
    if (progress > FULL_EPS) return;
    // Any overshoot is dropped, and the new claim starts from zero on the next tick.
    progress = 0.0f;
    // Saved because owner_team is cleared before the signal. Draining another team's unfinished
    // claim has no former owner and emits nothing.
    const int former = owner_team;
    claim_team = t;
    if (former >= 0) {
        owner_team = -1;
        lost.emit(this, former);
    }
}

void Outpost::_heal(float delta) {
    Arena* m = arena;
    // One timer serves the whole outpost, so all fighters healed in the same tick show the effect
    // together. It runs down only while an owner's fighter is present.
    _heal_fx_t -= delta;
    const bool show = _heal_fx_t <= 0.0f;
    if (show) _heal_fx_t = HEAL_FX_EVERY;
    for (Unit* u : m->units) {
        if (u->team != owner_team || !holds(u) || u->hp >= u->max_hp) continue;
        // A recent hit pauses healing for that fighter alone.
        if (m->elapsed - double(u->last_hit_time) <= HEAL_DELAY) continue;
        u->heal(HEAL_RATE * delta);
        if (show) GameServices::get().fx_heal(u->center(), Color{1.0f, 0.95f, 0.7f, 1.0f});
    }
}

void Outpost::on_frame(double delta) {
    // Without a window (tests, benchmarks, a host nobody watches) nothing waves or flickers.
    if (GameServices::get().headless()) return;
    _anim_t += float(delta);
    _animate();
}

void Outpost::_show_claim() {
    if (_flag_mat) _flag_mat->albedo = claim_team < 0 ? CREAM : team_color(claim_team);
    if (!_flag) return;
    // The flag's height is the progress: 0.75 above TOWER_H when empty, 1.5 at half, 2.25 when
    // full.
    const Vec3 at(0.0f, TOWER_H + 0.75f + 1.5f * std::clamp(progress, 0.0f, 1.0f), 0.0f);
    if (_flag->position() != at) _flag->set_position(at);
}

void Outpost::_animate() {
    const float t = _anim_t;
    if (_flag) {
        _flag->set_rotation(Vec3(0.0f, 0.25f * std::sin(2.3f * t), 0.0f));
        _flag->set_scale(Vec3(0.85f * (1.0f + 0.06f * std::sin(5.0f * t)), 1.0f, 1.0f));
    }
    if (_ring_mat) {
        Color c = color();
        c.a = 0.38f;
        // Contested comes first, then a claim on a neutral outpost, then the steady owner colour.
        // While an owner is being drained the claim is still its own, so the ring keeps its
        // colour.
        if (contested) {
            c = Color{1.0f, 0.85f, 0.3f, 0.45f + 0.35f * std::sin(10.0f * t)};
        } else if (claim_team >= 0 && claim_team != owner_team && progress > 0.0f) {
            c = Defs::team_light(claim_team);
            c.a = 0.3f + 0.25f * std::sin(6.0f * t);
        }
        _ring_mat->albedo = c;
    }
    for (size_t i = 0; i < _flames.size(); ++i)
        if (_flames[i]) {
            // The offset of 1.7 per flame keeps the four out of step; heights run from about 0.34
            // to 0.50.
            float h = 0.42f * (1.0f + 0.18f * std::sin(13.0f * t + 1.7f * float(i)));
            _flames[i]->set_scale(Vec3(0.24f, h, 0.24f));
        }
}

void Outpost::_build(const MapData& map) {
    const Color wood = Color::hex("8a5c34");
    // The tower's fixed pieces go into one mesh, coloured by vertex. Flag, flames and ring stay
    // separate because _animate changes them.
    plat::SurfaceBuilder s;
    auto piece = [&](const Meshes::MeshPtr& mesh, Vec3 at, Vec3 scale, Color c, Vec3 euler = Vec3(0.0f)) {
        Transform3D tr;
        tr.basis = plat::Basis::from_euler(euler).scaled(scale);
        tr.origin = at;
        Meshes::append(s, *mesh, tr, c);
    };
    const float shade[4] = {0.0f, 0.04f, 0.08f, 0.12f};
    int k = 0;
    for (float x : {-0.75f, 0.75f})
        for (float z : {-0.75f, 0.75f})
            piece(Meshes::cylinder(6), Vec3(x, TOWER_H * 0.5f, z), Vec3(0.22f, TOWER_H, 0.22f),
                  wood.darkened(shade[k++]));
    for (float z : {-0.75f, 0.75f})
        piece(Meshes::box(), Vec3(0.0f, 1.1f, z), Vec3(0.1f, 2.0f, 0.1f), wood.darkened(0.3f),
              Vec3(0.0f, 0.0f, 0.85f));
    Meshes::add_box(s, Vec3(-1.05f, 2.15f, -1.05f), Vec3(2.1f, 0.16f, 2.1f), wood.lightened(0.1f),
                    wood.lightened(0.18f));
    for (int side = 0; side < 4; ++side) {
        // Sides 0 and 1 run along x at z -1 and +1; sides 2 and 3 run along z at x -1 and +1.
        bool along_x = side < 2;
        float off = side % 2 == 0 ? -1.0f : 1.0f;
        Vec3 at = along_x ? Vec3(0.0f, 2.62f, off) : Vec3(off, 2.62f, 0.0f);
        Vec3 size = along_x ? Vec3(2.0f, 0.08f, 0.08f) : Vec3(0.08f, 0.08f, 2.0f);
        piece(Meshes::box(), at, size, wood.darkened(0.15f));
    }
    piece(Meshes::cylinder(6), Vec3(0.0f, TOWER_H, 0.0f), Vec3(3.1f, 0.25f, 3.1f), Color::hex("b08a3c"));
    piece(Meshes::cone(6), Vec3(0.0f, TOWER_H + 0.6f, 0.0f), Vec3(3.0f, 1.3f, 3.0f), Color::hex("c9a24e"),
          Vec3(0.0f, PI / 6.0f, 0.0f));
    for (float x : {-0.25f, 0.25f})
        piece(Meshes::box(), Vec3(x, 1.15f, 1.0f), Vec3(0.07f, 2.3f, 0.07f), wood.darkened(0.2f));
    for (int r = 0; r < 5; ++r)
        piece(Meshes::box(), Vec3(0.0f, 0.35f + 0.42f * float(r), 1.0f), Vec3(0.55f, 0.06f, 0.06f), wood);
    piece(Meshes::cylinder(6), Vec3(0.0f, TOWER_H + 1.6f, 0.0f), Vec3(0.08f, 2.0f, 0.08f),
          Color::hex("4a3424"));
    piece(Meshes::sphere(6, 4), Vec3(0.0f, TOWER_H + 2.62f, 0.0f), Vec3(0.2f), Color::hex(Defs::GOLD));
    auto* tower = add_child(std::make_unique<plat::MeshInstance3D>("Tower"));
    tower->set_mesh(s.commit());
    tower->set_material_override(Mats::vertex(false));

    const Vec3 me = global_position();
    for (int i = 0; i < 4; ++i) {
        float a = PI * 0.25f + float(i) * PI * 0.5f;
        Vec3 at(std::cos(a) * (RADIUS - 0.2f), 0.0f, std::sin(a) * (RADIUS - 0.2f));
        // Each torch stands on the ground at its own spot, given relative to the outpost, so
        // uneven ground doesn't leave it floating or buried.
        at.y = map.ground_y(me + at) - me.y;
        Meshes::part(this, Meshes::cylinder(5), Mats::solid(Color::hex("5a3b26")),
                     at + Vec3(0.0f, 0.65f, 0.0f), Vec3(0.1f, 1.3f, 0.1f));
        Meshes::part(this, Meshes::cylinder(7, 0.21f / 0.52f, 0.26f / 0.52f),
                     Mats::solid(Color::hex("3e3a3a")), at + Vec3(0.0f, 1.35f, 0.0f),
                     Vec3(0.52f, 0.2f, 0.52f));
        auto* flame = Meshes::part(this, Meshes::cone(5), Mats::glow(Color::hex("ffb347"), 2.0f),
                                   at + Vec3(0.0f, 1.62f, 0.0f), Vec3(0.24f, 0.42f, 0.24f));
        flame->set_cast_shadow(false);
        _flames[size_t(i)] = flame;
    }

    _flag = add_child(std::make_unique<plat::Node3D>("Flag"));
    _flag_mat = Mats::solid(CREAM)->duplicate_standard();
    // The cloth is seen from both sides as it swings.
    _flag_mat->cull = plat::Material::Cull::NONE;
    // The cloth is set off to one side of its node, so turning and stretching that node pivots at
    // the pole.
    Meshes::part(_flag, Meshes::box(), _flag_mat, Vec3(0.48f, 0.0f, 0.0f), Vec3(0.85f, 0.55f, 0.04f));

    // A copy for this outpost alone, since _animate recolours it.
    _ring_mat = Mats::ghost(Color{CREAM.r, CREAM.g, CREAM.b, 0.38f}, true)->duplicate_standard();
    Meshes::part(this, Meshes::ring(0.94f, 48), _ring_mat, Vec3(0.0f, 0.1f, 0.0f), Vec3(RADIUS))
        ->set_cast_shadow(false);
}
