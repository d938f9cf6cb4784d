/*
 * Assembles one fighter's node tree and applies the per-tick look to it. build makes the lasting
 * frame, set_class fills it with a painted figure, gear and flair, and animate then runs timers,
 * body motion, arm lift and clip stepping in a fixed order. Flash whitening and ghost transparency
 * reach parts through the shared _tracked list, so a part not entered there takes neither; the ice
 * block and the carried prop are not entered here.
 */
#include "art/char_model.h"

#include <cmath>

#include "art/carry_arms.h"
#include "art/class_props.h"
#include "art/figure_library.h"
#include "art/figure_paint.h"
#include "art/figure_props.h"
#include "art/mats.h"
#include "art/meshes.h"
#include "art/model_pack.h"
#include "platform/core/clock.h"

using plat::Vec3;

namespace {

using plat::PI;

plat::Skeleton3D* find_skeleton(plat::Node* n) {
    if (auto* sk = dynamic_cast<plat::Skeleton3D*>(n)) return sk;
    for (plat::Node* c : n->children())
        if (plat::Skeleton3D* sk = find_skeleton(c)) return sk;
    return nullptr;
}

void paint_tree(plat::Node* n, const std::shared_ptr<const plat::StandardMaterial>& m,
                TrackedParts& tracked) {
    if (auto* mi = dynamic_cast<plat::MeshInstance3D*>(n)) {
        mi->set_material_override(m);
        tracked.track(mi);
    }
    for (plat::Node* c : n->children()) paint_tree(c, m, tracked);
}

plat::AnimationPlayer* make_player(plat::Node3D* figure, const char* name) {
    auto* p = figure->add_child(std::make_unique<plat::AnimationPlayer>(name));
    p->set_library(FigureLibrary::library());
    p->set_default_blend_time(0.12f);
    p->set_process(plat::AnimationPlayer::Process::MANUAL);
    return p;
}

} // namespace

// Names without a branch of their own end up as rogue, which covers both "Rogue" and
// "Rogue_Hooded".
const char* CharModel::palette_of(const std::string& figure) {
    if (figure == "Engineer") return "engineer";
    if (figure == "Knight") return "knight";
    if (figure == "Ranger") return "ranger";
    if (figure == "Mage") return "mage";
    if (figure == "Druid") return "druid";
    return "rogue";
}

void CharModel::build(int team_id, uint32_t seed, int skin_id) {
    (void)seed;
    // A second call changes nothing, not even team or skin, because both are taken only when the
    // body is first made.
    if (_body) return;
    _team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    _skin = std::clamp(skin_id, 0, 5);
    _body = add_child(std::make_unique<plat::Node3D>("Body"));
    _ice = Meshes::part(this, Meshes::box(), Mats::ice(), Vec3(0, HEIGHT * 0.5f, 0),
                        Vec3(1.1f, HEIGHT + 0.2f, 1.1f));
    _ice->set_name("Ice");
    _ice->set_cast_shadow(false);
    _ice->hide();
}

void CharModel::_swap_figure(const std::string& name) {
    // The old tree leaves _tracked while it is still attached and can be walked; otherwise a later
    // flash or fade would still count its parts.
    if (plat::Node3D* old = _figure.get()) {
        _tracked.untrack_tree(old);
        _body->remove_child(old);
    }
    _figure_name = name;
    std::unique_ptr<plat::Node3D> inst = FigureLibrary::instantiate(ModelPack::figure(name));
    // An empty node stands in when the figure cannot be instantiated. It has no skeleton, so the
    // players get none and no arm modifier is added.
    if (!inst) inst = std::make_unique<plat::Node3D>(name);
    const float scale = FigureLibrary::fit_scale(name);
    inst->set_scale(Vec3(scale));
    FigureLibrary::add_shadow_stand_ins(*inst, scale);
    plat::Node3D* fig = _body->add_child(std::move(inst));
    _figure = fig;
    plat::Skeleton3D* sk = find_skeleton(fig);
    _skeleton = sk;
    paint_tree(fig, FigurePaint::material(palette_of(name), _skin, _team), _tracked);
    plat::AnimationPlayer* upper = make_player(fig, "Upper");
    plat::AnimationPlayer* lower = make_player(fig, "AnimationPlayer");
    if (sk) {
        upper->set_skeleton(sk);
        lower->set_skeleton(sk);
        _arms = sk->add_child(std::make_unique<CarryArms>());
    }
    _animator.set_players(upper, lower);
    if (plat::Node3D* prop = _prop.get()) prop->set_position(Vec3(0, HEIGHT + 0.12f, 0));
}

