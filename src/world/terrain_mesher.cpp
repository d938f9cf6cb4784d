/*
 * Turns the tile map into meshes, one set of nodes per chunk. build walks the chunks, _build_chunk
 * gathers the geometry of its cells into separate surfaces for ground, props, small decorations
 * and water, and _build_cell picks the drawing methods by tile. Variation comes from two sources:
 * the cell hash, which depends only on its arguments, and _rng, which is shared by the whole pass
 * and handed on to the resource field. The order of cells and of draws is therefore part of the
 * result. Colours and heights are taken at cell corners, so neighbouring ground cells join.
 */
#include "world/terrain_mesher.h"

#include "platform/core/string_hash.h"
#include "world/level.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/shader_material.h"
#include "world/castle_props.h"
#include "world/resource_field.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

using plat::Color;
using plat::SurfaceBuilder;
using plat::Transform3D;
using plat::Vec2i;
using plat::Vec3;
using Tile = Defs::Tile;

namespace {

const Vec3 UP(0.0f, 1.0f, 0.0f);

Color hex(const char* text) {
    return Color::hex(text);
}

// Mixes all four channels of p toward q by t.
Color mix(Color p, Color q, float t) {
    return p.lerp(q, t);
}

// A flat square from (x0, z0) of the given sides at height y, facing up.
void flat_square(SurfaceBuilder& s, float x0, float z0, float sx, float sz, float y, Color c) {
    // The corners run from north-west to north-east, south-east and south-west, with the normal
    // given outright.
    Meshes::add_quad(s, Vec3(x0, y, z0), Vec3(x0 + sx, y, z0), Vec3(x0 + sx, y, z0 + sz),
                     Vec3(x0, y, z0 + sz), UP, c);
}

// A unit primitive stretched to `scale`, then turned by `yaw` about the vertical, centred at p.
void piece(SurfaceBuilder& s, const Meshes::MeshPtr& mesh, Vec3 p, Vec3 scale, Color c, float yaw = 0.0f) {
    Transform3D t;
    // Scaling acts on the primitive's own axes and the yaw comes after, so a long box stays a box
    // and points along the yaw.
    t.basis = plat::Basis::from_euler(Vec3(0.0f, yaw, 0.0f)).scaled(scale);
    t.origin = p;
    Meshes::append(s, *mesh, t, c);
}

// A unit primitive stretched to `scale` and turned by the Euler angles (Z, then X, then Y), centred at p.
void tilted_piece(SurfaceBuilder& s, const Meshes::MeshPtr& mesh, Vec3 p, Vec3 scale, Vec3 euler, Color c) {
    Transform3D t;
    t.basis = plat::Basis::from_euler(euler).scaled(scale);
    t.origin = p;
    Meshes::append(s, *mesh, t, c);
}

// The water surface colours its vertices by two factors: red, nearness to the shore, and green, a ford's
// shallow water; the surface runs from the deep to the shallow colour by them.
const char* WATER_SHADER = R"(
uniform vec4 deep;
uniform vec4 shallow;
void fragment() {
    float t = clamp(max(COLOR.r, COLOR.g * 0.7), 0.0, 1.0);
    ALBEDO = mix(deep.rgb, shallow.rgb, t);
    ALPHA = 1.0;
}
)";

std::shared_ptr<const plat::Material> water_material(Color water) {
    // One shader serves every water material; each call makes a new material that holds its own
    // two colours.
    static auto shader = std::make_shared<const plat::Shader>(WATER_SHADER);
    auto material = std::make_shared<plat::ShaderMaterial>(shader);
    material->uniforms.set("deep", water.darkened(0.25f));
    material->uniforms.set("shallow", water.lightened(0.25f));
    return material;
}

struct Side {
    Vec2i step; // toward the neighbour across the side
    Vec2i a, b; // the side's two corners, relative to the cell's north-west corner
};
// North, south, west, east.
const Side SIDES[4] = {
    {Vec2i(0, -1), Vec2i(0, 0), Vec2i(1, 0)},
    {Vec2i(0, 1), Vec2i(0, 1), Vec2i(1, 1)},
    {Vec2i(-1, 0), Vec2i(0, 0), Vec2i(0, 1)},
    {Vec2i(1, 0), Vec2i(1, 0), Vec2i(1, 1)},
};

// The per-cell hash every dresser of the level shares.
float cell_hash(int x, int y) {
    // Has no state: the same arguments give the same value. Callers swap, offset or multiply x and
    // y to get further values for one cell, so changing such an argument changes the look of the
    // whole map.
    return Level::_h(x, y);
}

} // namespace

// Keeps pointers to the map and the resource field, so both must outlive the mesher.
TerrainMesher::TerrainMesher(const MapData& map, ResourceField& resources)
    : _map(&map), _resources(&resources) {
    // Everything random here is seeded from the map's id, so the same map gets the same ground
    // each time.
    const uint32_t seed = plat::string_hash(map.id);
    _rng.set_seed(seed);
    _noise = plat::GradientNoise(seed, 0.06f);
    // Another seed keeps the biomes from following the grass pattern, and the lower frequency
    // makes their patches larger. The seed is widened before 77 is added, so the sum cannot wrap
    // at 32 bits.
    _biome_noise = plat::GradientNoise(uint64_t(seed) + 77, 0.035f);
    // Reads a theme colour and falls back to the default both when the key is missing and when its
    // text does not parse.
    auto color = [&](const char* key, const char* def) {
        const plat::Value* v = map.theme.find(key);
        std::optional<plat::Color> c = v ? plat::Color::parse_hex(v->as_string()) : std::nullopt;
        return c ? *c : plat::Color::hex(def);
    };
    _grass_a = color("grass", "72bf4e");
    _grass_b = color("grass2", "62b043");
    _dirt = color("dirt", "caa36c");
    _floor = color("floor", "9a949b");
    _water = color("water", "3d8fd1");
}

