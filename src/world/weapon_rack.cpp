/*
 * Runs a team's rack for one class: it shows the stock of items, takes wood and ore towards an
 * upgrade and refills itself over time. Blows from the team's tinkers come in through on_struck,
 * which hands them to invest one unit at a time until _complete raises the level. take, give_back
 * and on_tick move the stock, while net_apply overwrites stock, level and investment with received
 * values. Changes to stock or level end in _refresh, so that pips and star follow the numbers.
 * setup must run first, as it creates the parts the others show or hide.
 */
#include "world/weapon_rack.h"

#include "art/char_model.h"
#include "art/mats.h"
#include "art/meshes.h"
#include "game/game_services.h"
#include "core/arena.h"
#include "game/team_state.h"
#include "platform/core/node_snapshot.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;
using Cls = Defs::Cls;

namespace {

// A rack without an arena counts as running the rules itself; only an arena marked as a net client
// turns them off.
bool rules_run_here(const Arena* arena) {
    return !arena || !arena->net_client;
}

} // namespace

void WeaponRack::setup(int team_id, Cls rack_cls, Vec3 position) {
    // Clamped before anything is built, since the team colours below are looked up with it.
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    cls = rack_cls;
    set_position(position);
    Meshes::part(this, Meshes::box(), Mats::solid(Color::hex("9c958c")), Vec3(0.0f, 0.15f, 0.0f),
                 Vec3(1.7f, 0.3f, 1.3f));
    const std::shared_ptr<const plat::StandardMaterial> wood = Mats::solid(Color::hex("8a5a34"), true);
    for (float x : {-0.7f, 0.7f})
        Meshes::part(this, Meshes::box(), wood, Vec3(x, 0.95f, -0.35f), Vec3(0.14f, 1.6f, 0.14f));
    Meshes::part(this, Meshes::box(), wood, Vec3(0.0f, 1.7f, -0.35f), Vec3(1.6f, 0.12f, 0.12f));
    Meshes::part(this, Meshes::box(), Mats::solid(Defs::team_color(team)), Vec3(0.0f, 1.3f, -0.4f),
                 Vec3(0.9f, 0.7f, 0.04f))
        ->set_cast_shadow(false);
    const std::shared_ptr<const plat::StandardMaterial> pip = Mats::glow(Defs::team_light(team), 1.2f);
    for (int i = 0; i < MAX_STOCK; ++i)
        _pips[size_t(i)] = Meshes::part(this, Meshes::sphere(), pip,
                                        Vec3(-0.35f + 0.35f * float(i), 0.36f, 0.62f), Vec3(0.16f));
    _star = Meshes::part(this, Meshes::sphere(4, 1), Mats::glow(Color::hex(Defs::GOLD), 1.8f),
                         Vec3(0.0f, 2.05f, -0.35f), Vec3(0.3f, 0.4f, 0.3f));
    // Comes last because it ends in _refresh, which sets the visibility of the pips and the star
    // and skips those that don't exist yet.
    _build_display();
}

std::array<int, 2> WeaponRack::cost() const {
    // The clamp keeps the index inside the cost table even for a class value out of range.
    const size_t c = size_t(std::clamp(int(cls), 0, Defs::CLASS_COUNT - 1));
    return {Defs::UPGRADE_COST[c][0], Defs::UPGRADE_COST[c][1]};
}

float WeaponRack::progress() const {
    const std::array<int, 2> c = cost();
    const int total = c[0] + c[1];
    // A class that costs nothing counts as complete, which also avoids dividing by zero. Otherwise
    // 2 wood and 1 ore paid of a cost of 3 and 2 give 3 / 5 = 0.6.
    if (total <= 0) return 1.0f;
    return plat::clamp(float(invested[0] + invested[1]) / float(total), 0.0f, 1.0f);
}

bool WeaponRack::take() {
    if (stock <= 0) return false;
    --stock;
    _refresh();
    return true;
}

void WeaponRack::give_back() {
    // At full stock the returned item is dropped rather than counted above the limit.
    stock = std::min(MAX_STOCK, stock + 1);
    _refresh();
}

// The damage plays no part: each accepted blow pays in at most one unit. The result is true for
// any blow by a tinker of the team, even when invest finds nothing to take.
bool WeaponRack::on_struck(Unit* u, float damage) {
    (void)damage;
    if (!u || u->team != team || u->cls != Cls::TINKER) return false;
    if (is_upgraded()) {
        GameServices::get().fx_text(global_position() + Vec3(0.0f, 2.4f, 0.0f), Defs::t("bereits verbessert"),
                                    Color{1.0f, 0.9f, 0.6f});
        return true;
    }
    invest(u);
    return true;
}

