#pragma once

#include "platform/math/math.h"
#include "platform/scene/mesh.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Level;
class MapData;

// The scattered scenery of open grass land (bushes, pines, rocks and bare trees), drawn as one
// multi-instance mesh "Scenery_<kind>" per kind. Placements come from the cell hash and the level's biome,
// so every peer shows the same; they never collide.
struct Scenery {
    struct Placement {
        float turn = 0.0f; // about the vertical
        float scale = 1.0f;
        plat::Vec3 position{0.0f};
    };
    // Per kind, in the order the kinds first occurred, its placements in the chunk pass's cell order.
    using Placements = std::vector<std::pair<std::string, std::vector<Placement>>>;

    // The placements of every GRASS cell of a map that is not an arena, visited chunk by chunk as the
    // level's chunk pass visits them.
    static Placements collect(const Level& level);
    // The kind placed on the cell for its biome value, or "" for none.
    static std::string_view kind_at(const MapData& map, plat::Vec2i cell, float biome);
    // Inside any castle grown by 3 cells, or beside water, a bridge or a wall.
    static bool near_important(const MapData& map, plat::Vec2i cell);
    // Adds the multi-instance meshes to the level.
    static void build(Level& level);

    // The nature model of the kind at the kind's height: the resource field's bush and bare tree, and
    // geometry-kit stand-ins for the pine and the rock until the pack has models of their own.
    static std::shared_ptr<const plat::Mesh> nature_mesh(std::string_view kind);
    static float kind_height(std::string_view kind);

    // The stand-in pine or rock, its foot at the origin and `height` tall.
    static std::shared_ptr<const plat::Mesh> _stand_in(std::string_view kind, float height);
};
