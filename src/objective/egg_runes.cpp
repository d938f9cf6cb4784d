/*
 * Gives an egg its rune effects, its answer to blows, its look and its network row. set_rune is
 * the hub: it stores the rune, resets what hangs on it, then rebuilds the visual and informs the
 * team's forge. The timed effects return at once unless their own rune is set, and otherwise run
 * down a timer that they wind up again themselves. net_state and net_apply write and read the same
 * row by position, and net_apply sets the fields directly instead of going through set_rune. The
 * animation code only reads the egg's state and moves its nodes.
 */
#include "art/mats.h"
#include "art/meshes.h"
#include "game/game_services.h"
#include "core/arena.h"
#include "objective/decoy.h"
#include "objective/egg.h"
#include "platform/core/format.h"
#include "platform/core/node_snapshot.h"
#include "platform/core/rng.h"
#include "platform/scene/cpu_particles_3d.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/map_data.h"
#include "world/rune_forge.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

Color rune_color(Defs::Rune r) {
    return Color::hex(Defs::RUNE_COLOR[size_t(r)]);
}

Color light_of(int team) {
    return Defs::team_light(team);
}

// The flat direction from `from` to `to`, or zero when they coincide.
Vec3 away(Vec3 from, Vec3 to) {
    return plat::safe_normalized(plat::flat(to - from));
}

// The shell's radius at a height above the egg's base (the body is an upright ellipsoid).
float shell_radius(float h) {
    // The numbers follow the body built in build_body: centre at 0.55, half height 1.15 / 2, half
    // width 0.9 / 2. At h = 0.9, y is about 0.61 and the radius about 0.36. Above or below the
    // body the clamp gives 0 instead of the root of a negative number.
    const float y = (h - 0.55f) / 0.575f;
    return 0.45f * std::sqrt(std::max(0.0f, 1.0f - y * y));
}

} // namespace

// Works on the raw integer, so a value from outside can be refused before it is cast to Rune. The
// test relies on the runes from STONE to ILLUSION being numbered without gaps.
bool Egg::is_carvable(int64_t value) {
    return value >= int64_t(Rune::STONE) && value <= int64_t(Rune::ILLUSION);
}

// A pure check that changes nothing. The egg must be at home, the rune must differ from the
// present one, and the unit must stand closer than FORGE_REACH to its own team's forge, measured
// flat; exactly at that distance is refused.
bool Egg::may_carve(const Unit* u, int64_t value) const {
    if (!is_carvable(value) || !u || !u->alive || u->team != team) return false;
    if (state != State::HOME || int64_t(rune) == value) return false;
    Arena* m = arena;
    if (!m || !m->level || team >= int(m->level->forges.size()) || !m->level->forges[size_t(team)])
        return false;
    return plat::flat_dist(u->global_position(), m->level->forges[size_t(team)]->global_position()) <
           FORGE_REACH;
}

// A value out of range leaves the egg as it was. The order matters: rune and shell_hp must be set
// before _rebuild_rune_visual, which builds by the rune and, for STONE, shows pieces by the shell
// that is left.
void Egg::set_rune(int value) {
    if (value < 0 || value >= Defs::RUNE_COUNT) return;
    rune = Rune(value);
    shell_hp = rune == Rune::STONE ? SHELL_HP : 0.0f;
    fire_supp = 0.0f;
    if (rune != Rune::ILLUSION) _clear_decoys();
    // The first decoys come after 3 seconds of _illusion_timer; later rounds wait DECOY_INTERVAL.
    _decoy_t = 3.0f;
    _rebuild_rune_visual();
    _tell_forge();
}

void Egg::_tell_forge() {
    Arena* m = arena;
    if (m && m->level && team < int(m->level->forges.size()) && m->level->forges[size_t(team)])
        m->level->forges[size_t(team)]->set_rune(rune);
}

