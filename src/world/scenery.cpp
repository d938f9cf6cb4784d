/*
 * Scatters bushes, pines, rocks and bare trees over the grass and draws them as instances. build
 * asks collect for the placements, collect asks kind_at about each grass cell, and kind_at turns
 * down cells that near_important finds too close to a castle, water, a bridge or a wall.
 * Everything is static and drawn from the cell hash, with no running random state, so a cell's
 * result does not depend on the visiting order.
 */
#include "world/scenery.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/defs.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "platform/scene/surface_builder.h"
#include "world/castle_props.h"
#include "world/level.h"
#include "world/map_data.h"
#include "world/resource_field.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec2i;
using plat::Vec3;
using Tile = Defs::Tile;

namespace {

using plat::TAU;

} // namespace

bool Scenery::near_important(const MapData& map, Vec2i cell) {
    for (int t = 0; t < std::min(map.teams, Defs::MAX_TEAMS); ++t) {
        const CellRect& r = map.castle_rect[size_t(t)];
        // Moving the corner by 3 and adding 6 to the size grows the rectangle equally on both
        // sides: a castle on cells 10 to 17 blocks 7 to 20. An empty rectangle is skipped, or it
        // would grow into a blocked square of its own.
        if (r.size.x > 0 && CellRect{r.position - Vec2i(3), r.size + Vec2i(6)}.has_cell(cell)) return true;
    }
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const Tile n = map.get_tile(cell + Vec2i(dx, dy));
            if (n == Tile::WATER || n == Tile::BRIDGE || n == Tile::WALL) return true;
        }
    }
    return false;
}

// Returns views of string literals, so the result stays valid after the call.
std::string_view Scenery::kind_at(const MapData& map, Vec2i cell, float biome) {
    if (map.get_deco(cell) != 0 || near_important(map, cell)) return {};
    const float roll = Level::_h(7 * cell.x + 3, 5 * cell.y + 1);
    // The limits are cumulative over one roll: in this biome 0.05 gives a bush, 0.08 a pine and
    // 0.5 nothing.
    if (biome < -0.2f) return roll < 0.075f ? "bush" : roll < 0.095f ? "pine" : "";
    if (biome > 0.18f) return roll < 0.04f ? "rock" : roll < 0.055f ? "dead" : "";
    return roll < 0.02f ? "bush" : roll < 0.032f ? "rock" : "";
}

Scenery::Placements Scenery::collect(const Level& level) {
    Placements out;
    if (!level.map || level.map->arena) return out;
    const MapData& map = *level.map;
    const int chunk = Level::CHUNK;
    // Rounds up so that a partly filled last chunk is visited too; the inner loops cut it off at
    // the map's edge.
    for (int cy = 0; cy < (map.height + chunk - 1) / chunk; ++cy) {
        for (int cx = 0; cx < (map.width + chunk - 1) / chunk; ++cx) {
            for (int y = cy * chunk; y < std::min(map.height, (cy + 1) * chunk); ++y) {
                for (int x = cx * chunk; x < std::min(map.width, (cx + 1) * chunk); ++x) {
                    const Vec2i c(x, y);
                    if (map.get_tile(c) != Tile::GRASS) continue;
                    const std::string_view kind = kind_at(map, c, level._biome(c));
                    if (kind.empty()) continue;
                    auto it =
                        std::find_if(out.begin(), out.end(), [&](const auto& k) { return k.first == kind; });
                    // insert may move the vector's storage, so the iterator it returns replaces
                    // the old one.
                    if (it == out.end()) it = out.insert(out.end(), {std::string(kind), {}});
                    // Shifts the point by up to 0.65 units on x and z, and only then puts it on
                    // the ground, so the height fits the shifted spot and not the cell's centre.
                    // Swapped and offset hash arguments give each value its own draw.
                    const Vec3 p =
                        map.on_ground(map.to_world(c) + Vec3((Level::_h(x, y + 9) - 0.5f) * 1.3f, 0.0f,
                                                             (Level::_h(y, x + 4) - 0.5f) * 1.3f));
                    // Scale runs from 0.8 to 1.5: a hash of 0.5 gives 1.15.
                    it->second.push_back({TAU * Level::_h(y, x), 0.8f + 0.7f * Level::_h(x + 11, y), p});
                }
            }
        }
    }
    return out;
}

