#pragma once

#include "core/defs.h"
#include "platform/core/value.h"
#include "platform/core/weak.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

#include <vector>

class Arena;
class Combatant;

// A ranged attack in flight, a run-time actor that frees itself when it ends. Straight shots fly flat at
// a fixed height over the ground and hit structures and combatants of other teams, passing through some
// (pierce), splashing, polymorphing or chilling; the bomb flies a fixed arc to a ground point and blows
// up there. Where the rules run it deals damage; a LAN client flies a cosmetic copy that deals nothing.
class Projectile : public plat::Node3D {
public:
    using Vec3 = plat::Vec3;
    using Rune = Defs::Rune;

    enum class Kind : int { ARROW, BOLT, POWER, FIREBALL, ICE, BOMB };
    static constexpr int KIND_COUNT = 6;

    static constexpr float HEIGHT = 0.95f;    // above the ground, for straight shots
    static constexpr float FLY_SLACK = 1.6f;  // extra vertical reach against flying combatants
    static constexpr float HIT_SLACK = 0.25f; // added to a combatant's hit radius
    static constexpr float HIT_HEIGHT = 1.4f; // largest height difference of a hit (strict)
    static constexpr float SINK_SPEED = 5.0f; // how fast a shot drops toward lower ground, m/s
    static constexpr float BOMB_SPEED = 11.0f;
    static constexpr float BOMB_ARC = 3.0f;
    static constexpr float BOMB_RADIUS = 2.6f;
    static constexpr float BOMB_STRUCTURE_MULT = 3.0f;

    Projectile() : plat::Node3D("Projectile") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    Kind kind = Kind::ARROW;
    int team = 0;
    plat::Weak<Combatant> shooter;
    Vec3 vel{0.0f};
    float damage = 10.0f;
    float life = 1.0f;
    int pierce = 0;
    float knock = 2.0f;
    float splash = 0.0f;
    Rune element = Rune::NONE;
    float size = 1.0f;
    int extra_chill = 0;
    float polymorph = 0.0f;
    Vec3 bomb_start{0.0f};
    Vec3 bomb_target{0.0f};
    float bomb_elapsed = 0.0f;
    float bomb_duration = 0.8f;
    bool cosmetic = false;

    // A straight shot placed at pos over the ground (pos's own height is not used). Set size first.
    void setup(Kind k, Combatant* from, Vec3 pos, Vec3 velocity, float dmg, float lifetime);
    // A bomb thrown from `from` to the ground point `to`.
    void setup_bomb(Combatant* from, Vec3 from_pos, Vec3 to, float dmg);
    // A LAN client's copy from a "proj" event; false (and nothing set up) when the event is malformed.
    bool setup_cosmetic(const plat::Array& event);
    // The "proj" event that tells clients about this shot.
    plat::Array proj_event() const;

    bool has_hit(const Combatant* c) const;
    bool is_bomb() const { return kind == Kind::BOMB; }

    void on_enter_tree() override;
    void on_tick(double delta) override;

private:
    void _straight_step(float delta);
    void _cosmetic_step(float delta);
    void _bomb_step(float delta);
    // Moves, follows the ground, ages and turns the shot; shared by the host and the cosmetic copy.
    void _fly(float delta);
    void _hit(Combatant* c);
    void _finish(bool impact);
    void _build_visual();

    std::vector<plat::Weak<Combatant>> _hit_list;
    plat::Node3D* _visual = nullptr;
    bool _captured = false;
    bool _done = false;
};