void Egg::shatter_rune() {
    if (rune == Rune::NONE) return;
    // The burst has to come before set_rune, since it takes its colour from the rune that is about
    // to go.
    GameServices::get().fx_burst(global_position() + Vec3(0.0f, 0.8f, 0.0f), rune_color(rune));
    set_rune(int(Rune::NONE));
}

// Returns true when the blow counted, false when it was ignored. While the stone shell has
// anything left it takes the whole blow, and the egg does not strike back.
bool Egg::on_struck(Combatant* striker, float damage, float structure_mult) {
    if (!striker || !_is_rival(striker->team)) return false;
    if (state == State::CARRIED || state == State::FLYING) return false;
    if (!std::isfinite(damage) || !std::isfinite(structure_mult)) return false;
    _shake = 0.4f;
    GameServices& sv = GameServices::get();
    const Vec3 at = global_position();
    if (shell_hp > 0.0f) {
        // The floor of 0 keeps a negative damage from mending the shell. Damage beyond what is
        // left is lost: with 5 left, a blow of 20 breaks the shell and goes no further.
        shell_hp -= std::max(0.0f, damage * structure_mult);
        sv.play_at("mine", at);
        sv.fx_burst(at + Vec3(0.0f, 0.7f, 0.0f), Color::hex("a39a8a"));
        _update_shell();
        if (shell_hp <= 0.0f) {
            shell_hp = 0.0f;
            sv.play_at("gate_break", at);
            sv.fx_explosion(at, 2.0f);
            if (Arena* m = arena)
                m->announce(
                    plat::format(Defs::t("Die Steinschale des %s ist geborsten!"), Defs::egg_name(team)),
                    Defs::team_color(team));
            set_rune(int(Rune::NONE));
        }
        return true;
    }
    sv.play_at("egg_squeak", at, -4.0f);
    // The threshold is above the price of 10 that _defend takes, so at least 5 energy remains
    // after a defence.
    if (_defend_cd <= 0.0f && energy >= 15.0f) _defend();
    return true;
}

// Spends energy and starts the cooldown even when nobody is in reach. The ring is drawn with the
// same radius of 3 that decides who is hit, so the two numbers must change together.
void Egg::_defend() {
    _defend_cd = 8.0f;
    energy = std::max(0.0f, energy - 10.0f);
    GameServices& sv = GameServices::get();
    const Vec3 at = global_position();
    sv.fx_ring(at, 3.0f, light_of(team));
    sv.play_at("shield", at);
    Arena* m = arena;
    if (!m) return;
    plat::for_each_alive(m->combatants(), [&](Combatant* c) {
        if (!c->alive || c->team == team) return;
        if (plat::flat_dist(c->global_position(), at) >= 3.0f) return;
        c->take_damage(8.0f, nullptr, away(at, c->global_position()), 9.0f);
    });
}

// While fire_supp runs, the pulse timer stands still and later goes on from where it was. The
// timer is wound up before the search for targets, so the 2.5 second beat holds even when nobody
// is near, but ring and sound come only with a hit.
void Egg::_fire_home(float dt) {
    if (rune != Rune::FIRE || fire_supp > 0.0f) return;
    _pulse_t.run(dt);
    if (_pulse_t.running()) return;
    _pulse_t = 2.5f;
    Arena* m = arena;
    const Vec3 at = global_position();
    bool hit = false;
    plat::for_each_alive(m->combatants(), [&](Combatant* c) {
        if (!c->alive || c->team == team) return;
        if (plat::flat_dist(c->global_position(), at) >= FIRE_RADIUS) return;
        c->take_damage(10.0f, nullptr, away(at, c->global_position()), 3.0f, Rune::FIRE);
        hit = true;
    });
    if (!hit) return;
    GameServices& sv = GameServices::get();
    sv.fx_ring(at, FIRE_RADIUS, Color{1.0f, 0.5f, 0.15f, 0.8f});
    sv.play_at("fire_hit", at, -2.0f);
}

