// A frame like a match, drawn offscreen at 1280 x 720: a 67 x 36 cell terrain baked into chunk meshes,
// 400 toon objects with ink outlines, 2,000 instanced trees and one light with shadows. Seen through the
// match camera (13.5 m up and 10.6 m back from its focus, 40° field of view, 120 m far plane), and, as a
// stress case, from high above with nearly the whole map in view.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/rng.h"
#include "platform/os/window.h"
#include "platform/render/renderer.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/environment.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "platform/scene/standard_material.h"
#include "platform/scene/surface_builder.h"
#include "platform/scene/world_environment.h"

using namespace plat;

namespace {

// CPU time of every thread of the process (the software rasteriser's workers too), in milliseconds: the
// work a frame takes, whatever else the machine is doing.
double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

constexpr int CELLS_X = 67;
constexpr int CELLS_Z = 36;
constexpr int CHUNK = 8;
constexpr float CELL = 2.0f;

void quad(SurfaceBuilder& b, Vec3 a, Vec3 b1, Vec3 c, Vec3 d, Color color) {
    b.set_normal(safe_normalized(glm::cross(c - a, b1 - a)));
    b.set_color(color);
    for (Vec3 p : {a, b1, c, a, c, d}) b.add_vertex(p);
}

std::shared_ptr<Mesh> box_mesh() {
    SurfaceBuilder b;
    const float h = 0.5f;
    quad(b, {h, h, h}, {h, h, -h}, {h, -h, -h}, {h, -h, h}, {1, 1, 1, 1});
    quad(b, {-h, h, -h}, {-h, h, h}, {-h, -h, h}, {-h, -h, -h}, {1, 1, 1, 1});
    quad(b, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {1, 1, 1, 1});
    quad(b, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {1, 1, 1, 1});
    quad(b, {-h, h, h}, {h, h, h}, {h, -h, h}, {-h, -h, h}, {1, 1, 1, 1});
    quad(b, {h, h, -h}, {-h, h, -h}, {-h, -h, -h}, {h, -h, -h}, {1, 1, 1, 1});
    return b.commit();
}

// A faceted cone of six sides on its base: the tree's crown.
std::shared_ptr<Mesh> tree_mesh() {
    SurfaceBuilder b;
    const int sides = 6;
    for (int i = 0; i < sides; ++i) {
        float a0 = TAU * float(i) / sides, a1 = TAU * float(i + 1) / sides;
        Vec3 p0(0.5f * std::cos(a0), 0.0f, 0.5f * std::sin(a0));
        Vec3 p1(0.5f * std::cos(a1), 0.0f, 0.5f * std::sin(a1));
        Vec3 tip(0.0f, 1.0f, 0.0f);
        Vec3 side[3] = {p0, p1, tip};
        Vec3 n = glm::cross(side[2] - side[0], side[1] - side[0]);
        if (glm::dot(n, p0 + p1) < 0) std::swap(side[1], side[2]);
        b.set_normal(safe_normalized(glm::cross(side[2] - side[0], side[1] - side[0])));
        b.set_color({1, 1, 1, 1});
        for (Vec3 p : side) b.add_vertex(p);
        Vec3 base[3] = {Vec3(0.0f), p0, p1};
        if (glm::cross(base[2] - base[0], base[1] - base[0]).y > 0) std::swap(base[1], base[2]);
        b.set_normal(Vec3(0, -1, 0));
        for (Vec3 p : base) b.add_vertex(p);
    }
    return b.commit();
}

float height_at(int x, int z) {
    return std::floor(1.5f + std::sin(float(x) * 0.31f) * std::cos(float(z) * 0.27f) * 1.5f) * 0.5f;
}

// One baked chunk: each cell's top, and its sides where a neighbour is lower.
std::shared_ptr<Mesh> chunk_mesh(int cx, int cz, Rng& rng) {
    SurfaceBuilder b;
    for (int z = cz; z < std::min(cz + CHUNK, CELLS_Z); ++z) {
        for (int x = cx; x < std::min(cx + CHUNK, CELLS_X); ++x) {
            float h = height_at(x, z);
            float x0 = float(x) * CELL, x1 = x0 + CELL, z0 = float(z) * CELL, z1 = z0 + CELL;
            Color top = Color::hex("5f9a3c").lightened(rng.randf_range(0.0f, 0.08f));
            quad(b, {x0, h, z0}, {x1, h, z0}, {x1, h, z1}, {x0, h, z1}, top);
            Color side = Color::hex("7a5a3a");
            if (x + 1 < CELLS_X && height_at(x + 1, z) < h) {
                float lo = height_at(x + 1, z);
                quad(b, {x1, h, z1}, {x1, h, z0}, {x1, lo, z0}, {x1, lo, z1}, side);
            }
            if (z + 1 < CELLS_Z && height_at(x, z + 1) < h) {
                float lo = height_at(x, z + 1);
                quad(b, {x0, h, z1}, {x1, h, z1}, {x1, lo, z1}, {x0, lo, z1}, side);
            }
        }
    }
    return b.commit();
}

struct MatchScene {
    Node root;
    Camera3D* camera = nullptr;
};

enum class View { MATCH, WHOLE_MAP };

void build(MatchScene& scene, View view) {
    Rng rng(1234);
    Node& root = scene.root;
    auto env = std::make_shared<Environment>();
    env->background_color = Color::hex("87b5d8");
    env->ambient_color = Color::hex("b0c4de");
    env->ambient_energy = 0.45f;
    env->tone_map = Environment::ToneMap::FILMIC;
    env->white = 6.0f;
    root.add_child(std::make_unique<WorldEnvironment>(env));

    auto* light = root.add_child(std::make_unique<DirectionalLight3D>());
    light->set_rotation(Vec3(deg_to_rad(-55.0f), deg_to_rad(35.0f), 0.0f));
    light->set_shadow_enabled(true);
    light->set_shadow_max_distance(60.0f);

    const Vec3 centre(CELLS_X * CELL * 0.5f, 0.0f, CELLS_Z * CELL * 0.5f);
    scene.camera = root.add_child(std::make_unique<Camera3D>());
    if (view == View::MATCH) {
        scene.camera->set_position(centre + Vec3(0.0f, 13.5f, 10.6f));
        scene.camera->set_fov(40.0f);
        scene.camera->set_near(0.5f);
        scene.camera->set_far(120.0f);
    } else {
        scene.camera->set_position(centre + Vec3(0.0f, 38.0f, 30.0f));
        scene.camera->set_fov(60.0f);
    }
    scene.camera->look_at(centre);
    scene.camera->make_current();

    auto ground = std::make_shared<StandardMaterial>();
    ground->vertex_color = true;
    ground->shading = Material::Shading::WRAP;
    ground->specular_highlights = false;
    for (int cz = 0; cz < CELLS_Z; cz += CHUNK) {
        for (int cx = 0; cx < CELLS_X; cx += CHUNK) {
            auto* chunk = root.add_child(std::make_unique<MeshInstance3D>());
            chunk->set_mesh(chunk_mesh(cx, cz, rng));
            chunk->set_material_override(ground);
        }
    }

    // Toon parts in a small palette, each with the one shared outline pass.
    auto outline = std::make_shared<StandardMaterial>();
    outline->albedo = Color::hex("221820");
    outline->shading = Material::Shading::UNSHADED;
    outline->cull = Material::Cull::FRONT;
    outline->grow = 0.035f;
    std::vector<std::shared_ptr<StandardMaterial>> palette;
    for (const char* hex : {"d83a2e", "2e6ad8", "e8c547", "8a5a2b", "cfcfcf", "6b3fa0", "3fa05a", "f08a24"}) {
        auto m = std::make_shared<StandardMaterial>();
        m->albedo = Color::hex(hex);
        m->shading = Material::Shading::TOON;
        m->specular = 0.15f;
        m->specular_highlights = false;
        m->next_pass = outline;
        palette.push_back(m);
    }
    auto box = box_mesh();
    for (int i = 0; i < 400; ++i) {
        auto* part = root.add_child(std::make_unique<MeshInstance3D>());
        part->set_mesh(box);
        part->set_material_override(palette[size_t(i) % palette.size()]);
        int x = rng.randi_range(0, CELLS_X - 1), z = rng.randi_range(0, CELLS_Z - 1);
        part->set_position(Vec3((float(x) + 0.5f) * CELL, height_at(x, z) + 0.5f, (float(z) + 0.5f) * CELL));
        part->set_rotation(Vec3(0.0f, rng.randf_range(0.0f, TAU), 0.0f));
        part->set_scale(Vec3(rng.randf_range(0.5f, 1.2f)));
    }

    auto* trees = root.add_child(std::make_unique<MultiMeshInstance3D>());
    trees->set_mesh(tree_mesh());
    auto leaves = std::make_shared<StandardMaterial>();
    leaves->vertex_color = true;
    leaves->shading = Material::Shading::TOON;
    leaves->specular_highlights = false;
    trees->set_material_override(leaves);
    trees->set_instance_count(2000);
    for (int i = 0; i < 2000; ++i) {
        int x = rng.randi_range(0, CELLS_X - 1), z = rng.randi_range(0, CELLS_Z - 1);
        Vec3 at((float(x) + rng.randf()) * CELL, height_at(x, z), (float(z) + rng.randf()) * CELL);
        float s = rng.randf_range(0.9f, 1.6f);
        trees->set_instance_transform(i, Transform3D(Basis::from_scale(Vec3(s, s * 1.8f, s)), at));
        trees->set_instance_color(i, Color::hex("2f6b2a").lightened(rng.randf_range(0.0f, 0.2f)));
    }
}

void run_frames(benchmark::State& state, View view, const char* name) {
    WindowSettings settings;
    settings.backend = DisplayBackend::OFFSCREEN;
    settings.size = Vec2i(1280, 720);
    settings.vsync = false;
    std::string error;
    auto window = Window::open(settings, &error);
    if (!window) {
        state.SkipWithError(("no offscreen OpenGL context: " + error).c_str());
        return;
    }
    {
        Renderer renderer;
        MatchScene scene;
        build(scene, view);
        renderer.draw_frame(scene.root, window->size());
        glFinish();
        std::vector<double> frames;
        const double cpu_start = process_cpu_ms();
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            renderer.draw_frame(scene.root, window->size());
            window->swap_buffers();
            glFinish();
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const double cpu_per_frame =
            frames.empty() ? 0.0 : (process_cpu_ms() - cpu_start) / double(frames.size());
        std::sort(frames.begin(), frames.end());
        const RenderStats& stats = renderer.stats();
        state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
        state.counters["cpu_ms"] = cpu_per_frame;
        state.counters["draw_calls"] = stats.draw_calls;
        state.counters["primitives"] = stats.primitives;
        state.counters["objects"] = stats.objects;
        std::printf(
            "%s at 1280x720: median %.2f ms a frame (%.1f ms CPU over all threads), %d draw calls, %d "
            "triangles, %d objects\n",
            name, frames.empty() ? 0.0 : frames[frames.size() / 2], cpu_per_frame, stats.draw_calls,
            stats.primitives, stats.objects);
    }
}
void BM_MatchFrame(benchmark::State& state) {
    run_frames(state, View::MATCH, "match camera");
}
void BM_WholeMapFrame(benchmark::State& state) {
    run_frames(state, View::WHOLE_MAP, "whole map in view");
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WholeMapFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
