/*
 * Turns one team's part of the map into scene nodes: build_castle makes the walls, gate towers,
 * carpets and corner towers, and build_structures places the gate, racks, forge, stockpile, nest
 * and altar. Both read level.map and do nothing without it or for a team out of range. Walls and
 * carpets are first gathered as boxes in CastlePieces, then baked into fixed vertex-coloured
 * meshes, while the corner towers and structures become nodes of their own. The new nodes belong
 * to the level; its lists keep plain pointers to the structures.
 */
#include "world/castle_builder.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "art/model_pack.h"
#include "core/defs.h"
#include "platform/core/format.h"
#include "platform/scene/gltf_import.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/standard_material.h"
#include "world/altar.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/map_data.h"
#include "world/nest.h"
#include "world/rune_forge.h"
#include "world/stockpile.h"
#include "world/weapon_rack.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

using plat::Color;
using plat::Vec2i;
using plat::Vec3;
using Tile = Defs::Tile;

namespace {

using plat::PI;
// The four sides of a cell with their outward step: north, south, west, east.
constexpr std::array<Vec2i, 4> SIDES = {Vec2i(0, -1), Vec2i(0, 1), Vec2i(-1, 0), Vec2i(1, 0)};

Vec3 cell_corner(Vec2i c) {
    return Vec3(float(c.x) * Defs::TILE, 0.0f, float(c.y) * Defs::TILE);
}
Vec3 cell_center(Vec2i c) {
    return cell_corner(c) + Vec3(Defs::TILE * 0.5f, 0.0f, Defs::TILE * 0.5f);
}

// An axis-aligned block given by its centre and full size, its top in the same colour.
void block_at(plat::SurfaceBuilder& s, Vec3 center, Vec3 size, Color color, Color top) {
    Meshes::add_box(s, center - Vec3(size.x * 0.5f, 0.0f, size.z * 0.5f) - Vec3(0.0f, size.y * 0.5f, 0.0f),
                    size, color, top);
}

// Stand-in for the model pack's castle tower while the pack lacks it: one vertex-coloured mesh, a round
// stone body with a door, a cap and a cone roof in red or blue, its foot at the origin.
std::unique_ptr<plat::Node3D> tower_stand_in(bool red) {
    plat::SurfaceBuilder s;
    auto piece = [&](const Meshes::MeshPtr& mesh, Vec3 center, Vec3 scale, Color color) {
        plat::Transform3D t;
        t.basis = plat::Basis::from_scale(scale);
        t.origin = center;
        Meshes::append(s, *mesh, t, color);
    };
    const Color stone = Color::hex("b9b0a4");
    // The parts stack without gaps: body 0 to 4.4, cap 4.4 to 4.8, roof 4.8 to 7. castle_tower
    // rescales the result by its widest part, the 3.4 wide cap.
    piece(Meshes::cylinder(10), Vec3(0.0f, 2.2f, 0.0f), Vec3(3.0f, 4.4f, 3.0f), stone);
    piece(Meshes::cylinder(10), Vec3(0.0f, 4.6f, 0.0f), Vec3(3.4f, 0.4f, 3.4f), stone.lightened(0.1f));
    piece(Meshes::cone(10), Vec3(0.0f, 5.9f, 0.0f), Vec3(3.2f, 2.2f, 3.2f),
          Color::hex(red ? "c8463a" : "3f6fc8"));
    piece(Meshes::box(), Vec3(0.0f, 0.75f, 1.5f), Vec3(0.8f, 1.5f, 0.1f), Color::hex("4a3424"));
    auto model = std::make_unique<plat::Node3D>("TowerStandIn");
    auto mesh = std::make_unique<plat::MeshInstance3D>("Tower");
    mesh->set_mesh(s.commit());
    mesh->set_material_override(Mats::vertex(false));
    model->add_child(std::move(mesh));
    return model;
}

// The check on the kind is what makes the cast to StandardMaterial in tint_green valid; a missing
// material counts as unlit.
bool is_lit(const plat::Material* m) {
    return m && m->kind() == plat::Material::Kind::STANDARD &&
           m->shading != plat::Material::Shading::UNSHADED;
}

// The blue tower turned green: every lit surface gets its own copy tinted (0.45, 1.0, 0.55).
void tint_green(plat::Node* node) {
    if (auto* mi = dynamic_cast<plat::MeshInstance3D*>(node); mi && mi->mesh()) {
        for (int s = 0; s < mi->mesh()->surface_count(); ++s) {
            const plat::Material* active = mi->active_material(s);
            if (!is_lit(active)) continue;
            auto copy = static_cast<const plat::StandardMaterial*>(active)->duplicate_standard();
            copy->albedo =
                Color{copy->albedo.r * 0.45f, copy->albedo.g, copy->albedo.b * 0.55f, copy->albedo.a};
            // A mesh-wide override hides the surface ones, so the tint has to replace it;
            // otherwise the surface alone is overridden and the mesh's own material stays as it
            // was.
            if (mi->material_override())
                mi->set_material_override(copy);
            else
                mi->set_surface_override_material(s, copy);
        }
    }
    for (plat::Node* c : node->children()) tint_green(c);
}

// The union of the parts' own mesh bounds (each part's placement inside the model left out).
bool model_bounds(const plat::Node* node, plat::AABB& out, bool& any) {
    if (auto* mi = dynamic_cast<const plat::MeshInstance3D*>(node); mi && mi->mesh()) {
        plat::AABB b = mi->mesh()->aabb();
        // The first box replaces out instead of merging, so an empty default box at the origin
        // cannot stretch the result. The caller starts with any = false, and it stays false for a
        // model without meshes.
        out = any ? out.merged(b) : b;
        any = true;
    }
    for (const plat::Node* c : node->children()) model_bounds(c, out, any);
    return any;
}

// The castle baked in square pieces of CastleBuilder::PIECE_CELLS cells a side, counted from the wall ring's
// north-west corner, so that only the pieces in view (or throwing their shadow into it) are drawn. Each piece
// has its shadow's stand-in: the wall blocks, merlons and gate towers without stones or banners. The carpets
// are one more piece, which throws no shadow.
class CastlePieces {
public:
    static constexpr int PIECE_CELLS = CastleBuilder::PIECE_CELLS;