// Needs a carrier. It burns for 2.5 every half second, 5 per second. _pulse_t is shared with
// _fire_home, so an egg picked up right after a pulse at home first burns its carrier when the
// rest of those 2.5 seconds is over.
void Egg::_fire_carried(float dt) {
    if (rune != Rune::FIRE || fire_supp > 0.0f) return;
    _pulse_t.run(dt);
    if (_pulse_t.running()) return;
    _pulse_t = 0.5f;
    GameServices::get().fx_fire(global_position());
    carrier->take_damage(2.5f, nullptr);
}

// Needs a carrier. Each mark reveals for 1 second and the next follows after 0.3, so the reveal
// has no gaps while the trail runs. A thawing carrier leaves no marks, and the timer waits
// meanwhile.
void Egg::_frost_trail(float dt) {
    if (rune != Rune::FROST || carrier->thaw_t > 0.0f) return;
    _trail_t.run(dt);
    if (_trail_t.running()) return;
    _trail_t = 0.3f;
    GameServices::get().fx_frost(carrier->global_position() + Vec3(0.0f, 0.2f, 0.0f));
    carrier->revealed.at_least(1.0f);
}

void Egg::_roll(float dt) {
    if (rune != Rune::WIND || _roll_i >= _roll_path.size()) return;
    const Vec3 target = _roll_path[_roll_i] + Vec3(0.0f, 0.05f, 0.0f);
    const Vec3 at = global_position();
    const float d = glm::length(target - at);
    // Closer than 0.3 counts as reached, and the egg moves on from the next call. This also keeps
    // d well away from zero for the division below.
    if (d < 0.3f) {
        ++_roll_i;
        return;
    }
    // Rolls at 3 units per second, at most up to the waypoint: with dt = 0.1 and d = 1 the step is
    // 0.3.
    _place(at + (target - at) / d * std::min(3.0f * dt, d));
    if (_pivot) {
        Vec3 r = _pivot->rotation();
        r.x += 6.0f * dt;
        _pivot->set_rotation(r);
    }
}

void Egg::_illusion_timer(float dt) {
    if (rune != Rune::ILLUSION) return;
    _decoy_t.run(dt);
    if (_decoy_t.running()) return;
    _decoy_t = DECOY_INTERVAL;
    _spawn_decoys();
}

// Hides the real egg among two decoys by shuffling three places. If the shuffle gives right, nest,
// left, the egg moves to the right and the decoys stand at the nest and on the left. It moves the
// egg whatever its state, so it is meant for an egg at home.
void Egg::_spawn_decoys() {
    Arena* m = arena;
    if (!m) return;
    _clear_decoys();
    const Vec3 b = _nest_point();
    std::vector<Vec3> slots = {b, b + Vec3(-1.9f, 0.0f, 0.6f), b + Vec3(1.9f, 0.0f, 0.6f)};
    m->rng.shuffle(slots);
    // home_pos follows the egg to its new slot; _clear_decoys had just set it back to the nest.
    home_pos = slots[0];
    _place(home_pos);
    for (size_t i = 1; i < slots.size(); ++i) {
        // The arena takes ownership of the decoy; the list keeps only a plain pointer, which is
        // why _clear_decoys queues decoys for deletion instead of deleting them.
        Decoy* d = m->add_actor(std::make_unique<Decoy>());
        d->setup(this, slots[i]);
        decoys.push_back(d);
    }
    GameServices& sv = GameServices::get();
    sv.fx_magic(b + Vec3(0.0f, 1.0f, 0.0f), rune_color(Rune::ILLUSION));
    sv.play_at("soul", b, -4.0f);
}

// Also undoes the shuffle: home returns to the nest point, and an egg at home is moved back there.
// A carried, dropped or flying egg stays where it is and only its home changes.
void Egg::_clear_decoys() {
    for (Decoy* d : decoys)
        if (d && !d->is_queued_for_deletion()) d->queue_free();
    decoys.clear();
    home_pos = _nest_point();
    if (state == State::HOME) _place(home_pos);
}

// Takes the decoy off the list without freeing it; one that is not listed changes nothing.
void Egg::_remove_decoy(Decoy* d) {
    decoys.erase(std::remove(decoys.begin(), decoys.end(), d), decoys.end());
}

