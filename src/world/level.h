#pragma once

#include "core/defs.h"
#include "platform/nav/astar_grid_2d.h"
#include "platform/physics/physics_space_3d.h"
#include "platform/physics/static_body_3d.h"
#include "world/map_data.h"
#include "world/route_search.h"
#include "world/walk_clearance.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class Altar;
class Arena;
class Catapult;
class Gate;
class Nest;
class Outpost;
class ResourceField;
class RuneForge;
class Shrine;
class Stockpile;
class TerrainMesher;
class WeaponRack;

// The 3D world of a match built from its tile map, and the registry of that world: static collision, one
// path grid per team, spawn points, the fixed structures and the parent of run-time actors. The terrain's
// meshes are baked by a TerrainMesher. It stays at the world origin, so its local coordinates are world
// coordinates, and it owns the physics world that every body below it (the collision boxes, gates,
// fighters) lives in. Everything is built once, the same way on every peer, and the registry's orders
// never change afterwards.
class Level : public plat::PhysicsSpace3D {
public:
    static constexpr int CHUNK = 8;
    static constexpr float WALL_H = 2.1f;
    static constexpr float TOWER_WIDTH = 3.4f;
    static constexpr float WATER_Y = -0.32f;
    static constexpr float BED_Y = -0.9f;
    // Collision boxes reach from 2 m below the ground to 10 m above it, whatever the terrain height.
    static constexpr float BOX_HEIGHT = 12.0f;
    static constexpr float BOX_CENTER_Y = 4.0f;
    // Path cost factors for entering a ford and a gate cell of the team's enemy.
    static constexpr float FORD_WEIGHT = 2.2f;
    static constexpr float ENEMY_GATE_WEIGHT = 3.0f;
    // Open-list entries all route searches of one tick may take together (see advance_route); a search
    // across the biggest map takes a few thousand. Past the budget each search still takes a small slice
    // a tick, so none waits for ever behind the others.
    static constexpr int ROUTE_BUDGET = 500;
    static constexpr int ROUTE_SLICE = 64;

    Level();
    ~Level() override;

    // The match the level is built for; it hands it to every structure it builds. None when it stands alone.
    Arena* arena = nullptr;

    // The registry, filled by build and read by the rest of the game.
    std::shared_ptr<const MapData> map;
    std::vector<plat::AStarGrid2D> nav; // index = team in play
    WalkClearance walk_clearance;       // the map's walk_clear, quick
    ResourceField* resources = nullptr;
    // The structures (index = team unless noted); empty until their builders fill them.
    std::vector<Gate*> gates;
    // Per team, class to rack in the castle template's order.
    std::array<std::vector<std::pair<Defs::Cls, WeaponRack*>>, Defs::MAX_TEAMS> racks;
    std::vector<RuneForge*> forges;
    std::vector<Stockpile*> stockpiles;
    std::vector<Nest*> nests;
    std::vector<Altar*> altars;
    std::vector<Catapult*> catapults;
    std::vector<Outpost*> outposts; // order of the map's outposts
    std::vector<Shrine*> shrines;   // order of the map's shrines
    plat::Node3D* actors = nullptr; // "Actors", the last child: parent of every run-time actor

    // Builds everything from the map, once: every structure stands on this map's ground. A second call and
    // a null map do nothing.
    void build(std::shared_ptr<const MapData> md);

    // A walkable route on the team's grid from the walkable cell nearest `from` to the one nearest `to`,
    // as ground points from the start cell's centre on; it ends at `to` itself (at height 0) when the goal's
    // cell is walkable. An unreachable goal gives the way to the reachable cell closest to it. Empty when
    // either end has no walkable cell on the map within 5 rings, or for a team not in play.
    std::vector<plat::Vec3> find_path(int team, plat::Vec3 from, plat::Vec3 to) const;
    // The same route in slices: start_route begins it (forgetting one under way), advance_route runs it on
    // with what is left of this tick's ROUTE_BUDGET (at least ROUTE_SLICE) and is true once `search.route`
    // is ready. Outside a scene tree a search runs to its end at once.
    void start_route(RouteSearch& search, int team, plat::Vec3 from, plat::Vec3 to) const;
    bool advance_route(RouteSearch& search) const;

    // The centre of the team's spawn cell at ground height; the origin for a team not in play.
    plat::Vec3 spawn_point(int team) const;

    // Where the team's catapult stands, and the step from its gate into its castle (the catapult faces
    // the other way, back toward the gate side).
    struct CatapultSpot {
        plat::Vec2i cell;
        plat::Vec2i inward;
    };
    CatapultSpot catapult_spot(int team) const;

    // The per-cell hash in [0, 1) that dresses the terrain the same way on every peer.
    static float _h(int x, int y);

private:
    friend struct Scenery; // scatters by the biome

    float _biome(plat::Vec2i cell) const;

    void _build_collision();
    void _add_box_shape(plat::StaticBody3D* body, int x0, int x1, int y);
    void _build_nav();
    void _build_catapult(int team);
    // The grid cells a route from `from` to `to` runs between; false when it has none.
    bool _route_cells(int team, plat::Vec3 from, plat::Vec3 to, plat::Vec2i& start, plat::Vec2i& end) const;
    std::vector<plat::Vec3> _route_points(const std::vector<plat::Vec2>& points, plat::Vec3 to,
                                          bool ends_at_goal) const;

    // The cells of the way between two grid cells on the team's grid, from the last few ways found: a
    // ball lying in one cell asks for the same way to the goal plan after plan, and the grids never
    // change once built.
    const std::vector<plat::Vec2>& _grid_path(int team, plat::Vec2i from, plat::Vec2i to) const;
    struct FoundPath {
        int team = -1;
        plat::Vec2i from{0}, to{0};
        std::vector<plat::Vec2> points;
    };
    mutable std::array<FoundPath, 8> _found;
    mutable size_t _found_next = 0; // the slot the next new way takes

    std::unique_ptr<TerrainMesher> _terrain; // kept for the biome the scenery scatters by
    mutable uint64_t _route_tick = 0;        // the tick _route_budget_left belongs to
    mutable int _route_budget_left = ROUTE_BUDGET;
};
