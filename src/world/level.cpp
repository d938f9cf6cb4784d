#include "world/level.h"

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
    return float(std::min(f, 0.99999994));
}

float Level::_biome(Vec2i cell) const {
    return _terrain ? _terrain->biome(cell) : 0.0f;
}

void Level::build(std::shared_ptr<const MapData> md) {
    if (!md || map) return;
    map = std::move(md);
    auto actor_parent = std::make_unique<plat::Node3D>("Actors");
    // The terrain pass registers every tree and ore rock; the field draws them once it is attached.
    auto field = std::make_unique<ResourceField>();
    field->arena = arena;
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

std::vector<Vec3> Level::find_path(int team, Vec3 from, Vec3 to) const {
    std::vector<Vec3> out;
    if (!map || team < 0 || team >= static_cast<int>(nav.size())) return out;
    Vec2i goal_cell = MapData::to_cell(to);
    Vec2i a = map->nearest_walkable(MapData::to_cell(from));
    Vec2i b = map->nearest_walkable(goal_cell);
    if (!map->in_bounds(a) || !map->in_bounds(b)) return out;
    for (plat::Vec2 p : nav[size_t(team)].find_point_path(a, b, true))
        out.push_back(map->on_ground(Vec3(p.x, 0.0f, p.y)));
    if (!out.empty() && b == goal_cell && !map->is_walk_blocked(goal_cell))
        out.back() = Vec3(to.x, 0.0f, to.z);
    return out;
}

void Level::_build_catapult(int team) {
    CatapultSpot spot = catapult_spot(team);
    auto made = std::make_unique<Catapult>();
    made->arena = arena;
    Catapult* catapult = add_child(std::move(made));
    catapult->setup(team, int(catapults.size()), map->to_world(spot.cell),
                    Vec3(float(-spot.inward.x), 0.0f, float(-spot.inward.y)));
    catapults.push_back(catapult);
}

Vec3 Level::spawn_point(int team) const {
    if (!map || team < 0 || team >= map->teams || team >= Defs::MAX_TEAMS) return Vec3(0.0f);
    return map->to_world(map->spawn[size_t(team)]);
}