// The parent takes ownership and the returned pointer is borrowed. Parts made with the shared glow
// material change brightness together when its owner changes it; the shell and the horns have
// solid materials of their own.
plat::Node3D* Egg::build_body(plat::Node3D* parent, int team_id, std::shared_ptr<const plat::Material> glow) {
    // A team outside the table is clamped, so the colour lookup stays in range.
    const int t = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    auto body = std::make_unique<plat::Node3D>("Body");
    plat::Node3D* root = body.get();
    Meshes::part(root, Meshes::sphere(14, 9), Mats::solid(Color::hex(Defs::EGG_BODY[size_t(t)]), true),
                 Vec3(0.0f, 0.55f, 0.0f), Vec3(0.9f, 1.15f, 0.9f));
    if (t != int(Defs::Team::EMBER)) {
        static constexpr float H[3] = {0.5f, 0.62f, 0.74f};
        static constexpr float S[3] = {0.93f, 0.83f, 0.73f};
        static constexpr float TILT[3] = {0.12f, -0.1f, 0.16f};
        for (int i = 0; i < 3; ++i)
            Meshes::part(root, Meshes::torus(20, 4, 0.92f), glow, Vec3(0.0f, H[i], 0.0f),
                         Vec3(S[i], 0.9f, S[i]), Vec3(TILT[i], 0.7f * float(i), -TILT[i] * 0.5f))
                ->set_cast_shadow(false);
        for (int i = 0; i < 5; ++i) {
            // Five spikes 72 degrees apart; the angle sets both the place on the circle and the
            // turn, so each leans the same way relative to the centre.
            const float a = plat::TAU * float(i) / 5.0f;
            Meshes::part(root, Meshes::cone(4), glow, Vec3(0.22f * std::sin(a), 1.05f, 0.22f * std::cos(a)),
                         Vec3(0.12f, 0.38f, 0.12f), Vec3(0.5f, a, 0.0f))
                ->set_cast_shadow(false);
        }
    } else {
        // The fixed seed gives the same cracks on each build. The order of the draws (angle,
        // height, length, tilt) is part of the look: adding or swapping one changes the cracks
        // after it.
        plat::Rng rng(CRACK_SEED);
        for (int i = 0; i < 7; ++i) {
            const float a = rng.randf_range(0.0f, plat::TAU);
            const float h = rng.randf_range(0.25f, 0.9f);
            const float len = rng.randf_range(0.2f, 0.4f);
            // Puts the crack on the curved surface at its height, so that it neither floats nor
            // sinks in.
            const float r = shell_radius(h);
            Meshes::part(root, Meshes::box(), glow, Vec3(r * std::sin(a), h, r * std::cos(a)),
                         Vec3(0.05f, len, 0.03f), Vec3(0.0f, a, rng.randf_range(-0.6f, 0.6f)))
                ->set_cast_shadow(false);
        }
        const std::shared_ptr<const plat::StandardMaterial> horn = Mats::solid(Color::hex("2e1814"), true);
        for (int i = 0; i < 3; ++i) {
            const float a = plat::TAU * float(i) / 3.0f;
            Meshes::part(root, Meshes::cone(6), horn, Vec3(0.15f * std::sin(a), 1.08f, 0.15f * std::cos(a)),
                         Vec3(0.1f, 0.28f, 0.1f), Vec3(0.4f, a, 0.0f));
        }
    }
    return parent->add_child(std::move(body));
}

