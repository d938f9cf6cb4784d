#pragma once

// Small scenes for the renderer tests, built the way the game builds them: meshes from a surface builder
// with clockwise front faces, standard materials, a camera, a light and an environment.

#include <memory>

#include "platform/core/node.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/environment.h"
#include "platform/scene/mesh.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/standard_material.h"
#include "platform/scene/surface_builder.h"
#include "platform/scene/world_environment.h"

namespace kit {

using namespace plat;

// A quad with corners a, b, c, d running clockwise seen from the side it faces.
inline void add_quad(SurfaceBuilder& builder, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    Vec3 normal = safe_normalized(glm::cross(c - a, b - a));
    builder.set_normal(normal);
    builder.set_color(color);
    for (Vec3 p : {a, b, c, a, c, d}) builder.add_vertex(p);
}

// A box of side `size` centred on the origin, each face in its own colour: +x, −x, +y, −y, +z, −z.
inline std::shared_ptr<Mesh>
box_mesh(float size = 1.0f,
         const Color (&faces)[6] = {
             {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}) {
    const float h = size * 0.5f;
    SurfaceBuilder b;
    // Seen from outside each face, the corners go clockwise.
    add_quad(b, {h, h, h}, {h, h, -h}, {h, -h, -h}, {h, -h, h}, faces[0]);     // +x
    add_quad(b, {-h, h, -h}, {-h, h, h}, {-h, -h, h}, {-h, -h, -h}, faces[1]); // −x
    add_quad(b, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, faces[2]);     // +y
    add_quad(b, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, faces[3]); // −y
    add_quad(b, {-h, h, h}, {h, h, h}, {h, -h, h}, {-h, -h, h}, faces[4]);     // +z
    add_quad(b, {h, h, -h}, {-h, h, -h}, {-h, -h, -h}, {h, -h, -h}, faces[5]); // −z
    return b.commit();
}

// A quad in the plane z = 0 (facing +z), or on the ground (facing +y), of the given side.
inline std::shared_ptr<Mesh> wall_mesh(float w, float h, Color color = {1, 1, 1, 1}) {
    SurfaceBuilder b;
    add_quad(b, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}, {-w / 2, -h / 2, 0}, color);
    return b.commit();
}
inline std::shared_ptr<Mesh> ground_mesh(float side, Color color = {1, 1, 1, 1}) {
    const float h = side / 2;
    SurfaceBuilder b;
    add_quad(b, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, color);
    return b.commit();
}

inline std::shared_ptr<StandardMaterial> material(Color albedo,
                                                  Material::Shading shading = Material::Shading::UNSHADED) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = albedo;
    m->shading = shading;
    m->specular_highlights = false;
    return m;
}

inline MeshInstance3D* add_mesh(Node& parent, std::shared_ptr<const Mesh> mesh,
                                std::shared_ptr<const Material> mat, Vec3 position = Vec3(0.0f)) {
    auto* node = parent.add_child(std::make_unique<MeshInstance3D>());
    node->set_mesh(std::move(mesh));
    node->set_material_override(std::move(mat));
    node->set_position(position);
    return node;
}

inline Camera3D* add_camera(Node& parent, Vec3 position, Vec3 target, float fov = 50.0f) {
    auto* camera = parent.add_child(std::make_unique<Camera3D>());
    camera->set_position(position);
    camera->look_at(target);
    camera->set_fov(fov);
    camera->make_current();
    return camera;
}

inline std::shared_ptr<Environment>
add_environment(Node& parent, Color background, Color ambient = {0, 0, 0, 1}, float ambient_energy = 1.0f) {
    auto env = std::make_shared<Environment>();
    env->background_color = background;
    env->ambient_color = ambient;
    env->ambient_energy = ambient_energy;
    parent.add_child(std::make_unique<WorldEnvironment>(env));
    return env;
}

// A light shining along `direction`.
inline DirectionalLight3D* add_light(Node& parent, Vec3 direction, bool shadows = false,
                                     float energy = 1.0f) {
    auto* light = parent.add_child(std::make_unique<DirectionalLight3D>());
    light->set_basis(Basis::looking_at(
        safe_normalized(direction),
        std::abs(direction.y) > 0.99f * glm::length(direction) ? Vec3(0, 0, 1) : Vec3(0, 1, 0)));
    light->set_energy(energy);
    light->set_shadow_enabled(shadows);
    return light;
}

} // namespace kit