void CharModel::set_class(Defs::Cls cls, bool upgraded) {
    if (!_body) build(_team, 0, _skin);
    _cls = cls;
    _upgraded = upgraded;
    const char* wanted = FIGURE[size_t(cls)];
    // Compared by file name, so upgrading the same class keeps the figure and its players and
    // renews only gear and flair. A figure that is gone is built again.
    if (!_figure || _figure_name != wanted) _swap_figure(wanted);
    plat::Skeleton3D* sk = _skeleton.get();
    _gear.clear(_tracked);
    _gear.attach_class(sk, cls, upgraded, _team, _skin, _tracked);
    if (reaper) _gear.replace_right_with_scythe(sk, _team, _tracked);
    _flair.build(sk, cls, upgraded, _team, _tracked);
    // A freshly swapped figure starts out visible, so a chicken that changes class needs it hidden
    // again.
    if (_chicken && _figure) {
        _figure->hide();
        _flair.set_visible(false);
    }
    _animator.forget();
}

// Cubic ease: at x = 0.5 the result is already 1 − 0.125 = 0.875.
float CharModel::ease_out(float x) {
    float c = std::clamp(x, 0.0f, 1.0f);
    return 1.0f - (1.0f - c) * (1.0f - c) * (1.0f - c);
}

void CharModel::animate(float delta, float speed01, Pose pose, float anim, bool frozen, float amount,
                        float dur) {
    _pose = pose;
    // Flash and ice come before the frozen return below, so a flash still runs out while the
    // fighter is frozen.
    if (_flash_t > 0.0f) {
        _flash_t -= delta;
        if (_flash_t <= 0.0f) _end_flash();
    }
    if (_ice) _ice->set_visible(frozen);
    if (!frozen) _flair.turn_wisps(2.4f * delta);
    const float t = float(plat::ticks_msec()) / 1000.0f;
    if (plat::Node3D* chick = _chicken_node.get(); chick && _chicken) {
        bool moving = speed01 > 0.1f;
        float f = moving ? 14.0f : 4.0f, h = moving ? 0.18f : 0.04f;
        chick->set_position(Vec3(0, std::abs(std::sin(t * f)) * h, 0));
        chick->set_rotation(Vec3(0, 0, std::sin(14.0f * t) * 0.12f * speed01));
        if (chick->child_count() > 0)
            if (auto* head = dynamic_cast<plat::Node3D*>(chick->get_child(0)))
                head->set_rotation(Vec3(std::sin(9.0f * t) * 0.25f, 0, 0));
    }
    if (!_animator.lower()) return;
    if (frozen) {
        _animator.freeze();
        return;
    }
    // The exponential makes the easing independent of the tick length. With a delta of 1/60 k is
    // about 0.21, so a squash of 0.25 shrinks to about 0.2 in one tick.
    float k = 1.0f - std::exp(-14.0f * delta);
    _body->set_scale(plat::lerp(_body->scale(), Vec3(1.0f), k));
    // Both restart from zero on every unfrozen tick; otherwise a roll or stun would leave the body
    // tilted after its pose ends.
    _body->set_position(Vec3(0.0f));
    _body->set_rotation(Vec3(0.0f));
    if (pose == Pose::STUNNED) _body->set_rotation(Vec3(0, std::sin(12.0f * t) * 0.35f, 0));
    if (pose == Pose::ROLL) {
        // The flip turns about the middle of the body, not the feet, so the figure tumbles over the
        // ground instead of swinging head first through it.
        const float turn = anim * 2.0f * PI;
        // Adding the pivot and subtracting the turned pivot holds the middle in place, and the
        // sine adds a hop. At anim 0.5 the turned pivot is at −0.875, so the body sits at 0.3 +
        // 0.875 + 0.875 = 2.05 and its middle at 1.175.
        const Vec3 pivot(0.0f, HEIGHT * 0.5f, 0.0f);
        _body->set_rotation(Vec3(turn, 0, 0));
        _body->set_position(Vec3(0, std::sin(anim * PI) * 0.3f, 0) + pivot -
                            plat::Basis::from_axis_angle(Vec3(1, 0, 0), turn).xform(pivot));
    }
    if (CarryArms* arms = _arms.get()) arms->lifting = pose == Pose::CARRY;
    // Set anew each time, so gear that set_class attached during a carry or as a chicken is hidden
    // here too.
    _gear.set_visible(pose != Pose::CARRY && !_chicken);
    _animator.step(delta, speed01, pose, anim, amount, dur, _cls, _upgraded, global_position());
    // The aimed weapon turns after the hand: the skeleton takes this tick's pose first and its bone
    // attachments follow, so the aim does not start from where the hand was a tick ago.
    if (plat::Skeleton3D* sk = _skeleton.get(); sk && _gear.aimed_holder()) {
        sk->update();
        _gear.update_aim(delta, pose, amount, *_body);
    }
}

