#pragma once

#include <vector>

#include "art/tracked_parts.h"
#include "core/defs.h"
#include "platform/core/weak.h"
#include "platform/scene/bone_attachment_3d.h"
#include "platform/scene/skeleton_3d.h"

// The team-coloured flair of one figure: shoulder pads for every class and one class piece on the head
// or chest (crest, hat, wisps, halo, antenna, sash, head band), hung from sockets on the bones.
class FigureFlair {
public:
    static constexpr plat::Vec3 HAT_POS{0.0f, 0.86f, 0.0f};
    static constexpr float HAT_SCALE = 1.35f;

    void clear(TrackedParts& tracked);
    // Clears, then builds the flair of the class and upgrade state (nothing without a skeleton).
    void build(plat::Skeleton3D* skeleton, Defs::Cls cls, bool upgraded, int team, TrackedParts& tracked);
    void set_visible(bool visible);
    // Turns the mage's wisps about the vertical.
    void turn_wisps(float angle);

    std::vector<plat::BoneAttachment3D*> sockets() const;
    plat::Node3D* wisps() const { return _wisps.get(); }

private:
    std::vector<plat::Weak<plat::BoneAttachment3D>> _sockets;
    plat::Weak<plat::Node3D> _wisps;
};
