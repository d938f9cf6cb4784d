/*
 * Times one 60 Hz tick of character animation: 21 figures are built, placed and given a focus
 * point before the loop, so an iteration measures only the posing of each figure and the update of
 * its skeleton.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "art/char_model.h"

namespace {

using Pose = CharModel::Pose;

// 21 fighter figures of every class in a match-like mix: most idle or running, some swinging, shooting,
// winding up, blocking, carrying or stunned, a few beyond the thinning distances.
void BM_CharModelTick(benchmark::State& state) {
    plat::Node3D root;
    std::vector<CharModel*> figures;
    for (int i = 0; i < 21; ++i) {
        auto* m = root.add_child(std::make_unique<CharModel>());
        m->build(i % 3, uint32_t(i), i % 6);
        m->set_class(Defs::Cls(i % Defs::CLASS_COUNT), i % 2 == 1);
        // Rows of seven, 5 apart in x and 6 in z: figure 20 stands at (30, 0, 12), about 32 from
        // the focus at the origin.
        m->set_position(plat::Vec3(float(i % 7) * 5.0f, 0.0f, float(i / 7) * 6.0f));
        figures.push_back(m);
    }
    for (CharModel* m : figures) m->set_lod_focus(plat::Vec3(0.0f));
    const Pose mix[] = {Pose::IDLE,  Pose::IDLE,   Pose::IDLE,    Pose::SWING, Pose::IDLE,
                        Pose::SHOOT, Pose::WINDUP, Pose::BLOCK,   Pose::IDLE,  Pose::CARRY,
                        Pose::CAST,  Pose::IDLE,   Pose::STUNNED, Pose::LUNGE};
    int tick = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < figures.size(); ++i) {
            // Every 30 ticks each figure moves on one entry, wrapping after the last: at tick 90
            // figure 2 takes mix[5], SHOOT.
            Pose pose = mix[(i + size_t(tick / 30)) % std::size(mix)];
            // Runs from 0 to 29/30 and restarts on the very tick the pose changes.
            float anim = float(tick % 30) / 30.0f;
            float speed = (i % 3 == 0) ? 0.8f : (i % 3 == 1 ? 0.0f : 0.4f);
            figures[i]->animate(1.0f / 60.0f, speed, pose, anim, false, anim, 0.5f);
            if (plat::Skeleton3D* sk = figures[i]->skeleton()) sk->update();
        }
        ++tick;
    }
    state.SetLabel("one tick of 21 figures");
}
BENCHMARK(BM_CharModelTick)->Unit(benchmark::kMicrosecond);

} // namespace
