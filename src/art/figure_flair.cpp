/*
 * Hangs a class's ornaments on a figure's skeleton, coloured for its team and, for some classes,
 * changed by the upgrade. build first clears the old set, then attaches sockets to the upper arms,
 * head and chest, fills them by class and registers them with TrackedParts. _sockets and _wisps
 * remember what was built for the later calls, and their entries are checked before use because
 * the nodes can be gone by then.
 */
#include "art/figure_flair.h"

#include <cmath>

#include "art/class_props.h"
#include "art/mats.h"
#include "art/meshes.h"

using Cls = Defs::Cls;
using plat::Color;
using plat::Vec3;

// Untracking comes before removal, while the attachment and its parts surely still exist. The same
// TrackedParts that build was given has to be passed.
void FigureFlair::clear(TrackedParts& tracked) {
    for (auto& s : _sockets)
        if (plat::BoneAttachment3D* a = s.get()) {
            tracked.untrack_tree(a);
            a->parent()->remove_child(a);
        }
    _sockets.clear();
    _wisps.reset();
}

void FigureFlair::build(plat::Skeleton3D* skeleton, Cls cls, bool up, int team, TrackedParts& tracked) {
    // Clearing comes before the null check, so a call without a skeleton leaves the figure bare.
    clear(tracked);
    if (!skeleton) return;
    const Color tc = Defs::team_color(team);
    const Color td = Defs::team_dark(team);
    const Color tl = Defs::team_light(team);
    const Color gold = Color::hex(Defs::GOLD);
    auto outlined = [](Color c) { return Mats::solid(c, true); };
    auto socket = [&](const char* bone) {
        plat::BoneAttachment3D* a =
            plat::BoneAttachment3D::attach(skeleton, bone, std::string("Flair_") + bone);
        // A failed attachment is not recorded, and the code below skips the ornaments meant for
        // that bone.
        if (a) _sockets.push_back(a);
        return a;
    };
    for (const char* bone : {"upperarm.l", "upperarm.r"})
        if (plat::BoneAttachment3D* pad = socket(bone)) {
            // The layers step forward along z (0.06, 0.12, 0.28), so the team colour stands in
            // front of its dark rim and the gold stud in front of both.
            Meshes::part(pad, Meshes::sphere(), outlined(td), Vec3(0, 0.3f, 0.06f), Vec3(0.5f, 0.44f, 0.3f));
            Meshes::part(pad, Meshes::sphere(), outlined(tc), Vec3(0, 0.31f, 0.12f),
                         Vec3(0.44f, 0.38f, 0.32f));
            Meshes::part(pad, Meshes::sphere(6, 4), outlined(gold), Vec3(0, 0.33f, 0.28f), Vec3(0.11f));
        }
    plat::BoneAttachment3D* head = socket("head");
    plat::BoneAttachment3D* chest = socket("chest");
    switch (cls) {
    case Cls::KNIGHT:
        if (!head) break;
        Meshes::part(head, Meshes::cylinder(8), outlined(gold), Vec3(0, 1.12f, 0), Vec3(0.2f, 0.14f, 0.2f));
        Meshes::part(head, Meshes::sphere(), outlined(tc), Vec3(0, 1.36f, -0.22f), Vec3(0.24f, 0.6f, 1.0f),
                     Vec3(-0.3f, 0, 0));
        Meshes::part(head, Meshes::sphere(), outlined(td), Vec3(0, 1.3f, -0.62f), Vec3(0.2f, 0.4f, 0.46f),
                     Vec3(-0.6f, 0, 0));
        if (up)
            for (float s : {-1.0f, 1.0f})
                // Rooted in the helmet's rim, so most of each horn stands out beside the dome.
                Meshes::part(head, Meshes::cone(6), outlined(gold), Vec3(0.72f * s, 0.75f, 0),
                             Vec3(0.14f, 0.36f, 0.14f), Vec3(0, 0, -0.8f * s));
        break;
    case Cls::SCOUT:
        if (!head) break;
        {
            // build_hat places its parts about its parent's origin, so this holder carries the
            // offset and scale that fit them to the head.
            auto* hat = head->add_child(std::make_unique<plat::Node3D>("ScoutHat"));
            hat->set_position(HAT_POS);
            hat->set_scale(Vec3(HAT_SCALE));
            ClassProps::build_hat(hat, Cls::SCOUT, up, team);
        }
        break;
    case Cls::MAGE:
        if (!head) break;
        {
            // The wisps share a holder at the head's axis, so turning that one node carries all
            // three round.
            auto* wisps = head->add_child(std::make_unique<plat::Node3D>("Wisps"));
            wisps->set_position(Vec3(0, 0.95f, 0));
            auto glow = Mats::glow(up ? Color::hex("8fe4ff") : tl, 1.15f);
            for (int k = 0; k < 3; ++k) {
                // The angles are 0, 120 and 240 degrees; with the 0.8 factor the heights come to
                // 0, about −0.083 and about +0.083, so the ring is slightly uneven.
                float a = float(k) * 2.0f * plat::PI / 3.0f;
                Meshes::part(wisps, Meshes::sphere(6, 4), glow,
                             0.8f * Vec3(std::cos(a), 0.12f * std::sin(2.0f * a), std::sin(a)), Vec3(0.24f));
            }
            _wisps = wisps;
        }
        break;
    case Cls::PRIEST:
        if (!head) break;
        Meshes::part(head, Meshes::torus(20, 6, 0.38f),
                     Mats::glow(Color::hex(up ? "b77bff" : "ffe27a"), 1.1f), Vec3(0, 1.05f, -0.55f),
                     Vec3(1.3f), Vec3(plat::PI / 2 - 0.35f, 0, 0));
        break;
    case Cls::TINKER:
        if (!chest) break;
        // The three parts share x 0.36 and z −0.5 and stack upward, so they have to be moved
        // together.
        Meshes::part(chest, Meshes::cylinder(6), outlined(Color::hex("5c5f66")), Vec3(0.36f, 0.85f, -0.5f),
                     Vec3(0.06f, 1.1f, 0.06f));
        Meshes::part(chest, Meshes::cylinder(8), outlined(gold), Vec3(0.36f, 1.38f, -0.5f),
                     Vec3(0.2f, 0.07f, 0.2f));
        Meshes::part(chest, Meshes::sphere(8, 5), Mats::glow(tc.lightened(0.15f), 1.2f),
                     Vec3(0.36f, 1.52f, -0.5f), Vec3(0.26f));
        break;
    case Cls::ROGUE:
        if (!chest) break;
        // A roll of 0.75 radians, about 43 degrees, lays the long box diagonally across the chest.
        Meshes::part(chest, Meshes::box(), outlined(tc), Vec3(0, -0.02f, 0.4f), Vec3(0.17f, 0.95f, 0.07f),
                     Vec3(0, 0, 0.75f));
        Meshes::part(chest, Meshes::sphere(6, 4), outlined(gold), Vec3(0, -0.02f, 0.45f),
                     Vec3(0.14f, 0.14f, 0.06f));
        break;
    case Cls::SQUIRE:
        if (!head) break;
        Meshes::part(head, Meshes::cylinder(14), outlined(tc), Vec3(0, 0.55f, 0), Vec3(1.2f, 0.13f, 1.2f));
        for (float s : {-1.0f, 1.0f})
            Meshes::part(head, Meshes::box(), outlined(tc), Vec3(0.09f * s, 0.4f, -0.64f),
                         Vec3(0.12f, 0.34f, 0.04f), Vec3(0.35f, 0, 0.25f * s));
        break;
    }
    // Tracking comes last because track_tree is given each socket with its ornaments already in
    // place.
    for (auto& s : _sockets)
        if (plat::BoneAttachment3D* a = s.get()) tracked.track_tree(a);
}

// Hiding a socket hides the ornaments under it. The setting is not stored, so a later build does
// not reapply it.
void FigureFlair::set_visible(bool visible) {
    for (auto& s : _sockets)
        if (plat::BoneAttachment3D* a = s.get()) a->set_visible(visible);
}

// angle is added to the present rotation, so callers pass the step since the last call. Without
// wisps nothing happens.
void FigureFlair::turn_wisps(float angle) {
    if (plat::Node3D* w = _wisps.get()) w->set_rotation(w->rotation() + Vec3(0, angle, 0));
}

// The order is left arm, right arm, head, chest, but missing sockets are left out, so a position
// in the list does not identify a bone.
std::vector<plat::BoneAttachment3D*> FigureFlair::sockets() const {
    std::vector<plat::BoneAttachment3D*> out;
    for (auto& s : _sockets)
        if (plat::BoneAttachment3D* a = s.get()) out.push_back(a);
    return out;
}
