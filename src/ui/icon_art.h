#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/image/texture_2d.h"
#include "platform/math/math.h"
#include "platform/ui/canvas_item.h"

// Every icon and decorated panel of the interface by a short key ("egg:1", "cls:5:1:2", "board"): the
// catalogue's SVG document, made to look hand-drawn, rasterised on first use and kept for the run. Icons
// are rasterised at a few fixed sizes; panels at 2.5 pixels per unit of their rounded size. A document
// that fails to rasterise is remembered as such, so callers draw their plain version without a retry.
struct IconArt {
    // The raster sizes of icons in pixels, ascending.
    static constexpr std::array<int, 8> BUCKETS = {24, 32, 48, 64, 96, 128, 192, 256};
    // Pixels per display unit of a raster (icons are asked for by display side).
    static constexpr double OVERSAMPLE = 2.5;
    // Panel rasters kept at most; the least recently drawn goes first, so resizing the window cannot
    // grow the cache without end.
    static constexpr size_t MAX_PANELS = 96;

    // The bucket for an icon of display side `px`.
    static int bucket(double px);

    // The icon's texture at the bucket of `px`, or null when it cannot be made.
    static std::shared_ptr<const plat::Texture2D> tex(std::string_view key, double px);
    // The icon stretched over the square of side `side` centred on `centre`; false when nothing was drawn.
    static bool draw(plat::CanvasItem& ci, std::string_view key, plat::Vec2 centre, float side,
                     const plat::Color& modulate = plat::Color{1, 1, 1, 1});
    // The panel's texture at its size rounded (at least 8 x 8), or null when it cannot be made.
    static std::shared_ptr<const plat::Texture2D> panel(std::string_view key, plat::Vec2 size);
    // The panel stretched over exactly `rect`; false when nothing was drawn.
    static bool draw_panel(plat::CanvasItem& ci, std::string_view key, const plat::Rect2& rect,
                           const plat::Color& modulate = plat::Color{1, 1, 1, 1});

    // How many cache entries exist, and how many documents were rasterised so far in this run.
    static size_t cache_size();
    static size_t panel_count();
    static size_t raster_count();
    // Whether a cache key ("egg:0@96", "board@440x60") is held.
    static bool is_cached(std::string_view cache_key);
};
