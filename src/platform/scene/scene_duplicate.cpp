/*
 * Copies a node tree in two passes. copy_tree() walks it depth first: copy_node() builds each node
 * with the state of its type, copy_tree() adds what all nodes share and records original and copy
 * in a map. duplicate_subtree() then redirects skeleton references through that map. This waits
 * for the whole tree, because a player may come before the skeleton it refers to.
 */
#include "platform/scene/scene_duplicate.h"

#include <map>
#include <vector>

#include "platform/scene/animation_player.h"
#include "platform/scene/bone_attachment_3d.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/cpu_particles_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"

namespace plat {

namespace {

void copy_mesh_instance(const MeshInstance3D& from, MeshInstance3D& to) {
    to.set_mesh(from.mesh());
    to.set_shadow_mesh(from.shadow_mesh());
    to.set_material_override(from.material_override());
    // Without a mesh the count is 0, so the loop does not run and the null mesh is not
    // dereferenced.
    int surfaces = from.mesh() ? from.mesh()->surface_count() : 0;
    for (int i = 0; i < surfaces; ++i)
        if (auto m = from.surface_override_material(i)) to.set_surface_override_material(i, m);
    to.set_cast_shadow(from.cast_shadow());
    to.set_fixed(from.fixed());
    to.set_transparency(from.transparency());
    for (const auto& [name, value] : from.instance_uniforms().entries()) to.set_instance_uniform(name, value);
}

void copy_multi_mesh(const MultiMeshInstance3D& from, MultiMeshInstance3D& to) {
    to.set_mesh(from.mesh());
    to.set_material_override(from.material_override());
    to.set_cast_shadow(from.cast_shadow());
    to.set_fixed(from.fixed());
    // Set before the loop, whose setters address instances 0 to count - 1 of the copy.
    to.set_instance_count(from.instance_count());
    for (int i = 0; i < from.instance_count(); ++i) {
        to.set_instance_transform(i, from.instance_transform(i));
        to.set_instance_color(i, from.instance_color(i));
    }
    // A visible count equal to the full count is passed on as -1: 50 of 50 gives -1, 20 of 50
    // gives 20.
    to.set_visible_instance_count(
        from.visible_instance_count() == from.instance_count() ? -1 : from.visible_instance_count());
}

// A new node of the most derived known type with that type's own state copied.
std::unique_ptr<Node> copy_node(const Node& n) {
    // The order of the tests matters, since dynamic_cast also accepts derived types. Particles
    // come before multi-meshes and skinned meshes before plain ones; the other way round, an
    // emitter would be copied as a bare multi-mesh without its particle state. A new type goes
    // above its base, and Node3D stays below all 3D types.
    if (auto* p = dynamic_cast<const CpuParticles3D*>(&n)) {
        auto c = std::make_unique<CpuParticles3D>();
        copy_multi_mesh(*p, *c);
        c->copy_state_from(*p);
        return c;
    }
    if (auto* m = dynamic_cast<const MultiMeshInstance3D*>(&n)) {
        auto c = std::make_unique<MultiMeshInstance3D>();
        copy_multi_mesh(*m, *c);
        return c;
    }
    if (auto* s = dynamic_cast<const SkinnedMeshInstance3D*>(&n)) {
        auto c = std::make_unique<SkinnedMeshInstance3D>();
        copy_mesh_instance(*s, *c);
        c->set_skin(s->skin());
        return c;
    }
    if (auto* m = dynamic_cast<const MeshInstance3D*>(&n)) {
        auto c = std::make_unique<MeshInstance3D>();
        copy_mesh_instance(*m, *c);
        return c;
    }
    if (auto* s = dynamic_cast<const Skeleton3D*>(&n)) {
        auto c = std::make_unique<Skeleton3D>();
        c->copy_bones_from(*s);
        return c;
    }
    if (auto* a = dynamic_cast<const BoneAttachment3D*>(&n)) {
        auto c = std::make_unique<BoneAttachment3D>();
        // Only the name is type-specific here; the attachment's current transform is copied by
        // copy_tree() like that of other 3D nodes.
        c->set_bone_name(a->bone_name());
        return c;
    }
    if (auto* cam = dynamic_cast<const Camera3D*>(&n)) {
        auto c = std::make_unique<Camera3D>();
        c->set_fov(cam->fov());
        c->set_near(cam->near());
        c->set_far(cam->far());
        return c;
    }
    if (auto* l = dynamic_cast<const DirectionalLight3D*>(&n)) {
        auto c = std::make_unique<DirectionalLight3D>();
        c->set_color(l->color());
        c->set_energy(l->energy());
        c->set_shadow_enabled(l->shadow_enabled());
        c->set_shadow_max_distance(l->shadow_max_distance());
        return c;
    }
    if (auto* p = dynamic_cast<const AnimationPlayer*>(&n)) {
        auto c = std::make_unique<AnimationPlayer>();
        c->copy_state_from(*p);
        return c;
    }
    if (dynamic_cast<const Node3D*>(&n)) return std::make_unique<Node3D>();
    return std::make_unique<Node>();
}

std::unique_ptr<Node> copy_tree(const Node& n, std::map<const Node*, Node*>& copies) {
    std::unique_ptr<Node> c = copy_node(n);
    c->set_name(n.name());
    c->set_process_mode(n.process_mode());
    for (const auto& [key, value] : n.meta_entries()) c->set_meta(key, value);
    if (auto* from3 = dynamic_cast<const Node3D*>(&n)) {
        // The static_cast relies on copy_node() answering a 3D node with a 3D node, which a new
        // branch there must keep up.
        auto* to3 = static_cast<Node3D*>(c.get());
        // Passes the basis, not the angles, so the copy works out its own on the first read: the
        // same orientation may come back as other numbers.
        to3->set_transform(from3->transform());
        to3->set_visible(from3->is_visible());
    }
    // The raw pointer stays good when c is returned or moved into its parent, as moving a
    // unique_ptr does not move the node.
    copies[&n] = c.get();
    for (int i = 0; i < n.child_count(); ++i) {
        const Node* child = n.get_child(i);
        // Leaves out the child with everything below it, so none of those nodes gets an entry in
        // copies.
        if (child->is_queued_for_deletion()) continue;
        c->add_child(copy_tree(*child, copies));
    }
    return c;
}

// The cast back to T holds because copy_node() gives a Skeleton3D for a Skeleton3D. An original
// not found in the map is returned as it is.
template <class T> T* mapped(T* original, const std::map<const Node*, Node*>& copies) {
    auto it = copies.find(original);
    return it == copies.end() ? original : static_cast<T*>(it->second);
}

} // namespace

std::unique_ptr<Node> duplicate_subtree(const Node& root) {
    std::map<const Node*, Node*> copies;
    std::unique_ptr<Node> copy = copy_tree(root, copies);
    // Chosen skeletons inside the subtree become the copies; outside ones stay.
    for (const auto& [from, to] : copies) {
        if (auto* p = dynamic_cast<const AnimationPlayer*>(from)) {
            // With no chosen skeleton (null), the copy keeps the state that copy_node() gave it.
            if (Skeleton3D* s = p->chosen_skeleton())
                static_cast<AnimationPlayer*>(to)->set_skeleton(mapped(s, copies));
        } else if (auto* m = dynamic_cast<const SkinnedMeshInstance3D*>(from)) {
            if (Skeleton3D* s = m->chosen_skeleton())
                static_cast<SkinnedMeshInstance3D*>(to)->set_skeleton(mapped(s, copies));
        }
    }
    return copy;
}

} // namespace plat
