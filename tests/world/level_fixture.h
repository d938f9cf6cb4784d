#pragma once

#include "core/defs.h"
#include "platform/core/scene_tree.h"
#include "world/level.h"
#include "world/map_catalog.h"
#include "world/map_data.h"

#include <memory>
#include <string>
#include <vector>

// Builds levels for tests inside a scene tree, so the collision bodies stand in the level's physics world.
struct LevelFixture {
    plat::SceneTree tree;

    // Rows of tile letters: '.' grass, 'd' dirt, 'f' floor, '#' wall, '~' water, 'B' bridge, 'T' tree,
    // 'R' rock, 'C' cliff, 'G' gate, 'M' machine, 'L' ledge, 'r' ramp, 'F' ford.
    static std::shared_ptr<MapData> map_from(const std::vector<std::string>& rows, int teams = 2) {
        auto map = std::make_shared<MapData>(int(rows[0].size()), int(rows.size()));
        map->id = "test";
        map->teams = teams;
        const std::string letters = ".df#~BTRCGMLrF";
        for (int y = 0; y < map->height; ++y) {
            for (int x = 0; x < map->width; ++x) {
                size_t k = letters.find(rows[size_t(y)][size_t(x)]);
                map->set_tile(plat::Vec2i(x, y), Defs::Tile(k == std::string::npos ? 0 : k));
            }
        }
        return map;
    }

    Level* build(std::shared_ptr<MapData> map) {
        Level* level = tree.root()->add_child(std::make_unique<Level>());
        level->build(map);
        return level;
    }

    Level* build_catalog(const char* id) { return build(MapCatalog::build(id)); }
};