// Adds the finished nodes to the parent. The generator is not seeded again here, so a second call
// on the same object would go on with later draws and place the rocks differently.
void TerrainMesher::build(plat::Node3D& parent) {
    const int chunk = Level::CHUNK;
    for (int cy = 0; cy < (_map->height + chunk - 1) / chunk; ++cy)
        for (int cx = 0; cx < (_map->width + chunk - 1) / chunk; ++cx) _build_chunk(parent, cx, cy);
}

void TerrainMesher::_tri(SurfaceBuilder& s, Vec3 a, Vec3 b, Vec3 c, Color ca, Color cb, Color cc) {
    // One normal for all three vertices gives a flat facet. The order of the factors makes the
    // normal point up for a, b, c running north-west, north-east, south-east: with a at the
    // origin, b (1, 0, 0) and c (1, 0, 1) the product is (0, 1, 0).
    s.set_normal(plat::safe_normalized(glm::cross(c - a, b - a)));
    s.set_color(ca);
    s.add_vertex(a);
    s.set_color(cb);
    s.add_vertex(b);
    s.set_color(cc);
    s.add_vertex(c);
}

// Corner (i, j) is the north-west corner of cell (i, j), so a cell's other corners are at i + 1
// and j + 1, and the last ones lie at i = width and j = height.
Vec3 TerrainMesher::_corner_point(int i, int j) const {
    return Vec3(float(i) * Defs::TILE, _map->corner(i, j), float(j) * Defs::TILE);
}

float TerrainMesher::biome(Vec2i cell) const {
    // Mirrors the biome about the map's vertical middle line, so the left and right halves get the
    // same land: on a map 50 cells wide, columns 3 and 46 both read column 3.
    int x = std::min(cell.x, _map->width - 1 - cell.x);
    return _biome_noise.get(float(x), float(cell.y)) * 1.6f;
}

// ---------------------------------------------------------------------------------------------------------
// Ground colour

bool TerrainMesher::_blendable(Tile tile) {
    // Tiles listed here share averaged corner colours and fade into each other; the others keep
    // their own colour up to the edge.
    switch (tile) {
    case Tile::GRASS:
    case Tile::DIRT:
    case Tile::TREE:
    case Tile::ROCK:
    case Tile::CLIFF:
    case Tile::RAMP:
        return true;
    default:
        return false;
    }
}

Color TerrainMesher::_base_color(Tile tile, Vec2i cell) const {
    const int x = cell.x, y = cell.y;
    switch (tile) {
    case Tile::DIRT:
        return _dirt.darkened(0.06f * cell_hash(x, y));
    case Tile::FLOOR:
    case Tile::GATE:
    case Tile::MACHINE:
    case Tile::WALL:
        // A checkerboard with noise on top: cells with an even x + y get 0.05 to 0.10, odd ones
        // -0.02 to 0.03.
        return _floor.lightened(((x + y) % 2 == 0 ? 0.05f : -0.02f) + 0.05f * cell_hash(x, y));
    case Tile::CLIFF:
        return _grass_b.darkened(0.15f);
    case Tile::LEDGE:
        return mix(hex("8f8273"), hex("a3927c"), 0.6f * cell_hash(x, y));
    case Tile::RAMP:
        return _dirt.darkened(0.08f + 0.05f * cell_hash(x, y));
    case Tile::FORD:
        return hex("cdb57c").darkened(0.1f * cell_hash(x, y));
    default:
        break;
    }
    // Moves the noise from around 0 to around 0.5, so that the smoothstep centred on 0.5 uses both
    // grass colours.
    float n = 0.5f * _noise.get(float(x), float(y)) + 0.5f;
    Color c = mix(_grass_a, _grass_b, plat::smoothstep(0.25f, 0.75f, n));
    float b = biome(cell);
    if (b > 0.18f) {
        // The tint starts at 0 on the threshold, so no hard edge appears, and is capped at 0.7. A
        // biome value of 0.38 gives 0.32; the cap is reached at about 0.62.
        c = mix(c, hex("c2b35e"), std::min(std::max((b - 0.18f) * 1.6f, 0.0f), 0.7f));
    } else if (b < -0.2f) {
        Color lush = mix(_grass_b.darkened(0.2f), hex("2f7a5a"), 0.35f);
        // The same ramp on the negative side, where -0.4 gives 0.32.
        c = mix(c, lush, std::min(std::max((-b - 0.2f) * 1.6f, 0.0f), 0.7f));
    }
    c = c.lightened((cell_hash(x, y) - 0.5f) * 0.08f);
    // Offset arguments make this draw separate from the brightness above; only cells with a hash
    // over 0.93 get the yellowish tint.
    if (cell_hash(x + 13, y + 29) > 0.93f) c = mix(c, hex("c9c06a"), 0.25f);
    return c;
}

// Darkens a corner by how many of the four cells round it are raised. Each further one adds less:
// one gives 0.2, two 0.3, four 0.4. The count runs from 0 to 4, which is why the table has five
// entries.
float TerrainMesher::_ao(int i, int j) const {
    static constexpr float DARKENING[5] = {0.0f, 0.2f, 0.3f, 0.36f, 0.4f};
    int count = 0;
    for (Vec2i c : {Vec2i(i - 1, j - 1), Vec2i(i, j - 1), Vec2i(i - 1, j), Vec2i(i, j)}) {
        Tile t = _map->get_tile(c);
        count += t == Tile::WALL || t == Tile::CLIFF || t == Tile::LEDGE;
    }
    return DARKENING[count];
}

Color TerrainMesher::_corner_base(Vec2i corner, Tile tile, Vec2i cell) const {
    // Without blending, all four corners of the cell get one colour.
    if (!_blendable(tile)) return _base_color(tile, cell);
    Color sum{0.0f, 0.0f, 0.0f, 0.0f};
    int n = 0;
    // Averages the blendable cells that meet at this corner. Each of those cells gets the same
    // average for it, so the colour runs on across their common edge without a seam. Cells outside
    // the map are left out, so they do not tint the border.
    for (Vec2i c : {corner + Vec2i(-1, -1), corner + Vec2i(0, -1), corner + Vec2i(-1, 0), corner}) {
        if (!_map->in_bounds(c) || !_blendable(_map->get_tile(c))) continue;
        Color b = _base_color(_map->get_tile(c), c);
        sum = Color{sum.r + b.r, sum.g + b.g, sum.b + b.b, 0.0f};
        ++n;
    }
    // Guards the division below when no cell contributed.
    if (n == 0) return _base_color(tile, cell);
    // Alpha was not summed, so it is set to 1 here.
    return Color{sum.r / float(n), sum.g / float(n), sum.b / float(n), 1.0f};
}

