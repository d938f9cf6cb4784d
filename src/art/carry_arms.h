#pragma once

#include <array>

#include "platform/scene/skeleton_modifier_3d.h"

// Raises both arms of a figure overhead in a V, slightly forward and outward, while the fighter carries
// the egg (or helps a carrier): it overwrites what the clips do to the arms. The elbows keep their rest
// bend; hands and held items follow the arms.
class CarryArms : public plat::SkeletonModifier3D {
public:
    // The wanted direction of the left upper arm in the skeleton's space (y up, z forward, +x the
    // figure's left); the right arm uses it with x negated.
    static constexpr plat::Vec3 UP_DIR{0.22f, 1.0f, 0.28f};

    CarryArms() : plat::SkeletonModifier3D("CarryArms") {}

    // Written by the figure on every unfrozen animate: true exactly while the pose is CARRY.
    bool lifting = false;

    void process_modification() override;

private:
    // Per side (l, r): the upper and lower arm bone, looked up at the first lifting pass (-1: missing).
    std::array<int, 4> _bones{-1, -1, -1, -1};
    bool _cached = false;
};
