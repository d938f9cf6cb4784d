#pragma once

#include <vector>

#include "art/pose_table.h"
#include "art/tracked_parts.h"
#include "core/defs.h"
#include "platform/core/weak.h"
#include "platform/scene/bone_attachment_3d.h"
#include "platform/scene/skeleton_3d.h"

// The class weapons and off-hand items of one figure, held by its hand bones, the soul-harvest scythe,
// and the aiming of the scout's bow or crossbow.
class FigureGear {
public:
    static constexpr plat::Vec3 BOW_GRIP{-0.064f, 0.0f, 0.0f};

    // Frees every gear attachment (untracking its parts) and forgets the aimed holder.
    void clear(TrackedParts& tracked);
    // The class's items for its upgrade state, painted for team and skin.
    void attach_class(plat::Skeleton3D* skeleton, Defs::Cls cls, bool upgraded, int team, int skin,
                      TrackedParts& tracked);
    // Soul harvest: every right-hand item gives way to the scythe.
    void replace_right_with_scythe(plat::Skeleton3D* skeleton, int team, TrackedParts& tracked);
    void set_visible(bool visible);
    // Turns the aimed holder between its rest attitude and the hand's (SHOOT, or WINDUP above 0.15).
    void update_aim(float delta, PoseTable::Pose pose, float amount, const plat::Node3D& body);

    // The live gear attachments, in attaching order.
    std::vector<plat::BoneAttachment3D*> attachments() const;
    // The aimed holder while it lives, else null.
    plat::Node3D* aimed_holder() const { return _holder.get(); }
    float aim() const { return _aim; }

private:
    plat::BoneAttachment3D* _attach(plat::Skeleton3D* skeleton, const char* item, const char* bone, int team,
                                    int skin, TrackedParts& tracked);
    void _attach_aimed(plat::Skeleton3D* skeleton, const char* item, const char* bone, plat::Vec3 axis,
                       bool flip, plat::Vec3 grip, int team, int skin, TrackedParts& tracked);

    std::vector<plat::Weak<plat::BoneAttachment3D>> _gear;
    plat::Weak<plat::Node3D> _holder;
    plat::Basis _rest;
    bool _flip = false;
    float _aim = 0.0f;
    float _hold_t = 0.0f;
};