Color TerrainMesher::_corner_color(Vec2i corner, Tile tile, Vec2i cell) const {
    Color c = _corner_base(corner, tile, cell).darkened(_ao(corner.x, corner.y));
    // Height shades the ground: a corner at 2 is lightened by 0.07, with the gain ending at 0.14
    // from height 4 on; a corner at -0.5 is darkened by 0.06, at most 0.12.
    float hc = _map->corner(corner.x, corner.y);
    if (hc > 0.0f) return c.lightened(0.035f * std::min(hc, 4.0f));
    return c.darkened(0.12f * std::min(-hc, 1.0f));
}

// A ford is wet but still needs a bank in _bank_needed: it has a water surface, while its ground
// is an ordinary ground cell at corner height and not a bed at BED_Y, so open water beside it
// needs a wall up to it.
bool TerrainMesher::_is_wet(Vec2i cell) const {
    Tile t = _map->get_tile(cell);
    return t == Tile::WATER || t == Tile::BRIDGE || t == Tile::FORD;
}

bool TerrainMesher::_bank_needed(Vec2i cell) const {
    Tile t = _map->get_tile(cell);
    return t != Tile::WATER && t != Tile::BRIDGE;
}

// ---------------------------------------------------------------------------------------------------------
// Chunks and cells

void TerrainMesher::_build_chunk(plat::Node3D& parent, int cx, int cy) {
    Chunk chunk;
    bool wet = false;
    for (int y = cy * Level::CHUNK; y < std::min((cy + 1) * Level::CHUNK, _map->height); ++y) {
        for (int x = cx * Level::CHUNK; x < std::min((cx + 1) * Level::CHUNK, _map->width); ++x) {
            _build_cell(chunk, Vec2i(x, y));
            // Becomes true for exactly the tiles that _build_cell gives a water surface, so the
            // water node below is never made from an empty surface.
            wet = wet || _is_wet(Vec2i(x, y));
        }
    }
    // Chunk coordinates make the node names distinct, such as "Ground2_0".
    const std::string suffix = std::to_string(cx) + "_" + std::to_string(cy);
    auto add = [&](const SurfaceBuilder& s, const std::string& name, std::shared_ptr<const plat::Material> m,
                   bool shadow) {
        auto node = std::make_unique<plat::MeshInstance3D>(name + suffix);
        node->set_mesh(s.commit());
        node->set_material_override(std::move(m));
        node->set_cast_shadow(shadow);
        node->set_fixed(true);
        parent.add_child(std::move(node));
    };
    add(chunk.ground, "Ground", Mats::vertex(false), false);
    if (!chunk.props.empty() || !chunk.small_decorations.empty()) {
        // One mesh with the small decorations baked in; its shadow is the props' alone.
        plat::MeshSurface surface = chunk.props.surface();
        const plat::MeshSurface& small = chunk.small_decorations.surface();
        // Positions, normals and colours must be appended in the same order and stay equally long,
        // or vertices would take the normal or colour of others.
        surface.positions.insert(surface.positions.end(), small.positions.begin(), small.positions.end());
        surface.normals.insert(surface.normals.end(), small.normals.begin(), small.normals.end());
        surface.colors.insert(surface.colors.end(), small.colors.begin(), small.colors.end());
        auto node = std::make_unique<plat::MeshInstance3D>("Props" + suffix);
        auto mesh = std::make_shared<plat::Mesh>();
        mesh->add_surface(surface);
        node->set_mesh(std::move(mesh));
        // There are three cases: only small decorations cast no shadow; both kinds together cast
        // the shadow of a separate mesh of the props; props alone need no extra mesh, as the drawn
        // one casts the same shadow.
        if (chunk.props.empty())
            node->set_cast_shadow(false);
        else if (!chunk.small_decorations.empty())
            node->set_shadow_mesh(chunk.props.commit());
        node->set_material_override(Mats::vertex(false));
        node->set_fixed(true);
        parent.add_child(std::move(node));
    }
    if (wet) add(chunk.water, "Water", water_material(_water), false);
}

// Water, floors and ledges draw their whole cell and return early. All other tiles get the common
// ground cell first and then their own additions.
void TerrainMesher::_build_cell(Chunk& chunk, Vec2i cell) {
    const Tile t = _map->get_tile(cell);
    // A MACHINE cell that is an outpost stands on open ground, so it is kept out of the castle
    // floor branch below.
    bool outpost = std::find(_map->outposts.begin(), _map->outposts.end(), cell) != _map->outposts.end();
    if (t == Tile::WATER || t == Tile::BRIDGE) {
        // A bridge keeps the bed, banks and water beneath it, and its deck comes on top.
        _water_tile(chunk, cell);
        if (t == Tile::BRIDGE) _bridge_tile(chunk, cell);
        return;
    }
    if (t == Tile::FLOOR || t == Tile::GATE || (t == Tile::MACHINE && !outpost)) {
        _floor_tile(chunk, cell);
        if (t == Tile::FLOOR) CastleProps::castle_prop(chunk.props, *_map, cell);
        return;
    }
    if (t == Tile::LEDGE) {
        _ledge_tile(chunk, cell);
        return;
    }
    _ground_cell(chunk, cell);
    switch (t) {
    case Tile::FORD:
        _water_surface(chunk, cell);
        _ford_stones(chunk, cell);
        // Fords and ramps return here, so they get no decoration from the end of the method.
        return;
    case Tile::RAMP:
        _ramp_tile(chunk, cell);
        return;
    case Tile::CLIFF:
        if (!_map->arena)
            _cliff_tile(chunk, cell);
        else if (_map->arena_sdf(plat::Vec2(float(cell.x) + 0.5f, float(cell.y) + 0.5f)) > 0.0f)
            _arena_tile(chunk, cell);
        else
            _pillar_tile(chunk, cell);
        break;
    case Tile::TREE:
        // The resource field may draw from the same generator, so adding or removing a tree or ore
        // cell can shift the random values of the cells after it.
        _resources->add_tree(*_map, cell, _rng);
        break;
    case Tile::ROCK:
        _resources->add_ore(*_map, cell, _rng);
        break;
    default:
        break;
    }
    // An arena map gets neither decorations nor outdoor props.
    if (_map->arena) return;
    if (_map->get_deco(cell) != 0) _deco_tile(chunk, cell);
    if (t == Tile::GRASS) CastleProps::outdoor_prop(chunk.props, *_map, cell);
}

