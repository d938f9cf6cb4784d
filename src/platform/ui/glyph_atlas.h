#pragma once

#include <memory>
#include <vector>

#include "platform/image/texture_2d.h"
#include "platform/math/math.h"

namespace plat {

// White glyph coverage packed into texture pages on shelves; one atlas per font size. A full page starts
// another. The renderer re-uploads a page when glyphs were added to it.
class GlyphAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;

    struct Slot {
        int page = -1; // -1: nothing to draw (an empty glyph)
        Vec2i position{0};
        Vec2i size{0};
    };

    // Copies a coverage bitmap (one byte per pixel, `pitch` bytes per row) into a free place.
    Slot add(const uint8_t* coverage, int width, int height, int pitch);
    const std::shared_ptr<Texture2D>& page(int index) const { return _pages[index].texture; }
    // Every page has a white 4 x 4 block at its top-left corner; this is its centre's texture coordinate.
    static Vec2 white_uv() { return Vec2(2.0f / float(PAGE_SIZE)); }
    int page_count() const { return static_cast<int>(_pages.size()); }

private:
    struct Page {
        std::shared_ptr<Texture2D> texture;
        int shelf_y = 0;      // top of the open shelf
        int shelf_height = 0; // tallest glyph on it
        int cursor_x = 0;
    };

    std::vector<Page> _pages;
};

} // namespace plat
