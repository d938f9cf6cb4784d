/*
 * Packs glyph images left to right on shelves inside fixed-size pages. The add method tries only
 * the newest page, opens another when that is full, then writes the image as white pixels whose
 * alpha is the coverage, so a vertex colour can tint it.
 */
#include "platform/ui/glyph_atlas.h"

namespace plat {

GlyphAtlas::Slot GlyphAtlas::add(const uint8_t* coverage, int width, int height, int pitch) {
    Slot slot;
    if (width <= 0 || height <= 0) return slot;
    const int pad = 1; // keeps linear filtering from bleeding into a neighbour
    if (width + 2 * pad > PAGE_SIZE || height + 2 * pad > PAGE_SIZE) return slot;
    // Changes the page as well as testing it: at cursor 1000 a glyph 30 wide needs 32, passes 1024
    // and closes the shelf, so the next shelf starts below.
    auto fits = [&](Page& p) {
        if (p.cursor_x + width + 2 * pad > PAGE_SIZE) {
            p.shelf_y += p.shelf_height;
            p.shelf_height = 0;
            p.cursor_x = 0;
        }
        return p.shelf_y + height + 2 * pad <= PAGE_SIZE;
    };
    if (_pages.empty() || !fits(_pages.back())) {
        Page p;
        Image img = Image::create(PAGE_SIZE, PAGE_SIZE);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) img.set_pixel(x, y, Color{1, 1, 1, 1});
        p.texture = std::make_shared<Texture2D>(std::move(img));
        p.cursor_x = 5; // after the white block
        p.shelf_height = 5;
        _pages.push_back(std::move(p));
    }
    Page& p = _pages.back();
    Image& img = p.texture->edit_image();
    uint8_t* data = img.data();
    // The first glyph of a new page lands at (6, 1), past the white block and its own padding.
    int x0 = p.cursor_x + pad, y0 = p.shelf_y + pad;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = coverage + size_t(y) * pitch;
        uint8_t* dst = data + (size_t(y0 + y) * PAGE_SIZE + x0) * 4;
        for (int x = 0; x < width; ++x) {
            dst[x * 4 + 0] = 255;
            dst[x * 4 + 1] = 255;
            dst[x * 4 + 2] = 255;
            dst[x * 4 + 3] = src[x];
        }
    }
    slot.page = static_cast<int>(_pages.size()) - 1;
    slot.position = Vec2i(x0, y0);
    slot.size = Vec2i(width, height);
    p.cursor_x += width + 2 * pad;
    p.shelf_height = std::max(p.shelf_height, height + 2 * pad);
    return slot;
}

} // namespace plat