bool WeaponRack::invest(Unit* u) {
    if (is_upgraded()) return false;
    TeamState* ts = arena ? arena->team_state(team) : nullptr;
    const std::array<int, 2> c = cost();
    GameServices& sv = GameServices::get();
    const Vec3 at = global_position();
    // With a cost of 3 wood and 2 ore and plenty of both, the blows go wood, ore, wood, ore, wood.
    // With no ore at hand, wood goes in on every blow until its 3 are paid.
    bool went_in = false;
    // Wood and ore alternate while both are at hand, a tie going to wood; a missing one lets the other fill.
    if (ts && invested[0] < c[0] && ts->wood > 0 &&
        (invested[0] <= invested[1] || ts->ore <= 0 || invested[1] >= c[1])) {
        ts->spend(1, 0);
        ++invested[0];
        went_in = true;
    } else if (ts && invested[1] < c[1] && ts->ore > 0) {
        ts->spend(0, 1);
        ++invested[1];
        went_in = true;
    }
    if (!went_in) {
        sv.fx_text(at + Vec3(0.0f, 2.4f, 0.0f), Defs::t("Rohstoffe fehlen"), Color{1.0f, 0.6f, 0.5f});
        return false;
    }
    sv.play_at("repair", at);
    sv.fx_burst(at + Vec3(0.0f, 1.2f, 0.0f), Color::hex(Defs::GOLD));
    if (invested[0] >= c[0] && invested[1] >= c[1]) _complete(u);
    return true;
}

void WeaponRack::_complete(Unit* u) {
    // Level and stock are set before the display is rebuilt, as the _refresh at its end reads
    // both.
    level = 1;
    stock = MAX_STOCK;
    _build_display();
    GameServices& sv = GameServices::get();
    const Vec3 at = global_position();
    sv.play_at("upgrade", at);
    sv.fx_confetti(at + Vec3(0.0f, 1.5f, 0.0f));
    // Every living fighter of the class gets the upgraded kit now, the striking tinker too: the fighter
    // keeps its running kit alive until the blow that replaced it has returned.
    if (const Arena* m = arena)
        plat::for_each_alive(m->units, [this](Unit* f) {
            if (f->alive && f->team == team && f->cls == cls) f->refresh_upgrade(true);
        });
    // Emitted last, so listeners find the stock, the display and the fighters already updated.
    upgraded.emit(this, u);
}

void WeaponRack::_build_display() {
    if (_display) _display->queue_free();
    auto display = std::make_unique<plat::Node3D>("Display");
    display->set_position(Vec3(0.0f, 0.9f, 0.1f));
    _display = add_child(std::move(display));
    auto head = std::make_unique<plat::Node3D>("Head");
    head->set_position(Vec3(0.0f, 0.35f, 0.0f));
    head->set_scale(Vec3(0.8f));
    plat::Node3D* h = _display->add_child(std::move(head));
    Meshes::part(h, Meshes::sphere(), Mats::solid(Color::hex("c8a77a"), true), Vec3(0.0f, -0.15f, 0.0f),
                 Vec3(0.5f));
    CharModel::build_hat(h, cls, is_upgraded(), team);
    if (auto weapon = CharModel::build_weapon(cls, is_upgraded(), team)) {
        weapon->set_position(Vec3(0.45f, -0.35f, 0.0f));
        weapon->set_rotation(Vec3(0.0f, 0.0f, 0.25f));
        h->add_child(std::move(weapon));
    }
    _refresh();
}

void WeaponRack::net_apply(int row_stock, int row_level, int row_wood, int row_ore) {
    const std::array<int, 2> c = cost();
    // Clamped to this class's cost, so progress stays within 0 to 1 whatever the row holds.
    invested = {std::clamp(row_wood, 0, c[0]), std::clamp(row_ore, 0, c[1])};
    const int new_level = std::clamp(row_level, 0, 1);
    const int new_stock = std::clamp(row_stock, 0, MAX_STOCK);
    const bool level_changed = new_level != level;
    stock = new_stock;
    level = new_level;
    // Hat and weapon depend on the upgrade, so only a new level needs a rebuild; a mere change of
    // stock just switches pips.
    if (level_changed)
        _build_display();
    else
        _refresh();
}

bool WeaponRack::pip_shown(int i) const {
    // Reads the pip's actual visibility, not the stock; the range test must come before the array
    // is indexed.
    return i >= 0 && i < MAX_STOCK && _pips[size_t(i)] && _pips[size_t(i)]->is_visible();
}

bool WeaponRack::star_shown() const {
    return _star && _star->is_visible();
}

void WeaponRack::_refresh() {
    for (int i = 0; i < MAX_STOCK; ++i)
        if (_pips[size_t(i)]) _pips[size_t(i)]->set_visible(i < stock);
    if (_star) _star->set_visible(level > 0);
}

void WeaponRack::on_frame(double delta) {
    _spin_t += float(delta);
    if (_display) {
        _display->set_rotation(Vec3(0.0f, std::sin(_spin_t * 0.8f) * 0.5f, 0.0f));
        // Bobs between 0.85 and 0.95 around the height _build_display gives the node; the two
        // places must agree or a rebuilt display jumps.
        _display->set_position(Vec3(0.0f, 0.9f + std::sin(_spin_t * 2.0f) * 0.05f, 0.1f));
    }
    if (_star) _star->set_rotation(Vec3(0.0f, _spin_t * 2.0f, 0.0f));
}

void WeaponRack::on_tick(double delta) {
    if (!rules_run_here(arena)) return;
    // The timer stands still while the rack is full and keeps any part of an interval already run.
    if (stock >= MAX_STOCK) return;
    _restock_t += float(delta);
    // The small tolerance lets a sum of float steps that lands a rounding short of the interval
    // still count on this tick.
    if (_restock_t >= RESTOCK_TIME - 1e-4f) {
        _restock_t = 0.0f;
        ++stock;
        _refresh();
    }
}