void TerrainMesher::_ground_cell(Chunk& chunk, Vec2i cell) {
    const Tile t = _map->get_tile(cell);
    const int x = cell.x, y = cell.y;
    Vec2i c00(x, y), c10(x + 1, y), c11(x + 1, y + 1), c01(x, y + 1);
    Color k00 = _corner_color(c00, t, cell), k10 = _corner_color(c10, t, cell);
    Color k11 = _corner_color(c11, t, cell), k01 = _corner_color(c01, t, cell);
    Vec3 p00 = _corner_point(x, y), p10 = _corner_point(x + 1, y);
    Vec3 p11 = _corner_point(x + 1, y + 1), p01 = _corner_point(x, y + 1);
    // Both triangles share the diagonal from north-west to south-east and are listed so that their
    // normals face up. The corner points come from the map's shared heights, so adjoining ground
    // cells meet without gaps.
    _tri(chunk.ground, p00, p10, p11, k00, k10, k11);
    _tri(chunk.ground, p00, p11, p01, k00, k11, k01);
}

void TerrainMesher::_floor_tile(Chunk& chunk, Vec2i cell) {
    const int x = cell.x, y = cell.y;
    const float x0 = float(x) * Defs::TILE, z0 = float(y) * Defs::TILE;
    // The dark base lies at 0.02 and the slabs at 0.05, so it shows through as joints between them
    // without the two surfaces flickering.
    flat_square(chunk.ground, x0, z0, Defs::TILE, Defs::TILE, 0.02f,
                _floor.darkened(0.4f).darkened(_ao(x, y)));
    for (int i = 0; i < 4; ++i) {
        int a = i % 2, b = i / 2;
        // Doubling the cell and adding a and b numbers the slabs across the whole map, so each one
        // hashes on its own. The shade varies by up to 0.08 either way, and each slab takes the
        // corner darkening of its own side of the cell.
        Color c =
            _floor.lightened((cell_hash(2 * x + a, 2 * y + b) - 0.5f) * 0.16f).darkened(0.8f * _ao(x + a, y + b));
        // Each slab is 0.88 wide with a margin of 0.06, which leaves joints of 0.12. The offsets
        // count on a tile side of 2 units.
        flat_square(chunk.ground, x0 + float(a) + 0.06f, z0 + float(b) + 0.06f, 0.88f, 0.88f, 0.05f, c);
    }
}

