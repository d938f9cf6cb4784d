#pragma once

#include <memory>

#include "platform/image/texture_2d.h"
#include "world/map_data.h"

// A map as a small picture, one pixel per cell in the cell's ground colour: the terrain of the map
// previews before a match and of the minimap during one.
struct MapPicture {
    static std::shared_ptr<const plat::Texture2D> make_texture(const MapData& map);
    // The cell's base colour; raised ground is lightened 16 % toward white per level, except ledges.
    static plat::Color tile_color(const MapData& map, plat::Vec2i cell);
};