    struct Piece {
        plat::SurfaceBuilder look;
        plat::SurfaceBuilder shadow;
    };

    explicit CastlePieces(Vec2i origin) : _origin(origin) {}

    Piece& at(Vec2i cell) {
        // Cells must not lie west or north of the origin, since integer division rounds toward
        // zero and would mix them into the first piece. With an origin of (4, 6), and if pieces
        // were 8 cells wide, cell (13, 7) gives (9 / 8, 1 / 8), so column 1 and row 0.
        const Vec2i block((cell.x - _origin.x) / PIECE_CELLS, (cell.y - _origin.y) / PIECE_CELLS);
        return _pieces[{block.y, block.x}];
    }
    plat::SurfaceBuilder& carpets() { return _carpets; }
    bool empty() const { return _pieces.empty() && _carpets.empty(); }

    // One fixed mesh per piece, row by row, west to east, then the carpets.
    void attach(plat::Node3D& castle) const {
        for (const auto& [block, piece] : _pieces) {
            if (piece.look.empty()) continue;
            auto mesh = std::make_unique<plat::MeshInstance3D>(plat::format("Piece%d_%d", block.second, block.first));
            mesh->set_mesh(piece.look.commit());
            if (!piece.shadow.empty()) mesh->set_shadow_mesh(piece.shadow.commit());
            mesh->set_material_override(Mats::vertex(false));
            mesh->set_fixed(true);
            castle.add_child(std::move(mesh));
        }
        if (_carpets.empty()) return;
        auto mesh = std::make_unique<plat::MeshInstance3D>("Carpets");
        mesh->set_mesh(_carpets.commit());
        mesh->set_material_override(Mats::vertex(false));
        mesh->set_cast_shadow(false);
        mesh->set_fixed(true);
        castle.add_child(std::move(mesh));
    }

private:
    Vec2i _origin;
    std::map<std::pair<int, int>, Piece> _pieces; // by block row, then column
    plat::SurfaceBuilder _carpets;
};

} // namespace

