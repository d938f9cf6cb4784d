/*
 * Turns the two upper arms of a skeleton to a fixed raised direction while lifting is set, and
 * puts the lower arms back to their rest rotation. A pass measures where an arm points now and
 * applies the shortest turn from there, so its final direction does not depend on the clip.
 */
#include "art/carry_arms.h"

#include "platform/scene/skeleton_3d.h"

using plat::Quat;
using plat::Transform3D;
using plat::Vec3;

namespace {

// The shortest-arc rotation that turns unit vector a onto unit vector b.
Quat shortest_arc(Vec3 a, Vec3 b) {
    float d = glm::dot(a, b);
    // Opposite vectors have a cross product near zero, so an axis perpendicular to a is made for
    // the half turn instead.
    if (d < -0.9999f) {
        Vec3 axis = std::abs(a.x) < 0.9f ? glm::cross(a, Vec3(1, 0, 0)) : glm::cross(a, Vec3(0, 1, 0));
        return glm::angleAxis(plat::PI, glm::normalize(axis));
    }
    Vec3 c = glm::cross(a, b);
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

} // namespace

void CarryArms::process_modification() {
    plat::Skeleton3D* sk = skeleton();
    if (!sk || !lifting) return;
    if (!_cached) {
        _bones = {sk->find_bone("upperarm.l"), sk->find_bone("lowerarm.l"), sk->find_bone("upperarm.r"),
                  sk->find_bone("lowerarm.r")};
        _cached = true;
    }
    for (int side = 0; side < 2; ++side) {
        int upper = _bones[size_t(side * 2)], lower = _bones[size_t(side * 2 + 1)];
        if (upper < 0 || lower < 0) continue;
        Transform3D g = sk->bone_global_pose(upper);
        Vec3 current = plat::safe_normalized(sk->bone_global_pose(lower).origin - g.origin);
        Vec3 wanted = glm::normalize(Vec3(UP_DIR.x * (side == 0 ? 1.0f : -1.0f), UP_DIR.y, UP_DIR.z));
        // Coinciding joints give a zero direction, which no rotation can turn onto the wanted one.
        if (glm::dot(current, current) < 1e-8f) continue;
        Quat r = shortest_arc(current, wanted);
        sk->set_bone_global_pose(upper, Transform3D(plat::Basis::from_quat(r) * g.basis, g.origin));
        sk->set_bone_pose_rotation(lower, sk->bone_rest(lower).basis.get_quat());
    }
}
