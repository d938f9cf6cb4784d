/*
 * Lays out one fixed table of bones in the skeleton's space and converts it into the
 * parent-relative rests a skeleton stores. The table gives each bone only an origin and a +Y
 * direction; the other two axes are derived from that, so figures and animations built on it agree
 * on every rest. Parents must stand before their children in the table, because bones are added in
 * table order and look their parent up by name.
 */
#include "rig.h"

#include <map>

using plat::Basis;
using plat::Transform3D;
using plat::Vec3;

namespace gen {

namespace {

constexpr float SHOULDER_X = 0.5f;
constexpr float SHOULDER_Y = 1.8f;
constexpr float UPPER_ARM = 0.5f;
constexpr float LOWER_ARM = 0.38f;

// Arms hang down and slightly outward: side 1 gives about (0.29, -0.96, 0), side -1 its mirror
// image.
Vec3 arm_dir(float side) {
    return glm::normalize(Vec3(0.3f * side, -1.0f, 0.0f));
}

Vec3 along(float side, float distance) {
    return Vec3(SHOULDER_X * side, SHOULDER_Y, 0.0f) + arm_dir(side) * distance;
}

// Takes +Z as near to the skeleton's +Z as the given +Y allows, by removing the part along y. If y
// itself lies close to the Z axis that remainder would shrink towards zero, so -Y is the reference
// instead. An upright y gives the identity; the hand slot's (0, 0.6, 0.8) gives z = (0, -0.8,
// 0.6).
Basis basis_for(Vec3 y_axis) {
    Vec3 y = glm::normalize(y_axis);
    Vec3 z = std::abs(y.z) > 0.9f ? Vec3(0, -1, 0) : Vec3(0, 0, 1);
    z = glm::normalize(z - y * glm::dot(z, y));
    return Basis(glm::cross(y, z), y, z);
}

std::vector<RigBone> make_bones() {
    const Vec3 up(0, 1, 0);
    // The hand slot's +Y points forward and a little up out of the fist, so items built upright along +Y
    // stick out ahead of the hand.
    const Vec3 slot_y(0.0f, 0.6f, 0.8f);
    std::vector<RigBone> bones = {
        {"root", "", {0, 0, 0}, up},          {"hips", "root", {0, 1.0f, 0}, up},
        {"spine", "hips", {0, 1.25f, 0}, up}, {"chest", "spine", {0, 1.55f, 0}, up},
        {"head", "chest", {0, 1.95f, 0}, up},
    };
    for (float side : {1.0f, -1.0f}) {
        std::string s = side > 0 ? ".l" : ".r";
        bones.push_back({"upperarm" + s, "chest", along(side, 0.0f), arm_dir(side)});
        bones.push_back({"lowerarm" + s, "upperarm" + s, along(side, UPPER_ARM), arm_dir(side)});
        bones.push_back({"wrist" + s, "lowerarm" + s, along(side, UPPER_ARM + LOWER_ARM), arm_dir(side)});
        bones.push_back({"hand" + s, "wrist" + s, along(side, UPPER_ARM + LOWER_ARM + 0.06f), arm_dir(side)});
        bones.push_back({"handslot" + s, "hand" + s, along(side, UPPER_ARM + LOWER_ARM + 0.16f), slot_y});
        bones.push_back({"upperleg" + s, "hips", {0.24f * side, 0.95f, 0}, up});
        bones.push_back({"lowerleg" + s, "upperleg" + s, {0.24f * side, 0.52f, 0}, up});
        bones.push_back({"foot" + s, "lowerleg" + s, {0.24f * side, 0.14f, 0}, up});
    }
    return bones;
}

} // namespace

const std::vector<RigBone>& rig_bones() {
    static const std::vector<RigBone> bones = make_bones();
    return bones;
}

// A name that is not in the table yields a default transform and no error.
Transform3D rig_global_rest(const std::string& bone) {
    for (const RigBone& b : rig_bones())
        if (bone == b.name) return Transform3D(basis_for(b.y_axis), b.at);
    return Transform3D();
}

void add_rig(plat::Skeleton3D& skeleton) {
    for (const RigBone& b : rig_bones()) {
        int i = skeleton.add_bone(b.name);
        Transform3D global = rig_global_rest(b.name);
        Transform3D local = global;
        if (!b.parent.empty()) {
            skeleton.set_bone_parent(i, skeleton.find_bone(b.parent));
            // Undoes the parent's rest: the spine at height 1.25 under the hips at 1.0 gets a
            // local offset of 0.25.
            local = rig_global_rest(b.parent).affine_inverse() * global;
        }
        skeleton.set_bone_rest(i, local);
    }
    skeleton.reset_bone_poses();
}

} // namespace gen
