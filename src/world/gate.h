#pragma once

#include "platform/core/signal.h"
#include "platform/math/math.h"
#include "platform/physics/static_body_3d.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/standard_material.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Arena;
class MapData;
class Combatant;
class TeamState;
class Unit;

// The gate in a castle wall: a static body on its team's gate layer, so it stops the fighters of every
// other team while it stands and lets its own team through. Enemies batter it down; its own tinkers repair
// it with the team's wood and, once the rubble has cooled, raise it again. Damage and repair run where the
// rules run; a LAN client takes hit points and the broken flag with net_apply. The layer follows the broken
// flag at once on every peer: 0 while broken, the team's gate bit while standing; the mask is always 0.
class Gate : public plat::StaticBody3D {
public:
    using Vec2i = plat::Vec2i;
    using Vec3 = plat::Vec3;

    static constexpr float MAX_HP = 420.0f;
    static constexpr float REBUILD_DELAY = 30.0f;
    static constexpr float REPAIR_PER_HIT = 14.0f;
    static constexpr float SIEGE_RADIUS = 7.0f;
    static constexpr int HITS_PER_WOOD = 4;
    // Rubble stands up again once repairs bring it to this share of MAX_HP.
    static constexpr float REBUILD_RATIO = 0.35f;
    // The margin around the gate box within which an enemy stops a rebuild.
    static constexpr float ENEMY_MARGIN = 0.6f;
    // Own fighters this close (flat) swing the leaves open.
    static constexpr float OPEN_RADIUS = 4.0f;
    static constexpr float HEIGHT = 3.0f;
    static constexpr float OPEN_ANGLE = 80.0f;  // degrees, toward the outside of the castle
    static constexpr uint64_t RUBBLE_SEED = 17; // plus the team: the same rubble on every peer

    Gate() : plat::StaticBody3D("Gate") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    int team = 0;
    std::vector<Vec2i> cells;
    float hp = MAX_HP;
    float armor = 1.0f;
    bool destroyed = false;
    bool permanent_open = false;
    Vec3 center{0.0f};
    Vec3 half_extent{1.0f};

    // Emitted where the rules run: a hit that left the gate standing, and the hit that broke it (the
    // source may be null).
    plat::Signal<Gate*> damaged;
    plat::Signal<Gate*, Combatant*> broken;

    // Fills the gate from its cells (a straight north-south run, first cell northmost), places it at their
    // middle on the ground, sets its layer and builds its box and visuals. Called once, before it enters
    // the level; the map gives heights and the side the castle opens to (without one: flat ground, the
    // castle opening toward +x).
    void setup(int team_id, const std::vector<Vec2i>& gate_cells, const MapData* map = nullptr);

    bool is_blocking() const { return !destroyed; }
    float hp_ratio() const { return plat::clamp(hp / MAX_HP, 0.0f, 1.0f); }
    // Flat box test with a margin; height is ignored.
    bool contains(Vec3 point, float margin = 0.0f) const;
    // Whether the flat segment from one point to the other meets the box (height is ignored), so a fast
    // shot cannot step over the gate between two ticks.
    bool crossed_by(Vec3 from, Vec3 to) const;
    void open_for_good();

    // A melee blow of u: true when the gate used it up, so the striking code looks no further.
    bool on_struck(Unit* u, float damage);
    // Weapon damage; the gate applies its armour. Ignored while broken.
    void take_hit(float amount, Combatant* source);
    // One repair blow of an own tinker.
    void repair(Unit* u);
    // A living fighter of another team within SIEGE_RADIUS (flat) of the centre.
    bool under_siege() const;
    bool can_rebuild() const { return !destroyed || _rubble_t <= 0.0f; }
    // The host's row on a LAN client: [hp, destroyed].
    void net_apply(float new_hp, bool new_destroyed);

    float rubble_time() const { return _rubble_t; }
    int repair_counter() const { return _repair_count; }
    float open_amount() const { return _open; }
    bool rubble_shown() const;
    bool leaves_shown() const;
    plat::Color leaf_color() const;
    const std::vector<plat::Node3D*>& rubble_pieces() const { return _rubble_pieces; }

    // The rubble cooling and the leaves opening for the own team run in the fixed tick; the wobble and
    // the swing are drawn per frame.
    void on_tick(double delta) override;
    void on_frame(double delta) override;

private:
    void _break(Combatant* source);
    bool _enemy_inside() const;
    void _apply_layer();
    void _refresh_visual();
    void _build_visuals(int outward);
    void _say(const std::string& text, plat::Color color) const;
    TeamState* _team_state() const;

    std::array<plat::Node3D*, 2> _pivots{};
    std::array<std::shared_ptr<plat::StandardMaterial>, 2> _leaf_mats;
    std::array<float, 2> _open_angle{};
    plat::Node3D* _rubble = nullptr;
    std::vector<plat::Node3D*> _rubble_pieces;
    float _open = 0.0f;
    float _wobble_t = 0.0f;
    int _repair_count = 0;
    float _rubble_t = 0.0f;
};
