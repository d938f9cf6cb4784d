#include "platform/scene/world_3d.h"

#include "platform/scene/camera_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "platform/scene/viewport_3d.h"
#include "platform/scene/world_environment.h"

namespace plat {

namespace {

struct Gatherer {
    World3D& world;
    Camera3D* first_camera = nullptr;

    // `inherited` is the visibility a 3D child inherits from this node's place: false below a hidden 3D
    // node, true below anything that is not a 3D node.
    void visit(Node& node, bool inherited) {
        bool visible = inherited;
        if (auto* n3 = dynamic_cast<Node3D*>(&node)) {
            visible = inherited && n3->is_visible();
            if (auto* cam = dynamic_cast<Camera3D*>(n3)) {
                if (first_camera == nullptr) first_camera = cam;
                if (cam->is_current() &&
                    (world.camera == nullptr || cam->current_order() > world.camera->current_order()))
                    world.camera = cam;
            } else if (visible) {
                if (auto* mi = dynamic_cast<MeshInstance3D*>(n3)) {
                    if (mi->mesh()) world.meshes.push_back(mi);
                } else if (auto* mm = dynamic_cast<MultiMeshInstance3D*>(n3)) {
                    if (mm->mesh() && mm->visible_instance_count() > 0) world.multi_meshes.push_back(mm);
                } else if (auto* light = dynamic_cast<DirectionalLight3D*>(n3)) {
                    world.lights.push_back(light);
                }
            }
        } else {
            visible = true;
            if (auto* env = dynamic_cast<WorldEnvironment*>(&node)) {
                if (world.environment == nullptr && env->environment())
                    world.environment = env->environment().get();
            }
        }
        visit_children(node, visible);
    }

    void visit_children(Node& node, bool inherited) {
        for (int i = 0; i < node.child_count(); ++i) {
            Node* child = node.get_child(i);
            if (auto* vp = dynamic_cast<Viewport3D*>(child)) {
                world.viewports.push_back(vp);
                continue;
            }
            visit(*child, inherited);
        }
    }
};

} // namespace

World3D World3D::gather(Node& root) {
    World3D world;
    Gatherer g{world};
    if (dynamic_cast<Viewport3D*>(&root) != nullptr) {
        g.visit_children(root, true);
    } else {
        g.visit(root, true);
    }
    if (world.camera == nullptr) world.camera = g.first_camera;
    return world;
}

} // namespace plat