void TerrainMesher::_ledge_tile(Chunk& chunk, Vec2i cell) {
    const int x = cell.x, y = cell.y;
    const float x0 = float(x) * Defs::TILE, z0 = float(y) * Defs::TILE;
    const int elev = _map->get_elev(cell);
    const float top = float(elev) * MapData::LEVEL_H;
    Color top_color =
        mix(mix(_grass_b, _grass_a, 0.3f).darkened(0.06f), hex("8f8273"), 0.08f + 0.1f * cell_hash(x, y));
    flat_square(chunk.ground, x0, z0, Defs::TILE, Defs::TILE, top, top_color);
    const Color rock = mix(hex("9a8e7e"), hex("7f7366"), cell_hash(y, x));
    const auto sphere7 = Meshes::sphere(7, 4);

    for (const Side& side : SIDES) {
        Vec2i across = cell + side.step;
        // A neighbouring ledge at the same elevation continues the top, so no wall stands between
        // them.
        if (_map->get_tile(across) == Tile::LEDGE && _map->get_elev(across) == elev) continue;
        Vec2i ca = cell + side.a, cb = cell + side.b;
        // Limited to the top, so a side with higher ground beyond it never gives a face turned
        // upside down.
        float ha = std::min(_map->corner(ca.x, ca.y), top), hb = std::min(_map->corner(cb.x, cb.y), top);
        // Where the ground already comes within 0.05 of the top at both ends, there is nothing to
        // wall off.
        if (ha >= top - 0.05f && hb >= top - 0.05f) continue;
        Vec3 out(float(side.step.x), 0.0f, float(side.step.y));
        Vec3 A(float(ca.x) * Defs::TILE, 0.0f, float(ca.y) * Defs::TILE);
        Vec3 B(float(cb.x) * Defs::TILE, 0.0f, float(cb.y) * Defs::TILE);
        auto at = [](Vec3 p, float h) { return Vec3(p.x, h, p.z); };

        // The face goes 0.1 below the ground line to close the seam along its foot.
        Meshes::add_quad(chunk.props, at(A, top), at(B, top), at(B, hb - 0.1f), at(A, ha - 0.1f), out,
                         rock.darkened(0.08f));
        float yb = top - 0.55f - 0.3f * cell_hash(x + side.step.x, y + side.step.y);
        // The darker band is drawn only if it starts more than 0.2 above the higher end of the
        // ground. With top 2, ground 0 and a hash of 0.5, it runs from 1.3 down to 1.08. The
        // offset below lifts it 0.05 off the face, so the two do not overlap in one plane.
        if (yb > std::max(ha, hb) + 0.2f) {
            Vec3 o = out * 0.05f;
            Meshes::add_quad(chunk.props, at(A, yb) + o, at(B, yb) + o, at(B, yb - 0.22f) + o,
                             at(A, yb - 0.22f) + o, out, rock.darkened(0.28f));
        }
        // The grass edge hangs 0.09 out from the wall, further than the band, and reaches from
        // 0.04 above the top to 0.28 below it. The second quad closes the gap between it and the
        // top.
        Vec3 lip = out * 0.09f;
        Meshes::add_quad(chunk.props, at(A, top + 0.04f) + lip, at(B, top + 0.04f) + lip,
                         at(B, top - 0.28f) + lip, at(A, top - 0.28f) + lip, out, _grass_b.darkened(0.08f));
        Meshes::add_quad(chunk.props, at(A, top + 0.04f), at(B, top + 0.04f), at(B, top + 0.04f) + lip,
                         at(A, top + 0.04f) + lip, UP, _grass_b);
        if (cell_hash(3 * x + side.step.x, 5 * y + side.step.y) < 0.45f) {
            // Starts at the middle of the side, steps 0.45 outward and slides along the side by up
            // to 0.3 of its length either way.
            Vec3 c = (A + B) * 0.5f + out * 0.45f + (B - A) * (0.6f * (cell_hash(y, 7 * x) - 0.5f));
            c.y = (ha + hb) * 0.5f;
            // The draws go into named variables because C++ leaves the order of evaluating
            // function arguments open. Written inside the call, they could come out in another
            // order with another compiler and change the rocks.
            float ex = _rng.randf_range(0.7f, 1.1f);
            float ey = _rng.randf_range(0.5f, 0.9f);
            float ez = _rng.randf_range(0.7f, 1.1f);
            float turn = _rng.randf() * plat::TAU;
            float dark = _rng.randf() * 0.15f;
            piece(chunk.props, sphere7, c + Vec3(0.0f, 0.2f * ey, 0.0f), Vec3(ex, ey, ez),
                  rock.darkened(dark), turn);
        }
    }
    if (cell_hash(x + 5, y + 9) < 0.55f) {
        Vec3 p = _map->to_world(cell);
        p.x += _rng.randf_range(-0.4f, 0.4f);
        p.z += _rng.randf_range(-0.4f, 0.4f);
        // The height is set to the ledge's own top after the shift.
        p.y = top;
        if (cell_hash(x, y + 3) < 0.5f) {
            float ex = _rng.randf_range(0.8f, 1.3f);
            float ey = _rng.randf_range(0.5f, 0.9f);
            float ez = _rng.randf_range(0.8f, 1.3f);
            float turn = _rng.randf() * plat::TAU;
            piece(chunk.props, sphere7, p + Vec3(0.0f, 0.25f * ey, 0.0f), Vec3(ex, ey, ez),
                  rock.lightened(0.05f), turn);
        } else {
            piece(chunk.props, Meshes::sphere(6, 4), p + Vec3(0.0f, 0.3f, 0.0f), Vec3(0.9f, 0.65f, 0.9f),
                  _grass_b.darkened(0.2f));
        }
    }
}

void TerrainMesher::_ramp_tile(Chunk& chunk, Vec2i cell) {
    const int x = cell.x, y = cell.y;
    // East corners minus west corners, which is twice the average rise along x; hz does the same
    // from north to south. West corners at 0 and east corners at 1 give hx 2 and hz 0, so the ramp
    // climbs along x.
    float hx =
        (_map->corner(x + 1, y) + _map->corner(x + 1, y + 1)) - (_map->corner(x, y) + _map->corner(x, y + 1));
    float hz =
        (_map->corner(x, y + 1) + _map->corner(x + 1, y + 1)) - (_map->corner(x, y) + _map->corner(x + 1, y));
    // Too flat to tell a direction, so no planks are laid.
    if (std::abs(hx) + std::abs(hz) < 0.5f) return;
    bool along_x = std::abs(hx) > std::abs(hz);
    Vec3 along = along_x ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    // The long side of 1.5 lies across the climb, like a rung.
    Vec3 size = along_x ? Vec3(0.14f, 0.12f, 1.5f) : Vec3(1.5f, 0.12f, 0.14f);
    Vec3 centre = _map->to_world(cell);
    const auto cube = Meshes::box();
    for (int k = -1; k <= 1; ++k) {
        Vec3 p = centre + along * (0.8f * float(k));
        // Each plank takes the ground height at its own place, so the three climb with the ramp,
        // raised by 0.05 to stay visible.
        p.y = _map->ground_y(p) + 0.05f;
        piece(chunk.props, cube, p, size, hex("8a5f38").darkened(0.2f * cell_hash(x + 2 * k, y)));
    }
}

void TerrainMesher::_water_tile(Chunk& chunk, Vec2i cell) {
    const int x = cell.x, y = cell.y;
    const float x0 = float(x) * Defs::TILE, z0 = float(y) * Defs::TILE;
    flat_square(chunk.ground, x0, z0, Defs::TILE, Defs::TILE, Level::BED_Y, hex("6b5a3e"));
    const Color bank = hex("8a6d45");
    // Indexed together with SIDES, so the order is north, south, west, east.
    const Color colors[4] = {bank, bank.darkened(0.15f), bank.darkened(0.08f), bank.darkened(0.08f)};
    for (int s = 0; s < 4; ++s) {
        const Side& side = SIDES[s];
        if (!_bank_needed(cell + side.step)) continue;
        // The upper edge uses the ground's corner heights, so the bank meets the neighbouring cell
        // and drops from there to the bed.
        Vec3 A = _corner_point(x + side.a.x, y + side.a.y), B = _corner_point(x + side.b.x, y + side.b.y);
        // The bank is seen from the water, so its normal points back into this cell.
        Vec3 into(-float(side.step.x), 0.0f, -float(side.step.y));
        Meshes::add_quad(chunk.ground, A, B, Vec3(B.x, Level::BED_Y, B.z), Vec3(A.x, Level::BED_Y, A.z), into, colors[s]);
    }
    _water_surface(chunk, cell);
}

