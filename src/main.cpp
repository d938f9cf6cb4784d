// Start-up: the services in their order, then (until the game has its screens) a small scene of the art
// kits under a slowly turning camera; closing the window quits.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "art/mats.h"
#include "art/meshes.h"
#include "platform/core/scene_tree.h"
#include "platform/os/version.h"
#include "platform/os/app.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/environment.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "platform/scene/surface_builder.h"
#include "platform/scene/world_environment.h"
#include "services/audio.h"
#include "services/fx.h"
#include "services/net.h"
#include "services/profile.h"
#include "services/settings.h"

using namespace plat;

namespace {

// A camera on a pivot that turns once a minute around the scene's centre.
class OrbitPivot : public Node3D {
public:
    void on_frame(double delta) override {
        set_rotation(rotation() + Vec3(0.0f, float(delta) * TAU / 60.0f, 0.0f));
    }
};

void build_viewer_scene(Node& root) {
    auto env = std::make_shared<Environment>();
    env->background_color = Color::hex("9cc7e4");
    env->ambient_color = Color::hex("c8d8f0");
    env->ambient_energy = 0.5f;
    env->tone_map = Environment::ToneMap::FILMIC;
    env->white = 6.0f;
    root.add_child(std::make_unique<WorldEnvironment>(env));

    auto* sun = root.add_child(std::make_unique<DirectionalLight3D>());
    sun->set_rotation(Vec3(deg_to_rad(-50.0f), deg_to_rad(30.0f), 0.0f));
    sun->set_shadow_enabled(true);
    sun->set_shadow_max_distance(60.0f);

    // Ground: a baked checker of low blocks in two greens, drawn with the soft vertex-colour material.
    SurfaceBuilder ground;
    for (int z = -8; z < 8; ++z) {
        for (int x = -8; x < 8; ++x) {
            const Color green = Color::hex((x + z) % 2 == 0 ? "6aa84f" : "5d9645");
            const float h = (std::abs(x) > 6 || std::abs(z) > 6) ? 0.6f : 0.2f;
            Meshes::add_box(ground, Vec3(float(x), -h, float(z)), Vec3(1.0f, h, 1.0f), green);
        }
    }
    auto* floor = root.add_child(std::make_unique<MeshInstance3D>());
    floor->set_mesh(ground.commit());
    floor->set_material_override(Mats::vertex(false));

    // Outlined toon parts, one of each primitive.
    Meshes::part(&root, Meshes::box(), Mats::solid(Color::hex("d83a2e"), true), Vec3(-3.0f, 0.5f, 0.0f));
    Meshes::part(&root, Meshes::sphere(), Mats::solid(Color::hex("2e6ad8"), true), Vec3(-1.0f, 0.5f, 0.0f));
    Meshes::part(&root, Meshes::cylinder(), Mats::solid(Color::hex("e8c547"), true), Vec3(1.0f, 0.5f, 0.0f));
    Meshes::part(&root, Meshes::cone(), Mats::solid(Color::hex("8a5a2b"), true), Vec3(3.0f, 0.5f, 0.0f));
    Meshes::part(&root, Meshes::torus(), Mats::solid(Color::hex("6b3fa0"), true), Vec3(0.0f, 0.2f, 2.5f),
                 Vec3(1.6f, 1.6f, 1.6f));
    // Glowing crystal, its halo, a see-through ring, an ice block.
    Meshes::part(&root, Meshes::sphere(6, 3), Mats::glow(Color::hex("4fe0ff"), 2.0f), Vec3(0.0f, 1.6f, -2.5f),
                 Vec3(0.5f, 1.0f, 0.5f));
    Meshes::part(&root, Meshes::sphere(), Mats::glow(Color::hex("4fe0ff"), 1.6f, 0.35f),
                 Vec3(0.0f, 1.6f, -2.5f), Vec3(1.2f));
    Meshes::part(&root, Meshes::ring(), Mats::ghost(Color{1.0f, 0.9f, 0.3f, 0.45f}), Vec3(0.0f, 0.02f, -2.5f),
                 Vec3(2.4f));
    Meshes::part(&root, Meshes::box(), Mats::ice(), Vec3(-2.5f, 0.6f, -2.5f), Vec3(1.2f));

    // A ring of instanced trees.
    auto* trees = root.add_child(std::make_unique<MultiMeshInstance3D>());
    trees->set_mesh(Meshes::cone(6));
    trees->set_material_override(Mats::vertex(true));
    trees->set_instance_count(24);
    for (int i = 0; i < 24; ++i) {
        const float a = TAU * float(i) / 24.0f;
        trees->set_instance_transform(i, Transform3D(Basis::from_scale(Vec3(0.9f, 1.8f, 0.9f)),
                                                     Vec3(6.0f * std::cos(a), 0.9f, 6.0f * std::sin(a))));
        trees->set_instance_color(i, Color::hex("2f6b2a").lightened(float(i % 3) * 0.1f));
    }

    auto* pivot = root.add_child(std::make_unique<OrbitPivot>());
    auto* camera = pivot->add_child(std::make_unique<Camera3D>());
    camera->set_position(Vec3(0.0f, 7.0f, 11.0f));
    camera->look_at(Vec3(0.0f, 0.5f, 0.0f));
    camera->set_fov(55.0f);
    camera->make_current();
}

} // namespace

int main(int argc, char** argv) {
    std::printf("Quillvarton %s\n", app_version().c_str());
    std::string error;
    auto app = App::open(WindowSettings{}, &error);
    if (!app) {
        std::fprintf(stderr, "Quillvarton cannot start: %s.\n", error.c_str());
        return 1;
    }
    app->device().take_command_line(argc, argv);
    {
        SceneTree tree;
        Node& root = *tree.root();
        // The services, in start-up order; they live until exit.
        auto* settings = root.add_child(std::make_unique<Settings>(
            Settings::Host::from_platform(&app->window(), app->device(), app->input())));
        root.add_child(std::make_unique<Profile>());
        root.add_child(std::make_unique<Net>());
        root.add_child(std::make_unique<Audio>(app->audio()));
        root.add_child(std::make_unique<Fx>());
        app->set_unhandled_input([settings](const InputEvent& event) { settings->handle_input(event); });

        build_viewer_scene(root);
        app->run(tree);
    }
    Mats::clear_cache();
    Meshes::clear_cache();
    return 0;
}