void Egg::_rebuild_rune_visual() {
    // These pointers lead into the node freed below, so they must be dropped before anything can
    // use them again.
    _shell_pieces.clear();
    if (!_rune_node) return;
    // The old visual is freed at the next safe point; a fresh node takes its place at once.
    const Vec3 turn = _rune_node->rotation();
    // The old node remains a child until it is freed, so it gives up its name to the new one and
    // is hidden at once. The new node takes over its rotation so that the spin does not jump.
    _rune_node->set_name("RuneOld");
    _rune_node->hide();
    _rune_node->queue_free();
    _rune_node = add_child(std::make_unique<plat::Node3D>("Rune"));
    _rune_node->set_rotation(turn);
    if (rune == Rune::NONE) return;
    const Color rc = rune_color(rune);
    Color ring = rc;
    ring.a = 0.45f;
    Meshes::part(_rune_node, Meshes::ring(0.86f, 40), Mats::ghost(ring), Vec3(0.0f, 0.08f, 0.0f),
                 Vec3(2.6f, 1.0f, 2.6f))
        ->set_cast_shadow(false);
    if (rune == Rune::STONE) {
        plat::Rng rng(LUMP_SEED);
        for (int i = 0; i < 8; ++i) {
            // Heights cycle through 0.25, 0.57 and 0.89 while the angle advances by 45 degrees, so
            // the eight lumps go once round the egg. The sine makes them bulge at mid height: the
            // radius is about 0.40 at 0.25 and 0.58 at 0.57.
            const float h = 0.25f + 0.32f * float(i % 3);
            const float r = std::sin(plat::PI * h / 1.15f) * 0.5f + 0.08f;
            const float a = plat::deg_to_rad(45.0f) * float(i);
            const Color c = Color::hex("9a8f80").darkened(rng.randf_range(0.0f, 0.2f));
            _shell_pieces.push_back(Meshes::part(_rune_node, Meshes::sphere(6, 4), Mats::solid(c, true),
                                                 Vec3(r * std::sin(a), h, r * std::cos(a)),
                                                 Vec3(0.42f, 0.36f, 0.3f), Vec3(0.0f, a, 0.0f)));
        }
        _update_shell();
    } else if (rune == Rune::WIND) {
        Color c = rc.lightened(0.2f);
        c.a = 0.8f;
        static constexpr float H[2] = {0.55f, 0.8f};
        static constexpr float S[2] = {1.5f, 1.2f};
        for (int i = 0; i < 2; ++i)
            Meshes::part(_rune_node, Meshes::torus(24, 4, 0.94f), Mats::glow(c, 1.0f, c.a),
                         Vec3(0.0f, H[i], 0.0f), Vec3(S[i], 1.0f, S[i]),
                         Vec3(i == 0 ? 0.2f : -0.15f, 0.0f, i == 0 ? 0.1f : 0.25f))
                ->set_cast_shadow(false);
    } else {
        auto p = std::make_unique<plat::CpuParticles3D>("Particles");
        p->set_amount(16);
        p->set_lifetime(1.0f);
        p->set_emission_shape(plat::CpuParticles3D::Shape::SPHERE);
        p->set_emission_sphere_radius(0.7f);
        p->set_position(Vec3(0.0f, 0.6f, 0.0f));
        p->set_scale_range(0.08f, 0.2f);
        p->set_mesh(rune == Rune::FROST ? Meshes::cone(4) : Meshes::sphere());
        p->set_material_override(Mats::particle(true));
        p->set_color(rc);
        // The ramp is white and only fades out, so the tint comes from the rune colour alone.
        p->set_color_ramp(
            plat::Gradient::linear(Color{1.0f, 1.0f, 1.0f, 0.9f}, Color{1.0f, 1.0f, 1.0f, 0.0f}));
        // Sparks of FIRE rise, flakes of FROST sink, and what is left drifts slowly up.
        const float g = rune == Rune::FIRE ? 1.5f : rune == Rune::FROST ? -0.6f : 0.3f;
        p->set_gravity(Vec3(0.0f, g, 0.0f));
        _rune_node->add_child(std::move(p));
    }
}

void Egg::_update_shell() {
    const size_t n = _shell_pieces.size();
    // A piece shows while any of its share of the shell is left, with room for the float's rounding.
    const size_t shown = size_t(std::ceil(float(n) * std::max(0.0f, shell_hp) / SHELL_HP - 1.0f / 240.0f));
    // With eight pieces and half the shell left, 4 - 0.004 rounds up to 4; at 51 percent it is 5.
    // An empty shell gives a tiny negative number that rounds up to zero, so nothing shows.
    for (size_t i = 0; i < n; ++i) _shell_pieces[i]->set_visible(i < shown);
}

