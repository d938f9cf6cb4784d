/*
 * Hangs a figure's weapons on its hand bones and swings the scout's bow or crossbow between a
 * resting and an aimed attitude. Each item sits under its own bone attachment, owned by the node
 * tree; only weak references are kept here, so gear that dies elsewhere is skipped. Parts are
 * reported for tracking when hung and withdrawn before their nodes are removed. An aimed weapon
 * gets an extra holder node between attachment and model, which the per-frame aiming turns;
 * without a live holder the aiming does nothing.
 */
#include "art/figure_gear.h"

#include <algorithm>

#include "art/figure_library.h"
#include "art/figure_paint.h"
#include "art/model_pack.h"
#include "art/scythe.h"

using Cls = Defs::Cls;
using plat::Basis;
using plat::Vec3;

namespace {

// Apart from swords and shields, names are compared whole, so "druid_staff" is not taken for the
// mage's "staff". A name that matches nothing gets the engineer palette, which is how
// "engineer_Wrench" finds its own.
const char* palette_of(std::string_view item) {
    if (item.starts_with("sword") || item.starts_with("shield")) return "knight";
    if (item == "bow_withString") return "ranger";
    if (item == "crossbow_2handed" || item == "smokebomb" || item == "dagger") return "rogue";
    if (item == "staff" || item == "wand" || item == "spellbook_open") return "mage";
    if (item == "druid_staff") return "druid";
    return "engineer";
}

void paint(plat::Node* n, const std::shared_ptr<const plat::StandardMaterial>& m) {
    if (auto* mi = dynamic_cast<plat::MeshInstance3D*>(n)) mi->set_material_override(m);
    for (plat::Node* c : n->children()) paint(c, m);
}

// The blend in update_aim runs on quaternions, which hold no scale, so scale is stripped here and
// the hand's is put back afterwards.
plat::Basis without_scale(const plat::Basis& b) {
    return b.orthonormalized();
}

} // namespace

void FigureGear::clear(TrackedParts& tracked) {
    for (auto& g : _gear)
        if (plat::BoneAttachment3D* a = g.get()) {
            // Untracking walks the attachment's subtree, so it has to come before the removal.
            tracked.untrack_tree(a);
            a->parent()->remove_child(a);
        }
    _gear.clear();
    _holder.reset();
}

// Null means no attachment could be made. If only the model fails to load, the attachment is still
// recorded and returned, but without children, which _attach_aimed checks for.
plat::BoneAttachment3D* FigureGear::_attach(plat::Skeleton3D* skeleton, const char* item, const char* bone,
                                            int team, int skin, TrackedParts& tracked) {
    plat::BoneAttachment3D* a = plat::BoneAttachment3D::attach(skeleton, bone, std::string("Gear_") + item);
    if (!a) return nullptr;
    if (std::unique_ptr<plat::Node3D> weapon = FigureLibrary::instantiate(ModelPack::weapon(item))) {
        paint(weapon.get(), FigurePaint::material(palette_of(item), skin, team));
        tracked.track_tree(a->add_child(std::move(weapon)));
    }
    _gear.push_back(a);
    return a;
}

void FigureGear::_attach_aimed(plat::Skeleton3D* skeleton, const char* item, const char* bone, Vec3 axis,
                               bool flip, Vec3 grip, int team, int skin, TrackedParts& tracked) {
    plat::BoneAttachment3D* a = _attach(skeleton, item, bone, team, skin, tracked);
    if (!a || a->child_count() == 0) return;
    // The weapon is child 0 because the attachment is fresh; the holder added next comes after it.
    plat::Node* weapon = a->get_child(0);
    auto* holder = a->add_child(std::make_unique<plat::Node3D>("Aim"));
    static_cast<plat::Node3D*>(weapon)->reparent(holder, false);
    static_cast<plat::Node3D*>(weapon)->set_position(grip);
    Vec3 z = glm::normalize(axis);
    // Taking away the part of the x axis that lies along z leaves an axis square to z, and the
    // cross product completes the frame. For the crossbow, z is about (0, -0.45, 0.89), x stays
    // (1, 0, 0) and y becomes about (0, 0.89, 0.45).
    Vec3 x = plat::safe_normalized(Vec3(1, 0, 0) - z * z.x);
    _rest = Basis(x, glm::cross(z, x), z);
    _flip = flip;
    _aim = 0.0f;
    _hold_t = 0.0f;
    _holder = holder;
}

