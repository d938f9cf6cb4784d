/*
 * Turns a map into a texture by asking tile_color for the colour of every cell and writing one
 * pixel for each. The colour comes from the tile kind first, and the cell's elevation then
 * brightens it.
 */
#include "ui/map_picture.h"

#include <algorithm>

#include "platform/image/image.h"

plat::Color MapPicture::tile_color(const MapData& map, plat::Vec2i cell) {
    using Tile = Defs::Tile;
    const Tile tile = map.get_tile(cell);
    plat::Color c;
    switch (tile) {
    case Tile::WATER:
        c = plat::Color::hex("3a7fc0");
        break;
    case Tile::FORD:
        c = plat::Color::hex("6fa7cf");
        break;
    case Tile::LEDGE:
        c = plat::Color::hex("5b5148");
        break;
    case Tile::RAMP:
    case Tile::BRIDGE:
    case Tile::DIRT:
        c = plat::Color::hex("c9a46c");
        break;
    case Tile::TREE:
        c = plat::Color::hex("2f6d34");
        break;
    case Tile::ROCK:
        c = plat::Color::hex("8e86a8");
        break;
    case Tile::CLIFF:
        c = plat::Color::hex("6f675f");
        break;
    case Tile::WALL:
        c = plat::Color::hex("d8d2c8");
        break;
    case Tile::FLOOR:
    case Tile::GATE:
    case Tile::MACHINE:
        // Castle 0 gets its own grey; these tiles anywhere else take the other one.
        c = plat::Color::hex(map.castle_rect[0].has_cell(cell) ? "8e8a90" : "968a86");
        break;
    default: {
        std::optional<plat::Color> grass;
        // Only arena maps use the theme's grass colour; text that does not parse falls back to the
        // standard green.
        if (map.arena && map.theme.has("grass"))
            grass = plat::Color::parse_hex(map.theme.get("grass", plat::Value()).as_string());
        c = grass ? *grass : plat::Color::hex("5fa64a");
    }
    }
    if (tile == Tile::LEDGE) return c;
    // Level 3 mixes in 0.48 white; from level 7 on the cap of 1 holds (7 * 0.16 = 1.12).
    return c.lightened(std::min(1.0f, 0.16f * float(map.get_elev(cell))));
}

std::shared_ptr<const plat::Texture2D> MapPicture::make_texture(const MapData& map) {
    plat::Image image = plat::Image::create(map.width, map.height);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) image.set_pixel(x, y, tile_color(map, plat::Vec2i(x, y)));
    return std::make_shared<const plat::Texture2D>(std::move(image), plat::Texture2D::Filter::NEAREST);
}