// The order of the entries is the contract with net_apply, which reads them by index. The carrier
// travels as its index among the arena's units, -1 for none, and decoys already queued for
// deletion are left out.
plat::Array Egg::net_state() const {
    Arena* m = arena;
    plat::Array decoy_pos;
    for (const Decoy* d : decoys)
        if (d && !d->is_queued_for_deletion()) decoy_pos.push_back(plat::Value(d->global_position()));
    return plat::Array{plat::Value(int64_t(state)),
                       plat::Value(Defs::net_point(global_position())),
                       plat::Value(energy),
                       plat::Value(int64_t(rune)),
                       plat::Value(shell_hp),
                       plat::Value(dormant.seconds()),
                       plat::Value(int64_t(m && carrier ? m->unit_index(carrier) : -1)),
                       plat::Value(std::move(decoy_pos)),
                       plat::Value(int64_t(runes_used)),
                       plat::Value(int64_t(helpers))};
}

void Egg::net_apply(const plat::Array& row) {
    // The row comes from the network: every field is checked, a bad row changes nothing.
    if (row.size() < size_t(ROW_SIZE)) return;
    // Up to the first assignment to a member, everything is read into locals, so an early return
    // leaves the egg untouched. A new field must be checked here too, before that point.
    bool ok = true;
    const int64_t st = row[0].as_int(-1, &ok);
    if (!ok || st < 0 || st > int64_t(State::FLYING)) return;
    const Vec3 pos = row[1].as_vec3(Vec3(0.0f), &ok);
    if (!ok || !plat::is_finite(pos)) return;
    const double en = row[2].as_float(0.0, &ok);
    if (!ok || !std::isfinite(en)) return;
    const int64_t rn = row[3].as_int(0, &ok);
    if (!ok || rn < 0 || rn >= Defs::RUNE_COUNT) return;
    const double shell = row[4].as_float(0.0, &ok);
    if (!ok || !std::isfinite(shell)) return;
    const double dorm = row[5].as_float(0.0, &ok);
    if (!ok || !std::isfinite(dorm)) return;
    const int64_t ci = row[6].as_int(-1, &ok);
    if (!ok) return;
    const plat::Array& dp = row[7].as_array(&ok);
    if (!ok || dp.size() > MAX_ROW_DECOYS) return;
    std::vector<Vec3> want;
    for (const plat::Value& v : dp) {
        Vec3 p = v.as_vec3(Vec3(0.0f), &ok);
        if (!ok || !plat::is_finite(p)) return;
        want.push_back(p);
    }
    const int64_t used = row[8].as_int(0, &ok);
    if (!ok) return;
    const int64_t help = row[9].as_int(0, &ok);
    if (!ok) return;

    state = State(st);
    // Only stores the received position; the egg is not moved here.
    _net_pos = pos;
    energy = std::clamp(float(en), 0.0f, Defs::MAX_ENERGY);
    // Rebuilds only on a change, as new nodes are made each time. set_rune would not do: it would
    // also refill or empty the shell and restart the timers.
    if (rn != int64_t(rune)) {
        rune = Rune(rn);
        _rebuild_rune_visual();
        _tell_forge();
    }
    shell_hp = std::clamp(float(shell), 0.0f, SHELL_HP);
    // Needed even after a rebuild, which ran with the old shell_hp.
    _update_shell();
    dormant = std::clamp(float(dorm), 0.0f, DORMANT_TIME);
    Arena* m = arena;
    carrier = m && ci >= 0 && ci < int64_t(m->units.size()) ? m->units[size_t(ci)] : nullptr;
    // Clamped as 64 bits first, so that the cast to int cannot change the value.
    runes_used = int(std::clamp<int64_t>(used, 0, 1000));
    helpers = int(std::clamp<int64_t>(help, 0, MAX_HELPERS));
    if (_beacon) _beacon->set_visible(state == State::DROPPED);

    // Decoys are compared in order with a tolerance of 0.3: one that is 0.1 off is kept, one 1.9
    // off has the whole set replaced.
    bool same = decoys.size() == want.size();
    for (size_t i = 0; same && i < want.size(); ++i)
        same = decoys[i] && !decoys[i]->is_queued_for_deletion() &&
               glm::length(decoys[i]->global_position() - want[i]) <= 0.3f;
    if (same || !m) return;
    // Not done with _clear_decoys, which would also reset home_pos and move an egg at home.
    for (Decoy* d : decoys)
        if (d && !d->is_queued_for_deletion()) d->queue_free();
    decoys.clear();
    for (const Vec3& p : want) {
        Decoy* d = m->add_actor(std::make_unique<Decoy>());
        d->setup(this, p);
        decoys.push_back(d);
    }
}