// Adds to whatever is already held, so a change of class needs clear first. A squire carries
// nothing.
void FigureGear::attach_class(plat::Skeleton3D* skeleton, Cls cls, bool up, int team, int skin,
                              TrackedParts& tracked) {
    auto right = [&](const char* item) { _attach(skeleton, item, "handslot.r", team, skin, tracked); };
    auto left = [&](const char* item) { _attach(skeleton, item, "handslot.l", team, skin, tracked); };
    switch (cls) {
    case Cls::SQUIRE:
        break;
    case Cls::TINKER:
        right("engineer_Wrench");
        if (up) left("smokebomb");
        break;
    case Cls::KNIGHT:
        right(up ? "sword_2handed_color" : "sword_1handed");
        left(up ? "shield_square_color" : "shield_badge_color");
        break;
    case Cls::SCOUT:
        if (up)
            _attach_aimed(skeleton, "crossbow_2handed", "handslot.r", Vec3(0, -0.45f, 0.9f), false, Vec3(0),
                          team, skin, tracked);
        else
            _attach_aimed(skeleton, "bow_withString", "handslot.l", Vec3(0.3f, 0.8f, -0.5f), true, BOW_GRIP,
                          team, skin, tracked);
        break;
    case Cls::MAGE:
        right(up ? "wand" : "staff");
        if (up) left("spellbook_open");
        break;
    case Cls::PRIEST:
        right("druid_staff");
        break;
    case Cls::ROGUE:
        right("dagger");
        if (up) left("dagger");
        break;
    }
}

void FigureGear::replace_right_with_scythe(plat::Skeleton3D* skeleton, int team, TrackedParts& tracked) {
    // The predicate itself untracks and removes the right-hand items, and also drops dead
    // references. An upgraded scout's crossbow goes with its holder, which stops the aiming; a bow
    // is in the left hand and stays.
    std::erase_if(_gear, [&](const plat::Weak<plat::BoneAttachment3D>& g) {
        plat::BoneAttachment3D* a = g.get();
        if (!a) return true;
        if (a->bone_name() != "handslot.r") return false;
        tracked.untrack_tree(a);
        a->parent()->remove_child(a);
        return true;
    });
    plat::BoneAttachment3D* a = plat::BoneAttachment3D::attach(skeleton, "handslot.r", "Gear_scythe");
    if (!a) return;
    tracked.track_tree(a->add_child(Scythe::build(team)));
    _gear.push_back(a);
}

void FigureGear::set_visible(bool visible) {
    for (auto& g : _gear)
        if (plat::BoneAttachment3D* a = g.get()) a->set_visible(visible);
}

void FigureGear::update_aim(float delta, PoseTable::Pose pose, float amount, const plat::Node3D& body) {
    plat::Node3D* holder = _holder.get();
    if (!holder) return;
    bool holding = pose == PoseTable::Pose::SHOOT || (pose == PoseTable::Pose::WINDUP && amount > 0.15f);
    // The aim lingers 0.8 s after the last holding frame, so the weapon does not drop between
    // quick shots.
    _hold_t = holding ? 0.8f : std::max(0.0f, _hold_t - delta);
    // At 8 per second the full swing takes 0.125 s.
    _aim = plat::move_toward(_aim, _hold_t > 0.0f ? 1.0f : 0.0f, 8.0f * delta);
    plat::Node3D* hand = holder->parent_3d();
    if (!hand) return;
    const plat::Transform3D& hand_global = hand->global_transform();
    Basis aimed = without_scale(hand_global.basis);
    if (_flip) aimed = aimed * Basis::from_axis_angle(Vec3(0, 0, 1), plat::PI);
    // Rest is fixed relative to the body, so a lowered weapon ignores the swing of the hand.
    Basis rest = without_scale(body.global_transform().basis) * _rest;
    // Cubic ease-out: halfway through the swing, at 0.5, k is already 1 - 0.125 = 0.875.
    float c = std::clamp(_aim, 0.0f, 1.0f), k = 1.0f - (1.0f - c) * (1.0f - c) * (1.0f - c);
    plat::Quat q = glm::slerp(rest.get_quat(), aimed.get_quat(), k);
    Basis world = Basis::from_quat(q).scaled(hand_global.basis.get_scale());
    holder->set_global_transform(plat::Transform3D(world, holder->global_transform().origin));
}

std::vector<plat::BoneAttachment3D*> FigureGear::attachments() const {
    std::vector<plat::BoneAttachment3D*> out;
    for (auto& g : _gear)
        if (plat::BoneAttachment3D* a = g.get()) out.push_back(a);
    return out;
}
