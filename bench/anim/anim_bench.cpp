#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/scene/animation_player.h"
#include "platform/scene/cpu_particles_3d.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"

using namespace plat;

namespace {

constexpr int FIGURES = 21;
constexpr int BONES = 20;
constexpr int CLIPS = 3;

// A clip turning every bone of one half with ten keys, the half's root also moving.
std::shared_ptr<Animation> make_clip(int first_bone, int clip) {
    auto a = std::make_shared<Animation>();
    a->set_length(1.0f);
    a->set_loop_mode(Animation::LoopMode::LINEAR);
    for (int b = first_bone; b < first_bone + BONES / 2; ++b) {
        std::string bone = "bone" + std::to_string(b);
        int t = a->add_track(Animation::TrackType::ROTATION, bone);
        for (int k = 0; k < 10; ++k)
            a->insert_rotation_key(t, k / 9.0f, glm::angleAxis(0.1f * (k + clip + b), Vec3(1, 0, 0)));
    }
    int p = a->add_track(Animation::TrackType::POSITION, "bone" + std::to_string(first_bone));
    for (int k = 0; k < 10; ++k) a->insert_position_key(p, k / 9.0f, Vec3(0, 0.2f + 0.01f * k, 0));
    return a;
}

std::shared_ptr<AnimationLibrary> make_library() {
    auto lib = std::make_shared<AnimationLibrary>();
    for (int c = 0; c < CLIPS; ++c) {
        lib->add_animation("lo_" + std::to_string(c), make_clip(0, c));
        lib->add_animation("up_" + std::to_string(c), make_clip(BONES / 2, c));
    }
    return lib;
}

struct Figure {
    Skeleton3D* skeleton;
    SkinnedMeshInstance3D* mesh;
    AnimationPlayer* upper;
    AnimationPlayer* lower;
};

Figure add_figure(Node& parent, const std::shared_ptr<AnimationLibrary>& lib, int index) {
    auto* root = parent.add_child(std::make_unique<Node3D>("Figure" + std::to_string(index)));
    Figure f;
    f.skeleton = root->add_child(std::make_unique<Skeleton3D>("Skeleton"));
    auto skin = std::make_shared<Skin>();
    for (int b = 0; b < BONES; ++b) {
        f.skeleton->add_bone("bone" + std::to_string(b));
        // Two chains of ten, the upper one hanging from the lower's first bone.
        if (b > 0) f.skeleton->set_bone_parent(b, b == BONES / 2 ? 0 : b - 1);
        f.skeleton->set_bone_rest(b, Transform3D(Basis(), Vec3(0, 0.1f, 0)));
        skin->binds.push_back({"bone" + std::to_string(b), Transform3D()});
    }
    f.skeleton->reset_bone_poses();
    f.mesh = f.skeleton->add_child(std::make_unique<SkinnedMeshInstance3D>("Body"));
    f.mesh->set_skin(skin);
    for (AnimationPlayer** p : {&f.upper, &f.lower}) {
        *p = root->add_child(std::make_unique<AnimationPlayer>(p == &f.upper ? "Upper" : "AnimationPlayer"));
        (*p)->set_library(lib);
        (*p)->set_process(AnimationPlayer::Process::TICK);
    }
    f.upper->play("up_0", 0.0f);
    f.lower->play("lo_0", 0.0f);
    return f;
}

// 21 figures of 20 bones with two players each, every player starting a new clip with a 0.15 s cross-fade
// every 12 ticks (so about every other tick a blend is in progress): players advance in the tick, then the
// skeletons finish their poses and the skin matrices are worked out. Time per tick.
void BM_FiguresTick(benchmark::State& state) {
    SceneTree tree;
    auto lib = make_library();
    std::vector<Figure> figures;
    for (int i = 0; i < FIGURES; ++i) figures.push_back(add_figure(*tree.root(), lib, i));
    std::vector<Transform3D> joints;
    uint64_t tick = 0;
    for (auto _ : state) {
        ++tick;
        for (int i = 0; i < FIGURES; ++i) {
            if ((tick + i) % 12 == 0) {
                int clip = static_cast<int>((tick / 12 + i) % CLIPS);
                figures[i].upper->play("up_" + std::to_string(clip), 0.15f);
                figures[i].lower->play("lo_" + std::to_string(clip), 0.15f);
            }
        }
        tree.step_tick();
        for (const Figure& f : figures) {
            f.mesh->compute_joint_transforms(joints);
            benchmark::DoNotOptimize(joints.data());
        }
    }
    state.SetLabel("21 figures x 20 bones x 2 players");
}
BENCHMARK(BM_FiguresTick)->Unit(benchmark::kMicrosecond);

// 40 continuous emitters of 30 particles each, one frame at 60 Hz per iteration.
void BM_ParticlesFrame(benchmark::State& state) {
    SceneTree tree;
    for (int i = 0; i < 40; ++i) {
        auto* p = tree.root()->add_child(std::make_unique<CpuParticles3D>("Fx" + std::to_string(i)));
        p->set_seed(static_cast<uint64_t>(i));
        p->set_amount(30);
        p->set_lifetime(0.8f);
        p->set_explosiveness(0.3f);
        p->set_spread(PI);
        p->set_initial_velocity(1.0f, 4.0f);
        p->set_damping(1.0f, 3.0f);
        p->set_scale_range(0.6f, 1.0f);
        p->set_scale_curve(Curve::linear(1.0f, 0.15f));
        p->set_color_ramp(Gradient::linear(Color{1, 1, 1, 1}, Color{1, 1, 1, 0}));
        p->set_position(Vec3(i % 8, 0, i / 8));
    }
    for (int i = 0; i < 60; ++i) tree.step_frame(1.0 / 60);
    for (auto _ : state) tree.step_frame(1.0 / 60);
    state.SetLabel("40 emitters x 30 particles");
}
BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMicrosecond);

} // namespace