plat::Color Egg::glow_color() const {
    return _glow ? _glow->albedo : Color{0.0f, 0.0f, 0.0f, 1.0f};
}

void Egg::_update_glow() {
    if (!_glow) return;
    const Color base = team == int(Defs::Team::EMBER) ? Color::hex("ff8a2a") : light_of(team);
    float k = 0.5f + 1.6f * energy / Defs::MAX_ENERGY;
    if (energy >= 85.0f) k += 0.4f * std::sin(8.0f * _t);
    if (dormant > 0.0f) k = 0.35f;
    _glow->albedo = Color{base.r * k, base.g * k, base.b * k, base.a};
}

void Egg::on_frame(double delta) {
    // Without a window (tests, benchmarks, a host nobody watches) the egg is never animated; after the
    // end it stands still, as its ticks do.
    Arena* m = arena;
    if (!m || GameServices::get().headless()) return;
    // A net client goes on animating after the end.
    if (!m->net_client && m->state == Arena::State::ENDED) return;
    _animate(float(delta));
}

void Egg::_animate(float dt) {
    if (!_pivot) return;
    float nervous = 0.0f;
    Arena* m = arena;
    if (state == State::HOME && m) {
        const Vec3 at = global_position();
        for (const Unit* u : m->units)
            if (u->alive && u->team != team && plat::flat_dist(u->global_position(), at) < 6.0f) {
                nervous = 1.0f;
                break;
            }
    }
    const float rate = 1.5f + energy / 30.0f;
    // The eighth power turns the sine into short thumps with long rests: half height gives only
    // 0.004. The rate grows from 1.5 beats per second without energy to 4.5 at 90, and the
    // swelling from 0.04 to 0.10.
    const float beat =
        std::pow(std::max(0.0f, std::sin(plat::TAU * rate * _t)), 8.0f) * (0.04f + energy / 1500.0f);
    _pivot->set_scale(Vec3(1.0f + beat, 1.0f + 0.6f * beat, 1.0f + beat));
    Vec3 rot = _pivot->rotation();
    if (state != State::FLYING) {
        // Right after a blow _shake is 0.4, a wobble of 0.14 radians; a rival nearby adds 0.06.
        // Each call closes half the gap to the wanted tilt, which softens sudden changes.
        float w = std::sin(22.0f * _t) * (0.35f * _shake + 0.06f * nervous);
        if (state == State::CARRIED) w += std::sin(9.0f * _t) * 0.12f;
        rot.z += (w - rot.z) * 0.5f;
    }
    _pivot->set_rotation(rot);
    Vec3 p = _pivot->position();
    if (state == State::HOME)
        p.y = std::sin(1.6f * _t) * 0.05f;
    else if (state == State::DROPPED && rune != Rune::WIND)
        p.y = 0.0f;
    _pivot->set_position(p);
    // Without a rune the node has no children and need not turn.
    if (_rune_node && _rune_node->child_count() > 0) {
        Vec3 r = _rune_node->rotation();
        r.y += 1.6f * dt;
        _rune_node->set_rotation(r);
    }
}