// The wall ring is gathered cell by cell, then gate towers and carpets if the team has gate cells;
// only after that are the pieces committed, since they must hold all their boxes by then. Without
// a castle area nothing is built.
void CastleBuilder::build_castle(Level& level, int team) {
    if (!level.map || team < 0 || team >= Defs::MAX_TEAMS) return;
    const MapData& map = *level.map;
    const size_t t = size_t(team);
    const CellRect& r = map.castle_rect[t];
    if (r.size.x <= 0 || r.size.y <= 0) return;
    const Color stone = Color::hex(STONE[t]);
    const Color paint = Defs::team_color(t);
    const int dir = map.gate_dir[t] < 0 ? -1 : 1;
    CastlePieces pieces(r.position - Vec2i(1));

    // The walls stand one cell outside the castle area, so both ends reach past it: position 5
    // with size 10 runs from 4 to 15.
    for (int y = r.position.y - 1; y <= r.position.y + r.size.y; ++y) {
        for (int x = r.position.x - 1; x <= r.position.x + r.size.x; ++x) {
            const Vec2i c(x, y);
            if (map.get_tile(c) != Tile::WALL) continue;
            CastlePieces::Piece& piece = pieces.at(c);
            const Color col = stone.darkened(0.12f * Level::_h(x, y));
            Meshes::add_box(piece.look, cell_corner(c), Vec3(Defs::TILE, Level::WALL_H, Defs::TILE),
                            col.darkened(0.3f), col.lightened(0.12f));
            Meshes::add_box(piece.shadow, cell_corner(c), Vec3(Defs::TILE, Level::WALL_H, Defs::TILE), col);
            _wall_stones(piece.look, map, team, c, col);
            for (Vec2i side : SIDES) {
                const Vec2i n = c + side;
                const Tile nt = map.get_tile(n);
                // Merlons line only edges that look out of the castle: not toward the inside, nor
                // where the wall or a gate goes on.
                if (r.has_cell(n) || nt == Tile::WALL || nt == Tile::GATE) continue;
                const Vec3 out(float(side.x), 0.0f, float(side.y));
                const Vec3 along(float(std::abs(side.y)), 0.0f, float(std::abs(side.x)));
                for (float k : {-0.5f, 0.5f}) {
                    // Two per edge, 0.5 to each side of its middle. At 0.64 out with a half width
                    // of 0.28 they end at 0.92, just inside the edge of a cell 2 m wide.
                    Vec3 m = cell_center(c) + out * 0.64f + along * k;
                    for (plat::SurfaceBuilder* b : {&piece.look, &piece.shadow})
                        Meshes::add_box(*b, Vec3(m.x - 0.28f, Level::WALL_H, m.z - 0.28f),
                                        Vec3(0.56f, 0.5f, 0.56f), col.lightened(0.05f));
                }
            }
        }
    }

    const std::vector<Vec2i>& gates = map.gate_cells[t];
    if (!gates.empty()) {
        // This relies on the gate cells being listed north to south: rows 7 to 9 put the towers at
        // rows 6 and 10.
        for (Vec2i tower : {gates.front() + Vec2i(0, -1), gates.back() + Vec2i(0, 1)}) {
            CastlePieces::Piece& piece = pieces.at(tower);
            const Vec3 p = cell_center(tower);
            plat::Transform3D roof;
            // The four-sided cone is turned by 45 degrees so that its edges run along the square
            // tower. Its centre at 3.15 with a height of 1.1 puts the foot at 2.6, the tower's
            // top.
            roof.basis = plat::Basis::from_euler(Vec3(0.0f, PI * 0.25f, 0.0f)).scaled(Vec3(2.8f, 1.1f, 2.8f));
            roof.origin = p + Vec3(0.0f, 3.15f, 0.0f);
            for (plat::SurfaceBuilder* b : {&piece.look, &piece.shadow}) {
                Meshes::add_box(*b, p - Vec3(1.1f, 0.0f, 1.1f), Vec3(2.2f, 2.6f, 2.2f), stone.darkened(0.08f));
                Meshes::append(*b, *Meshes::cone(4), roof, paint.darkened(0.15f));
            }
            _banner(piece.look, p + Vec3(1.1f * float(dir), 2.1f, 0.0f), team, dir);
        }
        // Carpets from the first gate cell's hall to the nest and the altar.
        plat::SurfaceBuilder& carpets = pieces.carpets();
        const Color carpet = Defs::team_dark(t).lerp(Color::hex("6b5a4a"), 0.25f);
        const Vec2i hall = gates.front();
        // Sorting the ends lets the hall lie on either side of the nest. The strip stops 0.5 short
        // of the outer cell edges: columns 3 to 7 give a start at 6.5 and a length of 9, ending at
        // 15.5 of 16.
        const int x0 = std::min(hall.x, map.nest[t].x), x1 = std::max(hall.x, map.nest[t].x);
        Meshes::add_box(carpets, Vec3(2.0f * float(x0) + 0.5f, 0.03f, 2.0f * float(hall.y) + 1.3f),
                        Vec3(float(x1 - x0 + 1) * 2.0f - 1.0f, 0.03f, 1.2f), carpet, carpet);
        // Room strips lie 0.005 higher than the hall strip, so the tops do not flicker where they
        // cross.
        for (Vec2i room : {map.nest[t], map.altar[t]})
            Meshes::add_box(
                carpets,
                Vec3(2.0f * float(room.x) + 0.3f, 0.035f, 2.0f * float(std::min(room.y, hall.y)) + 0.5f),
                Vec3(1.4f, 0.03f, float(std::abs(room.y - hall.y) + 1) * 2.0f - 1.0f), carpet, carpet);
    }

    if (!pieces.empty()) {
        auto castle = std::make_unique<plat::Node3D>(plat::format("Castle%d", team));
        pieces.attach(*castle);
        level.add_child(std::move(castle));
    }

    const Vec2i nw = r.position - Vec2i(1);
    const Vec2i se = r.position + r.size;
    for (Vec2i corner : {nw, Vec2i(se.x, nw.y), Vec2i(nw.x, se.y), se})
        castle_tower(level, team, cell_center(corner));
}

