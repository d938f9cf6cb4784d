#pragma once

#include "core/defs.h"
#include "core/ticks.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/core/weak.h"
#include "platform/math/math.h"
#include "platform/scene/mesh_instance_3d.h"
#include "units/combatant.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Egg;

// The dragon whelp hatched from a full egg. For a short life it flies over its team's side: it hunts the
// thief of its egg, defends its nest, escorts its team's carrier, attacks enemies near it or seeks the
// front; it breathes a cone of its element and reveals enemies around it. It collides with nothing and
// moves by setting its position. The host runs its mind; a LAN client follows the dragon rows. The match
// learns of its end through `expired` and `slain` and then removes it (Egg::end_whelp, vanish).
class Dragon : public Combatant {
public:
    using Color = plat::Color;

    static constexpr float LIFE = 25.0f;
    static constexpr float SPEED = 7.5f;
    static constexpr float FLY_HEIGHT = 2.6f;
    static constexpr float BREATH_RANGE = 5.5f;
    static constexpr float BREATH_ARC = 55.0f; // degrees, full opening
    static constexpr float BREATH_CD = 1.1f;
    static constexpr float BREATH_DAMAGE = 16.0f;
    static constexpr float REVEAL_RADIUS = 14.0f;
    static constexpr float AURA_RADIUS = 5.0f;
    static constexpr float INTRO_T = 1.6f;
    static constexpr float THINK_EVERY = 0.35f;
    static constexpr float REVEAL_EVERY = 0.5f;
    static constexpr float FLASH_TIME = 0.08f;
    static constexpr int ROW_SIZE = 9;
    static constexpr size_t MAX_INTENT = 64;

    Dragon();
    ~Dragon() override;

    Egg* egg = nullptr;
    Rune element = Rune::FROST;
    Countdown life{LIFE};
    plat::Weak<Combatant> target;
    std::string intent;
    int net_id = 0;

    plat::Signal<Dragon*> expired;           // its life ran out (it is no longer alive)
    plat::Signal<Dragon*, Combatant*> slain; // its hit points ran out; the source or none

    // Host: team and element from the egg, hit points from the team size, standing at the egg.
    void setup(Egg* from_egg, int team_size);
    // LAN client: the same with the row's element and maximum hit points (both checked).
    void setup_net(Egg* from_egg, int element_value, float max_hit_points);
    plat::Array net_state() const;
    void net_apply(const plat::Array& row);
    float model_yaw() const;

    bool is_flying() const override { return true; }
    void take_damage(float amount, Combatant* src, Vec3 dir = Vec3(0.0f), float knock = 0.0f,
                     Rune elem = Rune::NONE) override;
    // A cone of its element along its facing: 16 damage to every enemy within reach and half the arc.
    void breathe();
    // Leaves with a puff and sparks and frees itself at the next safe point.
    void vanish();
    static Color element_color(Rune r);

    bool in_intro() const { return _intro.running(); }
    float intro_factor() const;
    float time_alive() const { return _t; }
    Vec3 facing() const { return _facing; }
    void set_facing(Vec3 dir);
    Vec3 goal() const { return _goal; }
    bool flashing() const { return _flash > 0.0f; }
    plat::Node3D* model() const { return _model; }

    void on_tick(double delta) override;

private:
    void _init(Egg* from_egg, Rune elem, float max_hit_points);
    void _build_model();
    void _host_step(float dt);
    void _client_step(float dt);
    void _choose();
    void _reveal();
    void _move_parts();
    void _hover(float factor);
    void _set_flash(bool on);
    Vec3 _nest_point(int t) const;

    Vec3 _goal{0.0f};
    Countdown _think;
    Countdown _breath_cd{1.0};
    Countdown _reveal_t;
    Countdown _intro{INTRO_T};
    float _t = 0.0f;
    Vec3 _facing{0.0f, 0.0f, 1.0f};
    Countdown _flash;
    Vec3 _net_pos{0.0f};
    float _net_yaw = 0.0f;

    plat::Node3D* _model = nullptr;
    plat::Node3D* _body = nullptr;
    plat::Node3D* _tail = nullptr;
    std::array<plat::Node3D*, 2> _wings{};
    std::vector<std::pair<plat::MeshInstance3D*, std::shared_ptr<const plat::Material>>> _parts;
};