void Scenery::build(Level& level) {
    for (const auto& [kind, list] : collect(level)) {
        auto mm = std::make_unique<plat::MultiMeshInstance3D>("Scenery_" + kind);
        mm->set_mesh(nature_mesh(kind));
        mm->set_material_override(ResourceField::_nature_material());
        mm->set_fixed(true);
        // The count is set before the loop fills the instances by index.
        mm->set_instance_count(int(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            plat::Transform3D t;
            t.basis = plat::Basis::from_euler(Vec3(0.0f, list[i].turn, 0.0f)).scaled(Vec3(list[i].scale));
            t.origin = list[i].position;
            mm->set_instance_transform(int(i), t);
        }
        level.add_child(std::move(mm));
    }
}

float Scenery::kind_height(std::string_view kind) {
    if (kind == "pine" || kind == "dead") return 2.2f;
    if (kind == "rock") return 0.9f;
    return 1.0f;
}

std::shared_ptr<const plat::Mesh> Scenery::nature_mesh(std::string_view kind) {
    const float height = kind_height(kind);
    // The scenery's pine and rock are other models than the gatherable ones, which the pack does not
    // have yet; the bush and the bare tree are the resource field's.
    if (kind == "pine" || kind == "rock") return _stand_in(kind, height);
    return ResourceField::_nature_mesh(kind == "dead" ? "Tree_Bare" : "Bush", height);
}

std::shared_ptr<const plat::Mesh> Scenery::_stand_in(std::string_view kind, float height) {
    // Drawn once to measure, then again scaled to the height with its foot at the origin.
    auto draw = [kind](plat::SurfaceBuilder& s, float k, float lift) {
        // Scales the centre as well as the size by k, so the pieces keep their places relative to
        // each other, then lifts the whole model.
        auto piece = [&](const std::shared_ptr<const plat::Mesh>& mesh, Vec3 c, Vec3 scale, Color color,
                         Vec3 rot = Vec3(0.0f)) {
            CastleProps::piece(s, mesh, c * k + Vec3(0.0f, lift, 0.0f), scale * k, rot, color);
        };
        if (kind == "pine") {
            piece(Meshes::cylinder(6), Vec3(0.0f, 0.1f, 0.0f), Vec3(0.09f, 0.2f, 0.09f),
                  Color::hex("6e4a2c"));
            for (int i = 0; i < 3; ++i) {
                // Three tiers: widths 0.5, 0.4 and 0.3 at heights 0.32, 0.54 and 0.76, each
                // lighter than the one below.
                const float w = 0.5f - 0.1f * float(i);
                piece(Meshes::cone(7), Vec3(0.0f, 0.32f + 0.22f * float(i), 0.0f), Vec3(w, 0.36f, w),
                      Color::hex("2f6e45").lightened(0.06f * float(i)));
            }
        } else {
            piece(Meshes::sphere(7, 4), Vec3(0.0f, 0.5f, 0.0f), Vec3(1.3f, 1.0f, 1.1f), Color::hex("8d8478"));
            piece(Meshes::sphere(6, 4), Vec3(0.45f, 0.25f, 0.3f), Vec3(0.6f, 0.5f, 0.5f),
                  Color::hex("9e958a"));
        }
    };
    plat::SurfaceBuilder unit;
    draw(unit, 1.0f, 0.0f);
    const plat::AABB box = unit.commit()->aabb();
    // The lower bound keeps a flat box from dividing by zero.
    const float k = height / std::max(box.size.y, 0.01f);
    plat::SurfaceBuilder s;
    // The lift cancels the scaled bottom of the box. If the unit model starts at -0.1 and is 1.2
    // high, a wanted height of 0.9 gives k 0.75 and a lift of 0.075, which puts the foot at 0.
    draw(s, k, -box.position.y * k);
    return s.commit();
}