// For each face not covered by another wall cell, lays three courses of raised stones and then
// perhaps a banner. Inner faces and those beside a gate get stones too.
void CastleBuilder::_wall_stones(plat::SurfaceBuilder& s, const MapData& map, int team, Vec2i cell,
                                 Color col) {
    const int x = cell.x, y = cell.y;
    const size_t t = size_t(team);
    const Vec3 x0 = cell_corner(cell);
    const float course_h = Level::WALL_H / 3.0f;
    // South, north, east, west, each with its outward step.
    for (Vec2i out : {Vec2i(0, 1), Vec2i(0, -1), Vec2i(1, 0), Vec2i(-1, 0)}) {
        const Vec2i n = cell + out;
        if (map.get_tile(n) == Tile::WALL) continue;
        const bool along_x = out.x == 0;
        // The face's plane coordinate and the corner its u measure starts from (west or north end).
        const float face =
            along_x ? x0.z + (out.y > 0 ? Defs::TILE : 0.0f) : x0.x + (out.x > 0 ? Defs::TILE : 0.0f);
        const float sign = along_x ? float(out.y) : float(out.x);
        for (int course = 0; course < 3; ++course) {
            static constexpr std::array<float, 4> RUNNING = {0.0f, 0.5f, 1.5f, 2.0f};
            static constexpr std::array<float, 3> PLAIN = {0.0f, 1.0f, 2.0f};
            // Alternates two layouts, so the joints within a cell do not line up from course to
            // course: in cell (3, 4) course 0 is plain with two whole stones, course 1 has a half,
            // a whole and a half.
            const bool running = (course + x + y) % 2 == 0;
            const int stones = running ? 3 : 2;
            for (int k = 0; k < stones; ++k) {
                const float u0 = (running ? RUNNING[size_t(k)] : PLAIN[size_t(k)]) + 0.025f;
                const float u1 = (running ? RUNNING[size_t(k) + 1] : PLAIN[size_t(k) + 1]) - 0.025f;
                // Each stone starts 0.01 inside the wall and stands out 0.06. On north and west
                // faces sign is -1, which swaps the two: a face at 6 gives 6.01 and 5.94, so they
                // are sorted to keep the size positive.
                const float in = face - 0.01f * sign, outer = face + 0.06f * sign;
                const float d0 = std::min(in, outer), d1 = std::max(in, outer);
                const float y0 = course_h * float(course) + 0.025f, y1 = course_h * float(course) + 0.675f;
                Vec3 origin = along_x ? Vec3(x0.x + u0, y0, d0) : Vec3(d0, y0, x0.z + u0);
                Vec3 size = along_x ? Vec3(u1 - u0, y1 - y0, d1 - d0) : Vec3(d1 - d0, y1 - y0, u1 - u0);
                const float shade = Level::_h(7 * x + 3 * course + k, 5 * y + 11 * out.x + out.y) - 0.5f;
                Meshes::add_box(s, origin, size, col.lightened(shade * 0.18f));
            }
        }
        // Banners hang on outward faces, never on a north face or toward a gate.
        const bool outward = !map.castle_rect[t].has_cell(n) && map.get_tile(n) != Tile::GATE;
        // Along a straight wall x + y changes by one per cell, so a banner hangs on one cell in
        // five: in row 4 at x = 6, 11 and 16.
        if (!outward || (x + y) % 5 != 0 || out.y < 0) continue;
        const Color paint = Defs::team_color(t);
        const Color gold = Color::hex(Defs::GOLD);
        const Vec3 o(float(out.x), 0.0f, float(out.y));
        // At 1.09 from the cell's centre a cloth 0.05 thick begins at 1.065, clear of the stones,
        // which reach 1.06.
        const Vec3 f = cell_center(cell) + o * 1.09f + Vec3(0.0f, Level::WALL_H - 0.05f, 0.0f);
        auto sized = [&](float width, float thick, float tall) {
            return along_x ? Vec3(width, tall, thick) : Vec3(thick, tall, width);
        };
        block_at(s, f - Vec3(0.0f, 0.6f, 0.0f), sized(0.9f, 0.05f, 1.2f), paint, paint);
        block_at(s, f - Vec3(0.0f, 0.57f, 0.0f), sized(0.324f, 0.1f, 0.36f), gold, gold);
        block_at(s, f, sized(0.99f, 0.1f, 0.1f), Color::hex("5a3b26"), Color::hex("5a3b26"));
    }
}