void TerrainMesher::_water_surface(Chunk& chunk, Vec2i cell) {
    const int x = cell.x, y = cell.y;
    const bool ford = _map->get_tile(cell) == Tile::FORD;
    auto factor = [&](int i, int j) {
        int dry = 0;
        for (Vec2i c : {Vec2i(i - 1, j - 1), Vec2i(i, j - 1), Vec2i(i - 1, j), Vec2i(i, j)})
            dry += !_is_wet(c);
        // One dry cell at a corner gives 0.5, and two or more give 1. In the shader, open water
        // without a dry cell keeps the deep colour, while a ford's green of 1 brings it to 0.7
        // toward the shallow one.
        float shore = std::min(0.5f * float(dry), 1.0f) * (ford ? 0.55f : 1.0f);
        return Color{shore, ford ? 1.0f : 0.0f, 0.0f, 1.0f};
    };
    // The surface is level at WATER_Y whatever the ground does, so neighbouring water cells line
    // up.
    auto p = [&](int i, int j) { return Vec3(float(i) * Defs::TILE, Level::WATER_Y, float(j) * Defs::TILE); };
    Color f00 = factor(x, y), f10 = factor(x + 1, y), f11 = factor(x + 1, y + 1), f01 = factor(x, y + 1);
    _tri(chunk.water, p(x, y), p(x + 1, y), p(x + 1, y + 1), f00, f10, f11);
    _tri(chunk.water, p(x, y), p(x + 1, y + 1), p(x, y + 1), f00, f11, f01);
}

void TerrainMesher::_ford_stones(Chunk& chunk, Vec2i cell) {
    const int x = cell.x, y = cell.y;
    Vec3 rim(0.0f);
    for (const Side& side : SIDES) {
        Tile t = _map->get_tile(cell + side.step);
        // Adds up the directions of the sides that lead out of the water. Banks on opposite sides
        // cancel out.
        if (t != Tile::FORD && t != Tile::WATER) rim += Vec3(float(side.step.x), 0.0f, float(side.step.y));
    }
    const int count = cell_hash(5 * x, y + 3) < 0.45f ? 1 : 2;
    const auto disc = Meshes::cylinder(9);
    const Vec3 centre = _map->to_world(cell);
    for (int i = 0; i < count; ++i) {
        Vec3 j(cell_hash(x + i, y) - 0.5f, 0.0f, cell_hash(y, x + i) - 0.5f);
        // Without a bank, or with opposite ones, rim is exactly zero, as it sums whole steps; the
        // random offset then gives the direction.
        Vec3 dir = rim == Vec3(0.0f) ? j : rim;
        // Pushes the stones toward the bank, the first by 0.55 and the second by 0.75, then adds
        // up to 0.25 of scatter on each axis.
        Vec3 p = centre + plat::safe_normalized(dir) * (0.55f + 0.2f * float(i)) + j * 0.5f;
        float r = 0.62f + 0.3f * cell_hash(x + 3 * i, y);
        float turn = plat::TAU * cell_hash(x, y + i);
        Color c = hex("b4ab9a").darkened(0.18f * cell_hash(3 * x, y + i));
        piece(chunk.props, disc, Vec3(p.x, Level::WATER_Y + 0.02f, p.z), Vec3(2.0f * r, 0.34f, 1.7f * r), c, turn);
        // A smaller, lighter disc forms the stone's top; it starts slightly inside the lower one,
        // so no gap shows.
        piece(chunk.props, disc, Vec3(p.x, Level::WATER_Y + 0.2f, p.z), Vec3(1.5f * r, 0.06f, 1.25f * r),
              c.lightened(0.12f), turn);
    }
}

void TerrainMesher::_bridge_tile(Chunk& chunk, Vec2i cell) {
    const int x = cell.x, y = cell.y;
    const Vec3 o(float(x) * Defs::TILE, 0.0f, float(y) * Defs::TILE);
    const Color wood = hex("9b6b3f"), rail = wood.darkened(0.25f);
    auto water = [&](Vec2i step) { return _map->get_tile(cell + step) == Tile::WATER; };
    // Open water to the north or south means the bridge is crossed along x. Fords do not count as
    // water here.
    const bool along_x = water(Vec2i(0, -1)) || water(Vec2i(0, 1));
    for (int i = 0; i < 4; ++i) {
        // Four planks at a spacing of 0.5, each 0.44 wide with 0.03 free on both sides, laid
        // across the walking direction. The factor 4 gives each plank its own hash.
        Color c = wood.lightened((cell_hash(4 * x + i, y) - 0.5f) * 0.15f);
        if (along_x)
            Meshes::add_box(chunk.props, o + Vec3(0.5f * float(i) + 0.03f, -0.12f, 0.0f),
                            Vec3(0.44f, 0.14f, 2.0f), c);
        else
            Meshes::add_box(chunk.props, o + Vec3(0.0f, -0.12f, 0.5f * float(i) + 0.03f),
                            Vec3(2.0f, 0.14f, 0.44f), c);
    }
    auto block = [&](Vec3 min, Vec3 size, Color c) { Meshes::add_box(chunk.props, o + min, size, c); };
    // Railings stand only on sides that face open water, so cells of one bridge join without a
    // barrier between them.
    if (water(Vec2i(0, -1))) {
        block(Vec3(0, 0, 0.05f), Vec3(2, 0.12f, 0.12f), rail);
        block(Vec3(0.1f, -0.1f, 0.03f), Vec3(0.16f, 0.7f, 0.16f), rail);
        block(Vec3(0, 0.55f, 0.05f), Vec3(2, 0.1f, 0.1f), wood);
    }
    if (water(Vec2i(0, 1))) {
        block(Vec3(0.1f, -0.1f, 1.81f), Vec3(0.16f, 0.7f, 0.16f), rail);
        block(Vec3(0, 0.55f, 1.85f), Vec3(2, 0.1f, 0.1f), wood);
    }
    if (water(Vec2i(-1, 0))) {
        block(Vec3(0.03f, -0.1f, 0.1f), Vec3(0.16f, 0.7f, 0.16f), rail);
        block(Vec3(0.05f, 0.55f, 0), Vec3(0.1f, 0.1f, 2), wood);
    }
    if (water(Vec2i(1, 0))) {
        block(Vec3(1.81f, -0.1f, 0.1f), Vec3(0.16f, 0.7f, 0.16f), rail);
        block(Vec3(1.85f, 0.55f, 0), Vec3(0.1f, 0.1f, 2), wood);
    }
}

