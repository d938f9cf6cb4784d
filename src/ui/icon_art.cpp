/*
 * Turns icon and panel keys into textures held in one cache for the whole process. tex and panel
 * form a cache key from the name and the raster size; lookup returns the held entry or runs the
 * maker, which takes the catalogue's document through the handmade pass to the rasteriser.
 * Failures are held as null textures, which the draw functions report as false. The store has no
 * lock, so calls must not overlap between threads.
 */
#include "ui/icon_art.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/image/svg.h"
#include "ui/handmade_pass.h"
#include "ui/icon_catalog.h"

using plat::Texture2D;
using plat::Vec2;

namespace {

using TexturePtr = std::shared_ptr<const Texture2D>;

struct Entry {
    TexturePtr texture; // null: the document failed to rasterise
    bool is_panel = false;
    uint64_t last_use = 0;
};

struct Store {
    std::map<std::string, Entry, std::less<>> entries;
    // Must match the number of entries with is_panel set, null ones included, because lookup
    // compares it with the limit.
    size_t panels = 0;
    size_t rasters = 0;
    uint64_t clock = 0;
};

Store& store() {
    static Store s;
    return s;
}

TexturePtr rasterize(const std::string& doc, double scale) {
    // Counted before the attempt, so failed documents are included.
    ++store().rasters;
    auto image = plat::Svg::rasterize(doc, float(scale));
    if (!image) return nullptr;
    return std::make_shared<Texture2D>(std::move(*image));
}

// Drops the panel raster drawn longest ago.
void evict_oldest_panel(Store& s) {
    auto oldest = s.entries.end();
    for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
        if (it->second.is_panel && (oldest == s.entries.end() || it->second.last_use < oldest->second.last_use))
            oldest = it;
    if (oldest == s.entries.end()) return;
    s.entries.erase(oldest);
    --s.panels;
}

template <class Make> TexturePtr lookup(const std::string& cache_key, bool is_panel, Make&& make) {
    Store& s = store();
    auto it = s.entries.find(cache_key);
    if (it != s.entries.end()) {
        it->second.last_use = ++s.clock;
        // May be null: a remembered failure is a hit too and is not tried again.
        return it->second.texture;
    }
    TexturePtr t = make();
    if (is_panel) {
        // Evicting before the insertion keeps the count at the limit at most; icons are not
        // counted or evicted.
        if (s.panels >= IconArt::MAX_PANELS) evict_oldest_panel(s);
        ++s.panels;
    }
    s.entries.emplace(cache_key, Entry{t, is_panel, ++s.clock});
    return t;
}

} // namespace

int IconArt::bucket(double px) {
    // Sides often come from float arithmetic (9.6f is 9.6000004): a millionth's slack keeps them on their
    // bucket without moving any real size to another.
    double want = OVERSAMPLE * px * (1.0 - 1e-6);
    // A side of 20 wants 50 pixels and gets the 64 bucket; beyond the largest bucket the texture
    // is stretched.
    for (int b : BUCKETS)
        if (double(b) >= want) return b;
    return BUCKETS.back();
}

TexturePtr IconArt::tex(std::string_view key, double px) {
    int b = bucket(px);
    std::string cache_key = std::string(key) + "@" + std::to_string(b);
    return lookup(cache_key, false, [&] {
        std::string doc = HandmadePass::run(IconCatalog::raw_svg(key), key, true);
        // The catalogue's documents are 100 units wide, so bucket 64 needs a scale of 0.64.
        return rasterize(doc, double(b) / 100.0);
    });
}

bool IconArt::draw(plat::CanvasItem& ci, std::string_view key, Vec2 centre, float side, const plat::Color& modulate) {
    // Written as a negation so that NaN is refused too.
    if (!(side > 0.0f) || !std::isfinite(side)) return false;
    TexturePtr t = tex(key, side);
    if (!t) return false;
    ci.draw_texture_rect(t, plat::Rect2{centre - Vec2(side * 0.5f), Vec2(side)}, false, modulate);
    return true;
}

TexturePtr IconArt::panel(std::string_view key, Vec2 size) {
    auto side = [](float v) {
        if (!std::isfinite(v)) return 8;
        // The upper cap keeps the conversion to int defined for huge sizes.
        return int(std::max(8.0, std::min(std::round(double(v)), 1e6)));
    };
    int w = side(size.x), h = side(size.y);
    std::string cache_key = std::string(key) + "@" + std::to_string(w) + "x" + std::to_string(h);
    return lookup(cache_key, true, [&]() -> TexturePtr {
        // Larger than any image can be: fails like the rasteriser would, without building the document.
        if (OVERSAMPLE * std::max(w, h) > plat::Image::MAX_SIZE) return nullptr;
        // The height is not part of the seed, so panels of one key and width share it.
        std::string seed = std::string(key) + std::to_string(w);
        std::string doc = HandmadePass::run(IconCatalog::panel_svg(key, w, h), seed, false);
        return rasterize(doc, OVERSAMPLE);
    });
}

bool IconArt::draw_panel(plat::CanvasItem& ci, std::string_view key, const plat::Rect2& rect,
                         const plat::Color& modulate) {
    TexturePtr t = panel(key, rect.size);
    if (!t) return false;
    ci.draw_texture_rect(t, rect, false, modulate);
    return true;
}

size_t IconArt::cache_size() {
    return store().entries.size();
}

size_t IconArt::panel_count() {
    return store().panels;
}

size_t IconArt::raster_count() {
    return store().rasters;
}

bool IconArt::is_cached(std::string_view cache_key) {
    return store().entries.find(cache_key) != store().entries.end();
}
