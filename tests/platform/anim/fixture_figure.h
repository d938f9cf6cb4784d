#pragma once

// A small rigged figure built in code: five bones, a skinned body box with an arm box, and two clips.

#include <memory>

#include "platform/scene/animation_library.h"
#include "platform/scene/animation_player.h"
#include "platform/scene/mesh.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"
#include "platform/scene/standard_material.h"

namespace fixture {

using namespace plat;

inline Quat rot_z(float angle) {
    return glm::angleAxis(angle, Vec3(0, 0, 1));
}

// Bones: hips (root, 1 m up), spine and leg.l under hips, head and upperarm.l under spine.
inline void add_bones(Skeleton3D& sk) {
    struct B {
        const char* name;
        const char* parent;
        Vec3 at;
    };
    const B bones[] = {{"hips", nullptr, {0, 1, 0}},
                       {"spine", "hips", {0, 0.3f, 0}},
                       {"head", "spine", {0, 0.4f, 0}},
                       {"upperarm.l", "spine", {0.3f, 0.3f, 0}},
                       {"leg.l", "hips", {0.15f, -0.1f, 0}}};
    for (const B& b : bones) {
        int i = sk.add_bone(b.name);
        if (b.parent) sk.set_bone_parent(i, sk.find_bone(b.parent));
        sk.set_bone_rest(i, Transform3D(Basis(), b.at));
    }
    sk.reset_bone_poses();
}

// An axis-aligned box from lo to hi bound wholly to one joint, with clockwise front faces.
inline void add_box(MeshSurface& s, Vec3 lo, Vec3 hi, uint16_t joint) {
    const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 normal : n) {
        // Two axes spanning the face, so that (u, v, normal) is right-handed.
        Vec3 u = std::abs(normal.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(normal, u);
        Vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
        auto corner = [&](float a, float b) { return c + (normal + u * a + v * b) * h; };
        uint32_t base = static_cast<uint32_t>(s.positions.size());
        // Counter-clockwise from outside...
        s.positions.push_back(corner(-1, -1));
        s.positions.push_back(corner(1, -1));
        s.positions.push_back(corner(1, 1));
        s.positions.push_back(corner(-1, 1));
        for (int k = 0; k < 4; ++k) {
            s.normals.push_back(normal);
            s.joints.push_back(glm::u16vec4(joint, 0, 0, 0));
            s.weights.push_back(Vec4(1, 0, 0, 0));
        }
        // ...so emitted reversed: clockwise front faces.
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) s.indices.push_back(base + i);
    }
}

// The skin binds joints 0 = hips, 1 = spine, 2 = upperarm.l, 3 = leg.l at the rest pose.
inline std::shared_ptr<Skin> make_skin(const Skeleton3D& sk) {
    auto skin = std::make_shared<Skin>();
    for (const char* bone : {"hips", "spine", "upperarm.l", "leg.l"})
        skin->binds.push_back({bone, sk.bone_global_rest(sk.find_bone(bone)).affine_inverse()});
    return skin;
}

inline std::shared_ptr<Mesh> make_body_mesh() {
    MeshSurface s;
    add_box(s, {-0.2f, 0.85f, -0.12f}, {0.2f, 1.25f, 0.12f}, 0);  // pelvis on the hips
    add_box(s, {-0.22f, 1.25f, -0.12f}, {0.22f, 1.7f, 0.12f}, 1); // chest on the spine
    add_box(s, {0.3f, 1.5f, -0.06f}, {0.75f, 1.62f, 0.06f}, 2);   // arm along +x
    add_box(s, {0.08f, 0.1f, -0.07f}, {0.22f, 0.9f, 0.07f}, 3);   // leg
    auto mat = std::make_shared<StandardMaterial>();
    mat->albedo = Color::hex("d08040");
    s.material = mat;
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(std::move(s));
    return mesh;
}

// "Wave" (1 s, loops): the arm turns up by 90 degrees about z; the hips bob.
// "Kick" (0.5 s, once): the leg swings forward; the spine leans.
inline std::shared_ptr<AnimationLibrary> make_library() {
    auto wave = std::make_shared<Animation>();
    wave->set_length(1.0f);
    wave->set_loop_mode(Animation::LoopMode::LINEAR);
    int arm = wave->add_track(Animation::TrackType::ROTATION, "upperarm.l");
    wave->insert_rotation_key(arm, 0.0f, rot_z(0.0f));
    wave->insert_rotation_key(arm, 0.5f, rot_z(1.5707964f));
    wave->insert_rotation_key(arm, 1.0f, rot_z(0.0f));
    int hips = wave->add_track(Animation::TrackType::POSITION, "hips");
    wave->insert_position_key(hips, 0.0f, Vec3(0, 1, 0));
    wave->insert_position_key(hips, 0.5f, Vec3(0, 1.1f, 0));
    wave->insert_position_key(hips, 1.0f, Vec3(0, 1, 0));

    auto kick = std::make_shared<Animation>();
    kick->set_length(0.5f);
    int leg = kick->add_track(Animation::TrackType::ROTATION, "leg.l");
    kick->insert_rotation_key(leg, 0.0f, Quat(1, 0, 0, 0));
    kick->insert_rotation_key(leg, 0.5f, glm::angleAxis(-1.0f, Vec3(1, 0, 0)));
    int spine = kick->add_track(Animation::TrackType::ROTATION, "spine", Animation::Interpolation::STEP);
    kick->insert_rotation_key(spine, 0.0f, Quat(1, 0, 0, 0));
    kick->insert_rotation_key(spine, 0.25f, glm::angleAxis(0.3f, Vec3(1, 0, 0)));
    int scale = kick->add_track(Animation::TrackType::SCALE, "leg.l");
    kick->insert_scale_key(scale, 0.0f, Vec3(1));
    kick->insert_scale_key(scale, 0.5f, Vec3(1.2f));

    auto lib = std::make_shared<AnimationLibrary>();
    lib->add_animation("Wave", wave);
    lib->add_animation("Kick", kick);
    return lib;
}

struct Figure {
    std::unique_ptr<Node3D> root;
    Skeleton3D* skeleton = nullptr;
    SkinnedMeshInstance3D* body = nullptr;
    AnimationPlayer* player = nullptr;
};

// Figure -> Skeleton -> Body (skinned), and Figure -> AnimationPlayer.
inline Figure make_figure() {
    Figure f;
    f.root = std::make_unique<Node3D>("Figure");
    f.skeleton = f.root->add_child(std::make_unique<Skeleton3D>("Skeleton"));
    add_bones(*f.skeleton);
    f.body = f.skeleton->add_child(std::make_unique<SkinnedMeshInstance3D>("Body"));
    f.body->set_mesh(make_body_mesh());
    f.body->set_skin(make_skin(*f.skeleton));
    f.player = f.root->add_child(std::make_unique<AnimationPlayer>());
    f.player->set_library(make_library());
    return f;
}

} // namespace fixture
