#pragma once

#include "core/defs.h"
#include "platform/scene/material.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"

#include <memory>
#include <vector>

// A fighter's figure: a child of the fighter, which sets its visibility and yaw and animates it once per
// tick. This is a plain team-coloured stand-in built from primitives (body, head, class badge, carried
// prop, chicken, ice block) behind the figure's calls; it has no update of its own.
class CharModel : public plat::Node3D {
public:
    enum class Pose : int {
        IDLE,
        SWING,
        SHOOT,
        CAST,
        CHANNEL,
        BLOCK,
        CARRY,
        SPIN,
        STUNNED,
        WINDUP,
        BACKSWING,
        SMASH,
        LUNGE,
        ROLL,
        EMOTE
    };
    static constexpr float FLASH_TIME = 0.09f;
    static constexpr float HIT_REACT_TIME = 0.25f;

    CharModel() : plat::Node3D("CharModel") {}

    // Set before build: in soul harvest the weapon is a scythe.
    bool reaper = false;

    // Prepares the empty figure for the team and skin; the class figure comes with set_class.
    void build(int team_id, uint32_t seed, int skin_id = 0);
    void set_class(Defs::Cls cls, bool upgraded);
    // Once per tick: walking speed as 0..1, the shown pose and its progress, frozen, the wind-up amount or
    // emote index, and the pose's length.
    void animate(float delta, float speed01, Pose pose, float anim, bool frozen, float amount = 0.0f,
                 float dur = 0.3f);
    // White for FLASH_TIME and a hit reaction for HIT_REACT_TIME.
    void flash();
    void clear_flash();
    // Scales the body to (1 + a, 1 − a, 1 + a); animate eases it back.
    void squash(float amount = 0.25f);
    void set_chicken(bool on);
    void set_carry_prop(Defs::Carry kind);
    // 0 opaque to 1 invisible.
    void set_ghost(float fade);

    int team() const { return _team; }
    int skin() const { return _skin; }
    Defs::Cls cls() const { return _cls; }
    bool upgraded() const { return _upgraded; }
    bool is_chicken() const { return _chicken; }
    Defs::Carry carry_prop() const { return _carry; }
    float ghost_fade() const { return _ghost; }
    bool is_flashing() const { return _flash_t > 0.0f; }
    float squash_amount() const { return _squash; }
    bool shows_ice() const;
    Pose shown_pose() const { return _pose; }

private:
    void _rebuild_class();
    void _apply_materials();
    plat::MeshInstance3D* _part(plat::Node3D* parent, std::shared_ptr<const plat::Mesh> mesh,
                                plat::Color color, plat::Vec3 pos, plat::Vec3 scale);

    int _team = 0;
    int _skin = 0;
    Defs::Cls _cls = Defs::Cls::SQUIRE;
    bool _upgraded = false;
    bool _built = false;
    bool _chicken = false;
    Defs::Carry _carry = Defs::Carry::NONE;
    float _ghost = 0.0f;
    float _flash_t = 0.0f;
    float _react_t = 0.0f;
    float _squash = 0.0f;
    float _walk_phase = 0.0f;
    Pose _pose = Pose::IDLE;

    plat::Node3D* _body = nullptr; // the class figure
    plat::Node3D* _class_parts = nullptr;
    plat::Node3D* _chicken_node = nullptr;
    plat::Node3D* _prop = nullptr;
    plat::MeshInstance3D* _ice = nullptr;
    // Every part with its own colour, so flash and ghost can swap materials and put them back.
    struct Painted {
        plat::MeshInstance3D* mesh;
        plat::Color color;
    };
    std::vector<Painted> _painted;
};