void TerrainMesher::_cliff_tile(Chunk& chunk, Vec2i cell) {
    const int x = cell.x, y = cell.y;
    const Color base = mix(hex("8d8478"), hex("a39a8a"), cell_hash(x, y));
    // Two or three rocks: a hash of 0.3 gives 2, one of 0.7 gives 3.
    const int rocks = 2 + int(std::floor(2.0f * cell_hash(y, x)));
    const Vec3 centre = _map->to_world(cell);
    const auto sphere7 = Meshes::sphere(7, 4);
    for (int i = 0; i < rocks; ++i) {
        // Seven draws per rock in a fixed order; adding or moving one would change every later
        // random rock.
        float ox = _rng.randf_range(-0.5f, 0.5f);
        float oz = _rng.randf_range(-0.5f, 0.5f);
        float ex = _rng.randf_range(1.3f, 1.9f);
        float ey = _rng.randf_range(1.2f, 2.6f);
        float ez = _rng.randf_range(1.3f, 1.9f);
        float turn = _rng.randf() * plat::TAU;
        float dark = _rng.randf() * 0.15f;
        // Turned first, then stretched along the world axes.
        Transform3D t;
        // The reverse of the order in piece(): the stretch stays on the world axes, and the turn
        // only changes which facets of the rough sphere face where.
        t.basis = plat::Basis::from_scale(Vec3(ex, ey, ez)) * plat::Basis::from_euler(Vec3(0.0f, turn, 0.0f));
        // The centre rises with the rock's height, so tall and low rocks alike stay partly sunk in
        // the ground.
        t.origin = centre + Vec3(ox, 0.3f * ey, oz);
        Meshes::append(chunk.props, *sphere7, t, base.darkened(dark));
    }
    if (cell_hash(x + 7, y) < 0.35f)
        piece(chunk.props, sphere7, centre + Vec3(0.0f, 1.15f, 0.0f), Vec3(1.4f, 0.35f, 1.4f),
              _grass_b.darkened(0.1f));
}

void TerrainMesher::_arena_tile(Chunk& chunk, Vec2i cell) {
    const int x = cell.x, y = cell.y;
    const float x0 = float(x) * Defs::TILE, z0 = float(y) * Defs::TILE;
    // Taken at the cell's centre, in cells; positive values lie outside the fighting ground.
    const float d = _map->arena_sdf(plat::Vec2(float(x) + 0.5f, float(y) + 0.5f));
    const Color stone = hex("bdb09c").darkened(0.14f * cell_hash(x, y));
    const bool southern = float(y) > 0.6f * float(_map->height);
    const float wh = southern ? 0.9f : 2.0f;
    // Cells nearest the ground form the wall, with a coping that overhangs by 0.06 on each side;
    // those further out carry the stands.
    if (d < 1.3f) {
        Meshes::add_box(chunk.props, Vec3(x0, 0, z0), Vec3(2, wh, 2), stone.darkened(0.28f),
                        stone.lightened(0.05f));
        Meshes::add_box(chunk.props, Vec3(x0 - 0.06f, wh, z0 - 0.06f), Vec3(2.12f, 0.22f, 2.12f),
                        stone.lightened(0.18f));
        if (southern) return;
        // A fixed pattern in place of a draw: cell (1, 3) gives 14, a multiple of 7, and so
        // carries a banner.
        if ((5 * x + 3 * y) % 7 == 0) {
            float z = y < _map->height / 2 ? z0 - 0.05f : z0 + 1.98f;
            const Color& team = Defs::team_color(x < _map->width / 2 ? 0 : 1);
            Meshes::add_box(chunk.props, Vec3(x0 + 0.45f, 0.55f, z), Vec3(1.1f, 1.2f, 0.08f), team);
        }
        // Cell (4, 1) gives 39, a multiple of 13, and so carries a flame bowl on the coping.
        if ((7 * x + 11 * y) % 13 == 0) {
            Vec3 t(x0 + 1.0f, wh + 0.22f, z0 + 1.0f);
            piece(chunk.props, Meshes::cylinder(8), t + Vec3(0, 0.17f, 0), Vec3(0.7f, 0.35f, 0.7f),
                  hex("6a625a"));
            piece(chunk.props, Meshes::cone(5), t + Vec3(0, 0.75f, 0), Vec3(0.45f, 0.8f, 0.45f),
                  hex("ffb347"));
            piece(chunk.props, Meshes::cone(5), t + Vec3(0, 0.8f, 0), Vec3(0.25f, 0.5f, 0.25f),
                  hex("fff1a8"));
        }
        return;
    }
    if (southern) {
        Meshes::add_box(chunk.props, Vec3(x0, 0, z0), Vec3(2, 0.6f, 2), stone.darkened(0.4f));
        return;
    }
    // Stands rise by 0.75 per row away from the wall: d = 3.5 gives row 3 and a top of 4.25. The
    // limits keep it to rows 1 to 4 inside the map.
    const int row = std::clamp(int(d - 0.3f), 1, 4);
    _stand(chunk, Vec3(x0, 0, z0), wh + 0.75f * float(row), cell, stone);
    Vec3 out(0.0f);
    if (y == 0)
        out = Vec3(0, 0, -1);
    else if (x == 0)
        out = Vec3(-1, 0, 0);
    else if (x == _map->width - 1)
        out = Vec3(1, 0, 0);
    // Only cells on the north, west and east edges go on; in a corner the north edge wins.
    if (out == Vec3(0.0f)) return;
    // Continues the stands for four more rows beyond the map, each 2 units further out and 0.75
    // higher. Row 2 with k = 3 has its top at 5.75.
    for (int k = 1; k <= 4; ++k) {
        // The shifted hash cell gives each outer row its own crowd instead of a copy of the edge
        // cell's.
        _stand(chunk, Vec3(x0, 0, z0) + out * (2.0f * float(k)), wh + 0.75f * float(row + k),
               Vec2i(x + 17 * k, y + 5 * k), stone.darkened(0.04f * float(k)));
    }
}

