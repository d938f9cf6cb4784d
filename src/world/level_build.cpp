/*
 * Derives three things from the tile map: static collision boxes, one weighted path grid per team,
 * and the cell for each team's catapult. The first two fill the level and run once from build,
 * after the map is set. catapult_spot changes nothing and computes its answer anew on each call,
 * so equal maps give equal spots.
 */
#include "world/level.h"

#include <algorithm>
#include <cmath>
#include <limits>

using plat::Vec2i;
using plat::Vec3;
using Tile = Defs::Tile;

namespace {

enum class RunKind { NONE, SOLID, WATER };

RunKind run_kind(Tile tile) {
    // Tested first, so that water goes to its own body and layer whatever blocks_walk says about
    // it.
    if (tile == Tile::WATER) return RunKind::WATER;
    return MapData::blocks_walk(tile) ? RunKind::SOLID : RunKind::NONE;
}

float cell_distance(Vec2i a, Vec2i b) {
    plat::Vec2 d(b - a);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

} // namespace

void Level::_build_collision() {
    auto solids = std::make_unique<plat::StaticBody3D>("Solids");
    solids->set_collision_layer(Defs::LAYER_WORLD);
    auto water = std::make_unique<plat::StaticBody3D>("WaterBody");
    water->set_collision_layer(Defs::LAYER_WATER);
    // One box per maximal run of equal kind along a row; the column past the last is a sentinel of no
    // kind, so every run ends at the map edge at the latest. Runs are never merged across rows.
    for (int y = 0; y < map->height; ++y) {
        int x0 = 0;
        RunKind k0 = run_kind(map->get_tile(Vec2i(0, y)));
        for (int x = 1; x <= map->width; ++x) {
            RunKind k = x < map->width ? run_kind(map->get_tile(Vec2i(x, y))) : RunKind::NONE;
            // In a row of two solid cells, one of water and one open, the change at x = 2 closes a
            // solid box over 0 to 1 and the change at x = 3 a water box over 2 alone.
            if (k == k0) continue;
            if (k0 != RunKind::NONE)
                _add_box_shape(k0 == RunKind::WATER ? water.get() : solids.get(), x0, x - 1, y);
            x0 = x;
            k0 = k;
        }
    }
    add_child(std::move(solids));
    add_child(std::move(water));
}

void Level::_add_box_shape(plat::StaticBody3D* body, int x0, int x1, int y) {
    const float half = Defs::TILE * 0.5f;
    // Both ends are inclusive: cells 2 to 4 give a centre at 3.5 tiles and a width of 3 tiles.
    body->add_box(Vec3(float(x0 + x1 + 1) * half, BOX_CENTER_Y, (float(y) + 0.5f) * Defs::TILE),
                  Vec3(float(x1 - x0 + 1) * Defs::TILE, BOX_HEIGHT, Defs::TILE));
}

void Level::_build_nav() {
    int teams = std::clamp(map->teams, 0, Defs::MAX_TEAMS);
    nav.assign(size_t(teams), plat::AStarGrid2D());
    for (int team = 0; team < teams; ++team) {
        plat::AStarGrid2D& grid = nav[size_t(team)];
        grid.resize(map->width, map->height);
        grid.set_cell_size(plat::Vec2(Defs::TILE));
        // Half a cell of offset puts the path points on cell centres instead of corners.
        grid.set_offset(plat::Vec2(Defs::TILE * 0.5f));
        for (int y = 0; y < map->height; ++y) {
            for (int x = 0; x < map->width; ++x) {
                Vec2i c(x, y);
                if (map->is_walk_blocked(c))
                    grid.set_solid(c);
                else if (map->get_tile(c) == Tile::FORD)
                    grid.set_weight(c, FORD_WEIGHT);
            }
        }
        // Only the raided team's gate costs more; the own gate and a third team's keep weight 1.
        int enemy = Defs::other(team, map->teams);
        // Runs after the tile loop, so a gate cell's weight replaces one set there.
        if (enemy >= 0 && enemy < Defs::MAX_TEAMS)
            for (Vec2i c : map->gate_cells[size_t(enemy)]) grid.set_weight(c, ENEMY_GATE_WEIGHT);
    }
}

Level::CatapultSpot Level::catapult_spot(int team) const {
    if (!map || team < 0 || team >= Defs::MAX_TEAMS) return CatapultSpot{Vec2i(0), Vec2i(1, 0)};
    const size_t t = size_t(team);
    const CellRect& r = map->castle_rect[t];
    // A castle without gate cells is measured from its middle instead; inward then comes out as
    // -1.
    Vec2i g = map->gate_cells[t].empty() ? r.position + r.size / 2 : map->gate_cells[t][0];
    Vec2i inward(r.position.x + r.size.x / 2 > g.x ? 1 : -1, 0);

    std::vector<Vec2i> used = {map->nest[t], map->altar[t], map->forge[t], map->stockpile[t], map->spawn[t]};
    for (const MapData::Rack& rack : map->racks[t]) used.push_back(rack.cell);

    // The ideal place is seven cells in from the gate, on its row. The entrance lane rules out
    // that very cell, so the winner is the nearest free one around it.
    const Vec2i target = g + inward * 7;
    float best = std::numeric_limits<float>::infinity();
    Vec2i best_cell = g;
    for (int y = r.position.y; y < r.position.y + r.size.y; ++y) {
        for (int x = r.position.x; x < r.position.x + r.size.x; ++x) {
            Vec2i c(x, y);
            if (map->get_tile(c) != Tile::FLOOR || map->is_walk_blocked(c)) continue;
            bool crowded = false;
            // Keeps at least three cells between the catapult and the castle's other fixtures and
            // spawn cell.
            for (Vec2i u : used) crowded = crowded || cell_distance(c, u) < 3.0f;
            if (crowded) continue;
            // The entrance lane: near the gate's row and less than 8 cells in from it.
            if (std::abs(c.y - g.y) <= 2 && (c.x - g.x) * inward.x < 8) continue;
            float score = cell_distance(c, target);
            // Strictly less, so among equally near cells the first in row order wins and the
            // choice is repeatable.
            if (score < best) {
                best = score;
                best_cell = c;
            }
        }
    }
    // Still infinite means that no floor cell qualified; the walkable cell nearest to six cells in
    // has to do.
    if (best == std::numeric_limits<float>::infinity()) best_cell = map->nearest_walkable(g + inward * 6);
    return CatapultSpot{best_cell, inward};
}
