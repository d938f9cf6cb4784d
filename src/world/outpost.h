#pragma once

#include "core/defs.h"
#include "platform/core/rng.h"
#include "platform/core/signal.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Arena;
class MapData;
class Unit;

// A neutral wooden watchtower in the field that teams take by standing in its circle. The fighters of
// one team inside raise that team's claim, two or more teams inside freeze it, and a team standing on
// another team's claim first drains it, faster than it could build its own. The owner's fighters heal in
// the circle and may respawn there. The rules run in the fixed tick on the host or offline, only while
// the match is playing; a LAN client gets owner, claim, progress and contest from the snapshot and only
// animates.
class Outpost : public plat::Node3D {
public:
    using Vec2i = plat::Vec2i;
    using Vec3 = plat::Vec3;

    static constexpr float RADIUS = 4.4f;
    static constexpr float CAPTURE_TIME = 9.0f;
    static constexpr float HEAL_RATE = 3.5f;
    static constexpr float SPAWN_BLOCK = RADIUS + 2.5f;
    static constexpr float TOWER_H = 3.0f;
    static constexpr float HEAL_DELAY = 2.5f; // seconds since the last hit before healing starts
    static constexpr float HEAL_FX_EVERY = 1.2f;
    static constexpr float REFILL_RATE = 0.04f; // an owned claim refills by itself, per second
    static constexpr float DECAY_RATE = 0.03f;  // an unowned claim fades, per second
    static constexpr float DRAIN_FACTOR = 1.4f;

    Outpost() : plat::Node3D("Outpost") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    Vec2i cell{0};
    int index = 0;
    int owner_team = -1;
    int claim_team = -1;
    float progress = 0.0f;
    bool contested = false;
    std::array<int, Defs::MAX_TEAMS> counts{};
    std::string title;
    std::vector<Vec3> stand_points;

    // outpost, team: the claim reached 1 for a team that did not own it.
    plat::Signal<Outpost*, int> captured;
    // outpost, former owner: another team drained the owner's claim to 0.
    plat::Signal<Outpost*, int> lost;

    // Must be called once the outpost is in the level: the torches stand on the ground around it.
    void setup(const MapData& map, Vec2i at_cell, int at_index);
    plat::Color color() const;
    // Alive, at most RADIUS away (flat) and less than 1 m above or below.
    bool holds(const Unit* u) const;
    // Owned by the team and no living enemy strictly within SPAWN_BLOCK.
    bool can_spawn(int team) const;
    // A stand point chosen by the generator's next integer (the global one when null).
    Vec3 spawn_spot(plat::Rng* rng = nullptr) const;

    // The compass word of the cell, translated ("Mitte", "Nordwest", ...).
    static std::string _compass(const MapData& map, Vec2i at_cell);

    void on_tick(double delta) override;
    void on_frame(double delta) override;

    plat::Node3D* flag() const { return _flag; }
    plat::Color flag_color() const { return _flag_mat ? _flag_mat->albedo : plat::Color{}; }
    plat::Color ring_color() const { return _ring_mat ? _ring_mat->albedo : plat::Color{}; }

private:
    void _capture(float delta);
    void _heal(float delta);
    // The flag's colour and height follow the claim each tick; waving, flames and the ring's pulse are
    // shown in the frame update only.
    void _show_claim();
    void _animate();
    void _build(const MapData& map);

    float _anim_t = 0.0f;
    float _heal_fx_t = 0.0f;
    plat::Node3D* _flag = nullptr;
    std::shared_ptr<plat::StandardMaterial> _flag_mat;
    std::shared_ptr<plat::StandardMaterial> _ring_mat;
    std::array<plat::Node3D*, 4> _flames{};
};
