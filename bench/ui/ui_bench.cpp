#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/scene_tree.h"
#include "platform/image/svg.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/gui.h"
#include "platform/ui/label.h"
#include "ui/handmade_pass.h"
#include "ui/icon_art.h"
#include "ui/icon_catalog.h"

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

namespace {

// Every icon key the game's callers form.
std::vector<std::string> catalogue_keys() {
    std::vector<std::string> keys = {"wood", "ore", "shard", "medal:0", "medal:1"};
    for (int t = 0; t < 3; ++t) keys.push_back("egg:" + std::to_string(t));
    for (int r = 0; r < 6; ++r) keys.push_back("rune:" + std::to_string(r));
    for (int c = 0; c < 7; ++c)
        for (int t = 0; t < 3; ++t) keys.push_back("cls:" + std::to_string(c) + ":" + std::to_string(t % 2) + ":" + std::to_string(t));
    for (const char* g : IconCatalog::GLYPHS) keys.push_back(std::string("glyph:") + g);
    for (const char* m : IconCatalog::MENU_ICONS) keys.push_back(std::string("menu:") + m);
    return keys;
}

} // namespace

// An icon's first draw, which misses the cache: its document written, made hand-drawn and rasterised at
// the 96-pixel bucket. One icon per iteration, cycling through the catalogue: the time is ms per icon.
static void BM_IconCacheCold(benchmark::State& state) {
    auto keys = catalogue_keys();
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = keys[i++ % keys.size()];
        std::string doc = HandmadePass::run(IconCatalog::raw_svg(key), key, true);
        auto img = Svg::rasterize(doc, 0.96f);
        benchmark::DoNotOptimize(img);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_IconCacheCold)->Unit(benchmark::kMillisecond);

// Every later draw of an icon: one cache look-up and one texture rectangle. One icon per iteration.
static void BM_IconCacheWarm(benchmark::State& state) {
    auto keys = catalogue_keys();
    CanvasItem item;
    for (const auto& key : keys) IconArt::draw(item, key, Vec2(50, 50), 38.0f);
    size_t i = 0;
    for (auto _ : state) {
        if (i % 256 == 0) item.redraw(); // drop the recorded draws now and then, as a redraw would
        bool drawn = IconArt::draw(item, keys[i++ % keys.size()], Vec2(50, 50), 38.0f);
        benchmark::DoNotOptimize(drawn);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_IconCacheWarm)->Unit(benchmark::kMicrosecond);
