#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/scene_tree.h"
#include "platform/image/svg.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/gui.h"
#include "platform/ui/label.h"

using namespace plat;

namespace {

// A screen of 300 controls: a column of grids holding buttons and labels.
Gui* build_screen(SceneTree& tree) {
    auto* gui = tree.root()->add_child(std::make_unique<Gui>());
    auto* margin = gui->add_child(std::make_unique<MarginContainer>());
    margin->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    margin->set_margin_all(16);
    auto* column = margin->add_child(std::make_unique<VBoxContainer>());
    int made = 3;
    for (int g = 0; made < 300; ++g) {
        auto* grid = column->add_child(std::make_unique<GridContainer>());
        grid->set_columns(8);
        ++made;
        for (int i = 0; i < 48 && made < 300; ++i, ++made) {
            if (i % 2 == 0) {
                auto* b = grid->add_child(std::make_unique<Button>("Knopf " + std::to_string(made)));
                b->set_h_size_flags(Control::EXPAND_FILL);
            } else {
                grid->add_child(std::make_unique<Label>("Wert " + std::to_string(made * 7)));
            }
        }
    }
    return gui;
}

} // namespace

// Layout and draw of the whole screen per frame, with one button changing state each frame (its redraw).
static void BM_LayoutAndDraw300Controls(benchmark::State& state) {
    SceneTree tree;
    Gui* gui = build_screen(tree);
    CanvasDrawList list;
    gui->draw(list); // warm the glyph atlases and shaping caches
    int frame = 0;
    for (auto _ : state) {
        list.clear();
        InputEvent move;
        move.type = InputEvent::Type::MOUSE_MOTION;
        move.position = Vec2(float(40 + (frame * 37) % 1200), float(30 + (frame * 13) % 300));
        gui->push_input(move);
        gui->draw(list);
        benchmark::DoNotOptimize(list.indices().data());
        ++frame;
    }
    state.counters["triangles"] = double(list.indices().size() / 3);
    state.counters["batches"] = double(list.batches().size());
}
BENCHMARK(BM_LayoutAndDraw300Controls)->Unit(benchmark::kMillisecond);

// 100 different 96-pixel icons rasterised from SVG text (gradients, a clip path, strokes with opacity).
static void BM_Rasterize100SvgIcons(benchmark::State& state) {
    std::vector<std::string> docs;
    for (int i = 0; i < 100; ++i) {
        int hue = (i * 37) % 256;
        char colour[8];
        std::snprintf(colour, sizeof(colour), "#%02x%02x%02x", hue, 255 - hue, (hue * 3) % 256);
        docs.push_back(std::string("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><defs>") +
                       "<linearGradient id='g' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='" +
                       colour +
                       "'/><stop offset='1' stop-color='#2b1a14'/></linearGradient>"
                       "<clipPath id='c'><circle cx='50' cy='50' r='" +
                       std::to_string(30 + i % 15) +
                       "'/></clipPath></defs>"
                       "<g transform='rotate(" +
                       std::to_string(i % 9 - 4) +
                       " 50 50)'>"
                       "<circle cx='50' cy='50' r='44' fill='url(#g)' stroke='#2b1a14' stroke-width='5'/>"
                       "<rect x='10' y='10' width='80' height='40' fill='#ffffff' fill-opacity='0.3' "
                       "clip-path='url(#c)'/>"
                       "<path d='M 20 70 Q 50 " +
                       std::to_string(40 + i % 30) +
                       " 80 70' fill='none' stroke='#fbeed0' stroke-width='4' stroke-opacity='0.7' "
                       "stroke-linecap='round'/></g></svg>");
    }
    for (auto _ : state) {
        for (const std::string& d : docs) {
            auto img = Svg::rasterize(d, 0.96f);
            benchmark::DoNotOptimize(img);
        }
    }
    state.counters["icons_per_second"] =
        benchmark::Counter(100.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Rasterize100SvgIcons)->Unit(benchmark::kMillisecond);