void CharModel::flash() {
    _flash_t = FLASH_TIME;
    _animator.hit_react();
    _tracked.wear(Mats::flash());
}

void CharModel::clear_flash() {
    if (_flash_t <= 0.0f) return;
    _flash_t = 0.0f;
    _end_flash();
}

void CharModel::_end_flash() {
    _flash_t = 0.0f;
    _tracked.wear(nullptr);
}

void CharModel::squash(float amount) {
    if (_body) _body->set_scale(Vec3(1.0f + amount, 1.0f - amount, 1.0f + amount));
}

float CharModel::squash_amount() const {
    return _body ? _body->scale().x - 1.0f : 0.0f;
}

bool CharModel::shows_ice() const {
    return _ice && _ice->is_visible();
}

CarryArms* CharModel::carry_arms() const {
    return _arms.get();
}

void CharModel::set_chicken(bool on) {
    if (on == _chicken) return;
    _chicken = on;
    if (plat::Node3D* fig = _figure.get()) fig->set_visible(!on);
    _flair.set_visible(!on);
    _gear.set_visible(!on);
    // The chicken is made on first use and afterwards only shown or hidden, so its parts are
    // tracked once.
    if (on && !_chicken_node && _body) {
        plat::Node3D* chick = _body->add_child(FigureProps::chicken(_team));
        _tracked.track_tree(chick);
        _chicken_node = chick;
    }
    if (plat::Node3D* chick = _chicken_node.get()) {
        chick->set_visible(on);
        chick->set_scale(Vec3(1.1f));
    }
}

void CharModel::set_carry_prop(Defs::Carry kind) {
    // The old item goes even if the new kind yields no node. Without a body the kind is recorded
    // but nothing is hung.
    if (plat::Node3D* old = _prop.get()) old->parent()->remove_child(old);
    _prop.reset();
    _carry = kind;
    if (!_body) return;
    // Beside the body rather than in it: a squash or a roll leaves the carried item level.
    if (std::unique_ptr<plat::Node3D> prop = FigureProps::carried(kind)) {
        prop->set_position(Vec3(0, HEIGHT + 0.12f, 0));
        _prop = add_child(std::move(prop));
    }
}

void CharModel::set_ghost(float fade) {
    fade = std::clamp(fade, 0.0f, 1.0f);
    // _ghost keeps the last applied fade, so steps below the threshold add up until the difference
    // is large enough to count.
    if (std::abs(fade - _ghost) < 1e-4f) return;
    _ghost = fade;
    _tracked.set_transparency(fade);
}

void CharModel::build_hat(plat::Node3D* parent, Defs::Cls cls, bool upgraded, int team_id) {
    ClassProps::build_hat(parent, cls, upgraded, team_id);
}

std::unique_ptr<plat::Node3D> CharModel::build_weapon(Defs::Cls cls, bool upgraded, int team_id) {
    return ClassProps::build_weapon(cls, upgraded, team_id);
}

void CharModel::start_death(plat::Node& copy) {
    if (plat::Node* upper = copy.find_child("Upper")) upper->parent()->remove_child(upper);
    // A copy keeps the modifier's name but not its type.
    while (plat::Node* arms = copy.find_child_of_type<CarryArms>()) arms->parent()->remove_child(arms);
    while (plat::Node* arms = copy.find_child("CarryArms")) arms->parent()->remove_child(arms);
    auto* lower = dynamic_cast<plat::AnimationPlayer*>(copy.find_child("AnimationPlayer"));
    if (!lower) return;
    lower->set_active(true);
    lower->set_speed_scale(1.0f);
    // FRAME lets the copy's player advance by itself, where the MANUAL set in make_player would
    // wait to be stepped.
    lower->set_process(plat::AnimationPlayer::Process::FRAME);
    lower->play("Death_A", 0.1f, 1.0f, true);
}
