#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"

namespace {

// A node with a little state to update each tick, like a fighter's timers.
class Ticker : public plat::Node {
public:
    void on_tick(double delta) override { _clock += delta; }
    void on_frame(double delta) override { _clock -= delta * 0.5; }

private:
    double _clock = 0.0;
};

// 10,000 nodes: 100 groups under the root with 99 children each.
void build_tree(plat::SceneTree& tree, int count) {
    std::vector<plat::Node*> groups;
    int made = 0;
    while (made < count) {
        plat::Node* parent = groups.empty() || made % 100 == 0 ? tree.root() : groups.back();
        plat::Node* n = parent->add_child(std::make_unique<Ticker>());
        if (parent == tree.root()) groups.push_back(n);
        ++made;
    }
}

void BM_SceneTreeTick10k(benchmark::State& state) {
    plat::SceneTree tree;
    build_tree(tree, 10000);
    tree.step_tick(); // builds the update order once
    for (auto _ : state) tree.step_tick();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SceneTreeTick10k);

void BM_SceneTreeFrame10k(benchmark::State& state) {
    plat::SceneTree tree;
    build_tree(tree, 10000);
    tree.run_frame(1.0 / 60);
    for (auto _ : state) tree.run_frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SceneTreeFrame10k);

void BM_Tweens1kOneFrame(benchmark::State& state) {
    plat::SceneTree tree;
    std::vector<plat::Node*> owners;
    for (int i = 0; i < 100; ++i) owners.push_back(tree.root()->add_child(std::make_unique<plat::Node>()));
    std::vector<float> values(1000, 0.0f);
    for (int i = 0; i < 1000; ++i) {
        float* v = &values[i];
        // Long enough never to finish during the run; half bound to a node, with a sine ease.
        auto tw = tree.create_tween(i % 2 ? owners[i % 100] : nullptr);
        tw->set_trans(plat::Tween::Trans::SINE);
        tw->tween_property<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 1e9);
    }
    for (auto _ : state) tree.step_frame(1.0 / 60);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Tweens1kOneFrame);

} // namespace