// A block from the ground to `top` with up to two spectators on it. hash_cell only picks their
// look, which lets rows outside the map use it too.
void TerrainMesher::_stand(Chunk& chunk, Vec3 corner, float top, Vec2i hash_cell, Color stone) {
    static const char* CROWD[7] = {"e8463a", "3b78c9", "ffcf4a", "6fbf4a", "b07ad8", "f08c3a", "ece2cc"};
    static const char* SKINS[3] = {"ffd7b5", "e0ac7e", "a8714a"};
    Meshes::add_box(chunk.props, corner, Vec3(2, top, 2), stone.darkened(0.42f), stone.darkened(0.12f));
    const int x = hash_cell.x, y = hash_cell.y;
    const auto sphere6 = Meshes::sphere(6, 4);
    for (int k = 0; k < 2; ++k) {
        // A hash above 0.8 leaves the seat empty.
        if (cell_hash(3 * x + k, 5 * y) > 0.8f) continue;
        Vec3 q = corner + Vec3(2.0f * (0.3f + 0.4f * float(k)), top, 2.0f * (0.35f + 0.3f * cell_hash(y, x + k)));
        // The remainder keeps the index inside the seven colours even if the hash were exactly 1.
        int crowd = int(std::floor(7.0f * cell_hash(x + 7 * k, y))) % 7;
        piece(chunk.props, sphere6, q + Vec3(0, 0.42f, 0), Vec3(0.42f, 0.55f, 0.36f), hex(CROWD[crowd]));
        piece(chunk.props, sphere6, q + Vec3(0, 1.05f, 0), Vec3(0.26f), hex(SKINS[std::abs(x + y + k) % 3]));
    }
}

void TerrainMesher::_pillar_tile(Chunk& chunk, Vec2i cell) {
    const Vec3 p = _map->to_world(cell);
    const Color stone = hex("cbbfa9").darkened(0.1f * cell_hash(cell.x, cell.y));
    // The parts stack up: the foot ends at 0.4, the shaft runs from there to 3.4, and the head
    // starts just below that, so no gap shows.
    piece(chunk.props, Meshes::box(), p + Vec3(0, 0.2f, 0), Vec3(1.7f, 0.4f, 1.7f), stone.darkened(0.15f));
    piece(chunk.props, Meshes::cylinder(10), p + Vec3(0, 1.9f, 0), Vec3(1.05f, 3.0f, 1.05f), stone);
    piece(chunk.props, Meshes::box(), p + Vec3(0, 3.55f, 0), Vec3(1.5f, 0.35f, 1.5f), stone.lightened(0.1f));
}

void TerrainMesher::_deco_tile(Chunk& chunk, Vec2i cell) {
    static const char* BLOSSOMS[4] = {"ffe066", "ff7eb6", "ffffff", "b28dff"};
    const int x = cell.x, y = cell.y;
    const int code = _map->get_deco(cell);
    Vec3 p =
        _map->to_world(cell) + Vec3((cell_hash(x, y) - 0.5f) * 1.2f, 0.0f, (cell_hash(y, x) - 0.5f) * 1.2f);
    // The height is taken after the shift of up to 0.6 units, so the decoration sits on sloping
    // ground as well.
    p.y = _map->ground_y(p);
    const auto sphere6 = Meshes::sphere(6, 4);
    // Codes 1, 2 and 4 go into the small decorations and cast no shadow; 3 and 5 go into the props
    // and do. A code not listed draws nothing.
    switch (code) {
    case 1:
        for (int i = 0; i < 3; ++i) {
            float a = 2.1f * float(i);
            Color c = i % 2 == 0 ? _grass_a.darkened(0.15f) : _grass_b.lightened(0.12f);
            // The three blades lean by -0.3, 0 and 0.3 radians.
            tilted_piece(chunk.small_decorations, Meshes::cone(5),
                         p + Vec3(0.15f * std::cos(a), 0.15f, 0.15f * std::sin(a)), Vec3(0.12f, 0.42f, 0.12f),
                         Vec3(float(i - 1) * 0.3f, 0.0f, 0.0f), c);
        }
        break;
    case 2:
        for (int i = 0; i < 3; ++i) {
            float a = 2.3f * float(i);
            // Takes three neighbouring colours from the list, wrapping round: column 2 uses
            // entries 2, 3 and 0.
            piece(chunk.small_decorations, sphere6, p + Vec3(0.35f * std::cos(a), 0.12f, 0.35f * std::sin(a)),
                  Vec3(0.16f, 0.12f, 0.16f), hex(BLOSSOMS[(x + i) % 4]));
        }
        break;
    case 3:
        piece(chunk.props, sphere6, p + Vec3(0, 0.3f, 0), Vec3(1.0f, 0.75f, 1.0f), _grass_b.darkened(0.25f));
        piece(chunk.props, sphere6, p + Vec3(0.35f, 0.5f, 0.15f), Vec3(0.7f, 0.55f, 0.7f),
              _grass_a.darkened(0.12f));
        break;
    case 4:
        for (int i = 0; i < 2; ++i)
            piece(chunk.small_decorations, sphere6, p + Vec3(0.3f * float(i), 0.04f, 0.2f * float(i)),
                  Vec3(0.28f, 0.14f, 0.22f), hex("9e958a"));
        break;
    case 5:
        piece(chunk.props, Meshes::cylinder(5), p + Vec3(0, 0.11f, 0), Vec3(0.08f, 0.22f, 0.08f),
              hex("f3e9d2"));
        piece(chunk.props, sphere6, p + Vec3(0, 0.24f, 0), Vec3(0.3f, 0.16f, 0.3f), hex("e0453b"));
        break;
    default:
        break;
    }
}