void CastleBuilder::_banner(plat::SurfaceBuilder& s, Vec3 p, int team, int dir) {
    const float d = float(dir);
    const Color paint = Defs::team_color(team);
    const Color gold = Color::hex(Defs::GOLD);
    // The shift by d makes the cloth stick out 0.08 on the side it faces, east or west alike; the
    // gold below reaches 0.12 and so stays in front.
    Meshes::add_box(s, p + Vec3(0.02f * d - 0.06f, -1.3f, -0.5f), Vec3(0.12f, 1.4f, 1.0f), paint, paint);
    Meshes::add_box(s, p + Vec3(0.05f * d - 0.07f, -0.9f, -0.2f), Vec3(0.14f, 0.4f, 0.4f), gold, gold);
}

plat::Node3D* CastleBuilder::castle_tower(Level& level, int team, Vec3 position) {
    const bool red = team == int(Defs::Team::EMBER);
    std::unique_ptr<plat::Node3D> model = plat::GltfImport::instantiate(ModelPack::tower(red));
    if (!model) model = tower_stand_in(red);
    plat::AABB bounds;
    bool any = false;
    model_bounds(model.get(), bounds, any);
    const float extent = any ? std::max(bounds.size.x, bounds.size.z) : 0.0f;
    // The floor of 0.1 avoids dividing by zero for a model without meshes.
    const float k = Level::TOWER_WIDTH / std::max(extent, 0.1f);
    const float lowest = any ? bounds.position.y : 0.0f;
    model->set_scale(Vec3(k));
    // Brings the lowest point to the ground: bounds starting at -0.5 with a scale of 2 raise the
    // model by 1. The height in position is ignored.
    model->set_position(Vec3(position.x, -lowest * k, position.z));
    if (team == int(Defs::Team::VERDANT)) tint_green(model.get());
    model->set_name(plat::format("Tower%d", team));
    return level.add_child(std::move(model));
}

// One gate, forge, stockpile, nest and altar are appended per call, so indexing those lists by
// team works only if teams are built in order from 0.
void CastleBuilder::build_structures(Level& level, int team) {
    if (!level.map || team < 0 || team >= Defs::MAX_TEAMS) return;
    const MapData& map = *level.map;
    const size_t t = size_t(team);

    auto gate = std::make_unique<Gate>();
    gate->arena = level.arena;
    gate->setup(team, map.gate_cells[t], &map);
    level.gates.push_back(level.add_child(std::move(gate)));

    const CellRect& r = map.castle_rect[t];
    // Racks south of this row are turned half round. Rows 4 to 12 (position 4, size 9) give row 8,
    // which itself stays unturned.
    const int centre_row = r.position.y + r.size.y / 2;
    for (const MapData::Rack& entry : map.racks[t]) {
        auto rack = std::make_unique<WeaponRack>();
        rack->arena = level.arena;
        rack->setup(team, entry.cls, map.to_world(entry.cell));
        if (entry.cell.y > centre_row) rack->set_rotation(Vec3(0.0f, PI, 0.0f));
        level.racks[t].emplace_back(entry.cls, level.add_child(std::move(rack)));
    }

    auto forge = std::make_unique<RuneForge>();
    forge->setup(team, map.to_world(map.forge[t]));
    level.forges.push_back(level.add_child(std::move(forge)));
    auto stockpile = std::make_unique<Stockpile>();
    stockpile->setup(team, map.to_world(map.stockpile[t]));
    level.stockpiles.push_back(level.add_child(std::move(stockpile)));
    auto nest = std::make_unique<Nest>();
    nest->setup(team, map.to_world(map.nest[t]));
    level.nests.push_back(level.add_child(std::move(nest)));
    auto altar = std::make_unique<Altar>();
    altar->setup(team, map.to_world(map.altar[t]));
    level.altars.push_back(level.add_child(std::move(altar)));
}
