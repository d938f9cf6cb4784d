/*
 * Assembles the level from its map in a fixed order and answers route queries on the finished
 * grids. Whole and sliced searches share the choice of end cells and the conversion to ground
 * points. They differ in between: find_path reuses recently found ways, while start_route and
 * advance_route spread one search over several ticks under a common budget.
 */
#include "world/level.h"

#include "platform/core/scene_tree.h"
#include "world/castle_builder.h"
#include "world/catapult.h"
#include "world/landmarks.h"
#include "world/outpost.h"
#include "world/resource_field.h"
#include "world/scenery.h"
#include "world/shrine.h"
#include "world/terrain_mesher.h"

#include <algorithm>
#include <cmath>

using plat::Vec2i;
using plat::Vec3;

Level::Level() : PhysicsSpace3D("Level") {}

Level::~Level() = default;

float Level::_h(int x, int y) {
    double s = std::sin(12.9898 * double(x) + 78.233 * double(y)) * 43758.5453;
    double f = s - std::floor(s);
    // 0.99999994 is the largest float below 1. Without the cap, a fraction closer to 1 would round
    // up to 1 in the conversion and leave the half-open range.
    return float(std::min(f, 0.99999994));
}

float Level::_biome(Vec2i cell) const {
    return _terrain ? _terrain->biome(cell) : 0.0f;
}

void Level::build(std::shared_ptr<const MapData> md) {
    // The stored map doubles as the mark that the level has been built.
    if (!md || map) return;
    map = std::move(md);
    walk_clearance.build(*map);
    auto actor_parent = std::make_unique<plat::Node3D>("Actors");
    // The terrain pass registers every tree and ore rock; the field draws them once it is attached.
    auto field = std::make_unique<ResourceField>();
    field->arena = arena;
    // This pointer stays good when the field is moved into the tree below, since moving a
    // unique_ptr leaves the object where it is.
    resources = field.get();
    _terrain = std::make_unique<TerrainMesher>(*map, *field);
    _terrain->build(*this);
    add_child(std::move(field));
    Scenery::build(*this);
    Landmarks::build(*this);
    const int teams = std::clamp(map->teams, 0, Defs::MAX_TEAMS);
    for (int t = 0; t < teams; ++t) CastleBuilder::build_castle(*this, t);
    _build_collision();
    _build_nav();
    for (int t = 0; t < teams; ++t) CastleBuilder::build_structures(*this, t);
    for (int t = 0; t < teams; ++t) _build_catapult(t);
    for (size_t i = 0; i < map->outposts.size(); ++i) {
        auto made = std::make_unique<Outpost>();
        made->arena = arena;
        Outpost* outpost = add_child(std::move(made));
        outpost->setup(*map, map->outposts[i], int(i));
        outposts.push_back(outpost);
    }
    for (Vec2i cell : map->shrines) {
        auto shrine = std::make_unique<Shrine>();
        shrine->arena = arena;
        shrine->setup(map->to_world(cell));
        shrines.push_back(add_child(std::move(shrine)));
    }
    actors = add_child(std::move(actor_parent));
}

bool Level::_route_cells(int team, Vec3 from, Vec3 to, Vec2i& start, Vec2i& end) const {
    if (!map || team < 0 || team >= static_cast<int>(nav.size())) return false;
    // A search that finds no walkable cell shows up as a cell off the map, which the bounds test
    // turns into false.
    start = map->nearest_walkable(MapData::to_cell(from));
    end = map->nearest_walkable(MapData::to_cell(to));
    return map->in_bounds(start) && map->in_bounds(end);
}

std::vector<Vec3> Level::_route_points(const std::vector<plat::Vec2>& points, Vec3 to,
                                       bool ends_at_goal) const {
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (plat::Vec2 p : points) out.push_back(map->on_ground(Vec3(p.x, 0.0f, p.y)));
    // Swaps the last cell's centre for the exact goal, so a unit doesn't stop up to half a cell
    // beside it.
    if (!out.empty() && ends_at_goal) out.back() = Vec3(to.x, 0.0f, to.z);
    return out;
}

std::vector<Vec3> Level::find_path(int team, Vec3 from, Vec3 to) const {
    Vec2i a, b;
    if (!_route_cells(team, from, to, a, b)) return {};
    const Vec2i goal_cell = MapData::to_cell(to);
    // If the goal had to be shifted to a neighbouring walkable cell, b differs from goal_cell and
    // the last point stays a cell centre.
    const bool ends_at_goal = b == goal_cell && !map->is_walk_blocked(goal_cell);
    return _route_points(_grid_path(team, a, b), to, ends_at_goal);
}

// The team must be in play, as nav is indexed unchecked. The reference points into a slot that
// later searches overwrite, so use it before asking for more ways. Unused slots have team -1 and
// match no query.
const std::vector<plat::Vec2>& Level::_grid_path(int team, Vec2i from, Vec2i to) const {
    for (const FoundPath& found : _found)
        if (found.team == team && found.from == from && found.to == to) return found.points;
    FoundPath& slot = _found[_found_next];
    // Slots are taken in turn, 7 being followed by 0; a hit doesn't protect a slot from its turn.
    _found_next = (_found_next + 1) % _found.size();
    slot = FoundPath{team, from, to, nav[size_t(team)].find_point_path(from, to, true)};
    return slot.points;
}

void Level::start_route(RouteSearch& search, int team, Vec3 from, Vec3 to) const {
    search.route.clear();
    Vec2i a, b;
    if (!_route_cells(team, from, to, a, b)) {
        search._search.stop(); // no route: it stays empty
        return;
    }
    const Vec2i goal_cell = MapData::to_cell(to);
    search._to = to;
    search._ends_at_goal = b == goal_cell && !map->is_walk_blocked(goal_cell);
    search._search.start(nav[size_t(team)], a, b, true);
}

bool Level::advance_route(RouteSearch& search) const {
    // Also covers a search that start_route stopped for want of a route: it counts as ready, with
    // an empty result.
    if (!search.running()) return true;
    const plat::SceneTree* t = tree();
    if (!t) {
        while (search._search.running()) search._search.run(1 << 30);
    } else {
        // The first search to get here in a new tick refills the budget for all of them.
        if (t->tick_count() != _route_tick) {
            _route_tick = t->tick_count();
            _route_budget_left = ROUTE_BUDGET;
        }
        // With 20 left, a search still gets 64 and may push the budget to -44; the next one then
        // gets 64 as well.
        _route_budget_left -= search._search.run(std::max(_route_budget_left, ROUTE_SLICE));
        if (search.running()) return false;
    }
    search.route = _route_points(search._search.point_path(), search._to, search._ends_at_goal);
    return true;
}

void Level::_build_catapult(int team) {
    CatapultSpot spot = catapult_spot(team);
    auto made = std::make_unique<Catapult>();
    made->arena = arena;
    Catapult* catapult = add_child(std::move(made));
    // The index is the count before this catapult is pushed, so it matches its place in the
    // registry. An inward step of (1, 0) makes it face (-1, 0, 0).
    catapult->setup(team, int(catapults.size()), map->to_world(spot.cell),
                    Vec3(float(-spot.inward.x), 0.0f, float(-spot.inward.y)));
    catapults.push_back(catapult);
}

Vec3 Level::spawn_point(int team) const {
    if (!map || team < 0 || team >= map->teams || team >= Defs::MAX_TEAMS) return Vec3(0.0f);
    return map->to_world(map->spawn[size_t(team)]);
}
