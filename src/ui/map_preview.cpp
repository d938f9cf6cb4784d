/*
 * Shows a map chosen by id, with markers painted over its picture. show_map takes the map and its
 * texture from a cache shared by all previews, building them on first use, and on_draw scales cell
 * positions to the control's current size.
 */
#include "ui/map_preview.h"

#include "core/defs.h"
#include "ui/map_picture.h"
#include "ui/ui_draw.h"
#include "ui/ui_theme.h"
#include "world/map_catalog.h"

MapPreview::MapPreview() : plat::Control("MapPreview") {
    set_custom_minimum_size(plat::Vec2(340.0f, 190.0f));
}

std::map<std::string, MapPreview::Entry, std::less<>>& MapPreview::_cache() {
    static std::map<std::string, Entry, std::less<>> cache;
    return cache;
}

void MapPreview::show_map(const std::string& id, int team) {
    auto it = _cache().find(id);
    if (it == _cache().end()) {
        std::shared_ptr<MapData> map = MapCatalog::build(id);
        // A failed build is stored too, as two null pointers, so the same id is not tried again;
        // on_draw then paints nothing.
        Entry entry{map, map ? MapPicture::make_texture(*map) : nullptr};
        it = _cache().emplace(id, std::move(entry)).first;
    }
    _map = it->second.map;
    _texture = it->second.texture;
    _team = team;
    queue_redraw();
}

void MapPreview::on_draw() {
    if (!_map || !_texture || _map->width <= 0 || _map->height <= 0) return;
    // Pixels per cell, separate for each axis: a 68 by 38 map in 340 by 190 gives 5 by 5.
    const plat::Vec2 k(size().x / float(_map->width), size().y / float(_map->height));
    draw_rect(plat::Rect2{plat::Vec2(-4.0f), size() + plat::Vec2(8.0f)}, UiTheme::INK);
    draw_texture_rect(_texture, plat::Rect2{plat::Vec2(0.0f), size()});
    for (int t = 0; t < _map->teams && t < Defs::MAX_TEAMS; ++t) {
        const CellRect& castle = _map->castle_rect[size_t(t)];
        plat::Color tint = Defs::team_color(t);
        tint.a = 0.45f;
        draw_rect(plat::Rect2{plat::Vec2(castle.position) * k, plat::Vec2(castle.size) * k}, tint);
        // Half a cell is added to reach the cell's centre; castle rectangles start at the corner
        // and need no offset.
        UiDraw::egg(*this, (plat::Vec2(_map->nest[size_t(t)]) + plat::Vec2(0.5f)) * k, 20.0f, t);
    }
    for (plat::Vec2i shrine : _map->shrines)
        UiDraw::shard(*this, (plat::Vec2(shrine) + plat::Vec2(0.5f)) * k, 12.0f);
    // A team outside the map's range, such as -1, gets no mark.
    if (_team < 0 || _team >= _map->teams) return;
    const std::string& you = Defs::t("Du");
    const auto font = UiTheme::font(true);
    const plat::Vec2 mark = (plat::Vec2(_map->spawn[size_t(_team)]) + plat::Vec2(0.5f, -2.0f)) * k;
    const plat::Vec2 at(mark.x - 14.0f, mark.y);
    draw_string_outline(*font, at, you, plat::HorizontalAlignment::LEFT, -1.0f, 16, 5, UiTheme::INK);
    draw_string(*font, at, you, plat::HorizontalAlignment::LEFT, -1.0f, 16, plat::Color::hex("ffe27a"));
}
