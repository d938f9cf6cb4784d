/*
 * Walks a subtree depth first, parents before children, and sorts what it finds into the lists of
 * one world. Visibility is handed down from node to node, while the camera and environment are
 * chosen as the walk meets them. Child viewports are recorded but not entered, so each needs a
 * gather of its own. The result holds plain pointers into the tree and is good only while those
 * nodes live.
 */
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
    using Role = Node::DrawRole;

    World3D& world;
    Camera3D* first_camera = nullptr;

    // `inherited` is the visibility a 3D child inherits from this node's place: false below a hidden 3D
    // node, true below anything that is not a 3D node.
    void visit(Node& node, bool inherited) {
        const Role role = node.draw_role();
        bool visible = true;
        // Relies on the order of the roles: everything from SPATIAL up must be a Node3D, or the
        // cast below is wrong.
        if (role >= Role::SPATIAL) {
            visible = inherited && static_cast<Node3D&>(node).is_visible();
            if (role == Role::CAMERA) {
                auto* cam = static_cast<Camera3D*>(&node);
                if (first_camera == nullptr) first_camera = cam;
                // The highest order wins wherever it stands in the tree: orders 3, 7 and 5 give
                // the camera with 7. On a tie the earlier one stays.
                if (cam->is_current() &&
                    (world.camera == nullptr || cam->current_order() > world.camera->current_order()))
                    world.camera = cam;
            } else if (visible) {
                collect(node, role);
            }
        } else if (role == Role::ENVIRONMENT) {
            const auto& env = static_cast<WorldEnvironment&>(node);
            // A node without an environment is passed over, so a later one can still supply it.
            if (world.environment == nullptr && env.environment())
                world.environment = env.environment().get();
        }
        visit_children(node, visible);
    }

    // A visible 3D node that draws or lights.
    void collect(Node& node, Role role) {
        switch (role) {
        case Role::MESH:
        case Role::SKINNED_MESH: {
            auto* mi = static_cast<MeshInstance3D*>(&node);
            if (mi->mesh()) world.meshes.push_back(mi);
            break;
        }
        case Role::MULTI_MESH: {
            auto* mm = static_cast<MultiMeshInstance3D*>(&node);
            if (mm->mesh() && mm->visible_instance_count() > 0) world.multi_meshes.push_back(mm);
            break;
        }
        case Role::LIGHT:
            world.lights.push_back(static_cast<DirectionalLight3D*>(&node));
            break;
        default:
            break;
        }
    }

    void visit_children(Node& node, bool inherited) {
        for (int i = 0; i < node.child_count(); ++i) {
            Node* child = node.get_child(i);
            if (child->draw_role() == Role::VIEWPORT) {
                world.viewports.push_back(static_cast<Viewport3D*>(child));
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
    // A viewport given as the root is entered through its children, which start out visible.
    if (root.draw_role() == Node::DrawRole::VIEWPORT) {
        g.visit_children(root, true);
    } else {
        g.visit(root, true);
    }
    // The fallback waits for the end of the walk, since a current camera may come after the first
    // one.
    if (world.camera == nullptr) world.camera = g.first_camera;
    return world;
}

} // namespace plat
