#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "art/carry_arms.h"
#include "art/figure_animator.h"
#include "art/figure_flair.h"
#include "art/figure_gear.h"
#include "art/pose_table.h"
#include "art/tracked_parts.h"
#include "core/defs.h"
#include "platform/core/weak.h"
#include "platform/scene/animation_player.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/skeleton_3d.h"

// A fighter's figure: a rigged figure of the model pack chosen by class, painted for team and skin,
// scaled to HEIGHT, dressed with class gear and team flair, and animated by two players (upper and
// lower half) from the fighter's pose. It has no update of its own: the fighter turns it, shows or hides
// it, and drives it once per tick through animate and the effect calls.
//
// Nodes: the figure node holds `body` (everything that squashes, rolls and wobbles) and the ice block;
// `body` holds the figure instance (with its skeleton, the CarryArms modifier, the gear and flair
// attachments, and the players "Upper" and "AnimationPlayer") and the chicken; the carried prop hangs
// beside `body`.
class CharModel : public plat::Node3D {
public:
    using Pose = PoseTable::Pose;

    static constexpr float HEIGHT = 1.75f;
    static constexpr float FLASH_TIME = 0.09f;
    static constexpr float HIT_REACT_TIME = FigureAnimator::HIT_REACT_TIME;
    // Class -> figure file, and figure -> palette.
    static constexpr std::array<const char*, Defs::CLASS_COUNT> FIGURE = {
        "Rogue", "Engineer", "Knight", "Ranger", "Mage", "Druid", "Rogue_Hooded"};
    static const char* palette_of(const std::string& figure);

    CharModel() : plat::Node3D("CharModel") {}

    // Set before build (and before each set_class): in soul harvest the right hand holds a scythe.
    bool reaper = false;

    // Prepares the empty figure (body and ice block) for the team and skin; the seed takes no part in the
    // look. The class figure comes with set_class.
    void build(int team_id, uint32_t seed, int skin_id = 0);
    // Puts the figure, gear and flair of the class and upgrade state in place; the figure is swapped only
    // when the class's figure file differs.
    void set_class(Defs::Cls cls, bool upgraded);
    // Once per tick: ground speed 0..1, the shown pose, its progress 0..1, frozen, the wind-up charge or
    // emote number, and the pose's duration.
    void animate(float delta, float speed01, Pose pose, float anim, bool frozen, float amount = 0.0f,
                 float dur = 0.3f);
    void hit_react() { _animator.hit_react(); }
    // Thinning measured from this point instead of the match camera's focus (a preview's own camera).
    void set_lod_focus(std::optional<plat::Vec3> focus) { _animator.lod_focus = focus; }
    static float ease_out(float x);

    // Every tracked part white for FLASH_TIME, and a hit reaction.
    void flash();
    void clear_flash();
    // Scales the body to (1 + a, 1 − a, 1 + a); animate eases it back.
    void squash(float amount = 0.25f);
    void set_chicken(bool on);
    void set_carry_prop(Defs::Carry kind);
    // 0 opaque to 1 invisible; only a change does anything.
    void set_ghost(float fade);

    // The class's hat under `parent`, and a new node holding the class's weapon (null for SQUIRE).
    static void build_hat(plat::Node3D* parent, Defs::Cls cls, bool upgraded, int team_id);
    static std::unique_ptr<plat::Node3D> build_weapon(Defs::Cls cls, bool upgraded, int team_id);

    // Turns a copy of a figure (duplicate_subtree) into a death body's pose: frees its upper player and
    // arm modifier (by type, or by name once copied) and plays "Death_A" whole on its lower player at normal
    // speed.
    static void start_death(plat::Node& copy);

    int team() const { return _team; }
    int skin() const { return _skin; }
    Defs::Cls cls() const { return _cls; }
    bool upgraded() const { return _upgraded; }
    bool is_chicken() const { return _chicken; }
    Defs::Carry carry_prop() const { return _carry; }
    float ghost_fade() const { return _ghost; }
    bool is_flashing() const { return _flash_t > 0.0f; }
    float squash_amount() const;
    bool shows_ice() const;
    Pose shown_pose() const { return _pose; }

    plat::Node3D* body() const { return _body; }
    plat::Node3D* figure() const { return _figure.get(); }
    const std::string& figure_name() const { return _figure_name; }
    plat::Skeleton3D* skeleton() const { return _skeleton.get(); }
    CarryArms* carry_arms() const;
    plat::Node3D* chicken() const { return _chicken_node.get(); }
    plat::Node3D* carried() const { return _prop.get(); }
    plat::MeshInstance3D* ice() const { return _ice; }
    const FigureGear& gear() const { return _gear; }
    const FigureFlair& flair() const { return _flair; }
    const FigureAnimator& animator() const { return _animator; }
    const TrackedParts& tracked() const { return _tracked; }

private:
    void _swap_figure(const std::string& name);
    void _end_flash();

    int _team = 0;
    int _skin = 0;
    Defs::Cls _cls = Defs::Cls::SQUIRE;
    bool _upgraded = false;
    bool _chicken = false;
    Defs::Carry _carry = Defs::Carry::NONE;
    float _ghost = 0.0f;
    float _flash_t = 0.0f;
    Pose _pose = Pose::IDLE;

    plat::Node3D* _body = nullptr;
    plat::MeshInstance3D* _ice = nullptr;
    plat::Weak<plat::Node3D> _figure;
    std::string _figure_name;
    plat::Weak<plat::Skeleton3D> _skeleton;
    plat::Weak<CarryArms> _arms;
    plat::Weak<plat::Node3D> _chicken_node;
    plat::Weak<plat::Node3D> _prop;

    TrackedParts _tracked;
    FigureGear _gear;
    FigureFlair _flair;
    FigureAnimator _animator;
};
