#pragma once

#include "core/defs.h"
#include "platform/core/rng.h"
#include "platform/math/math.h"
#include "platform/noise/gradient_noise.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/surface_builder.h"

class MapData;
class ResourceField;

// Bakes a map's terrain into meshes, one set per chunk of Level::CHUNK cells: the ground with its colours,
// the water and the small terrain props (ledges, ramps, fords, bridges, cliffs, arena stands and
// decorations). On the way it places every tree and ore rock of the map into the resource field. Its
// generator is drawn only by this pass, so the terrain is the same on every peer.
class TerrainMesher {
public:
    TerrainMesher(const MapData& map, ResourceField& resources);

    // Adds every chunk's meshes to parent, once.
    void build(plat::Node3D& parent);
    // The slowly varying biome value of a cell that mixes the two grass colours and picks the scenery.
    float biome(plat::Vec2i cell) const;

private:
    // The three surfaces of one chunk being built.
    struct Chunk {
        plat::SurfaceBuilder ground;
        plat::SurfaceBuilder props;
        // Grass tufts, flowers and pebbles: drawn with the props, but too small to throw a shadow worth
        // drawing, so the props' shadow stand-in leaves them out.
        plat::SurfaceBuilder small_decorations;
        plat::SurfaceBuilder water;
    };

    void _build_chunk(plat::Node3D& parent, int cx, int cy);
    void _build_cell(Chunk& chunk, plat::Vec2i cell);
    static void _tri(plat::SurfaceBuilder& s, plat::Vec3 a, plat::Vec3 b, plat::Vec3 c, plat::Color ca,
                     plat::Color cb, plat::Color cc);
    plat::Vec3 _corner_point(int i, int j) const;
    static bool _blendable(Defs::Tile tile);
    plat::Color _base_color(Defs::Tile tile, plat::Vec2i cell) const;
    float _ao(int i, int j) const;
    plat::Color _corner_base(plat::Vec2i corner, Defs::Tile tile, plat::Vec2i cell) const;
    plat::Color _corner_color(plat::Vec2i corner, Defs::Tile tile, plat::Vec2i cell) const;
    bool _is_wet(plat::Vec2i cell) const;
    bool _bank_needed(plat::Vec2i cell) const;
    void _ground_cell(Chunk& chunk, plat::Vec2i cell);
    void _floor_tile(Chunk& chunk, plat::Vec2i cell);
    void _ledge_tile(Chunk& chunk, plat::Vec2i cell);
    void _ramp_tile(Chunk& chunk, plat::Vec2i cell);
    void _water_tile(Chunk& chunk, plat::Vec2i cell);
    void _water_surface(Chunk& chunk, plat::Vec2i cell);
    void _ford_stones(Chunk& chunk, plat::Vec2i cell);
    void _bridge_tile(Chunk& chunk, plat::Vec2i cell);
    void _cliff_tile(Chunk& chunk, plat::Vec2i cell);
    void _arena_tile(Chunk& chunk, plat::Vec2i cell);
    void _stand(Chunk& chunk, plat::Vec3 corner, float top, plat::Vec2i hash_cell, plat::Color stone);
    void _pillar_tile(Chunk& chunk, plat::Vec2i cell);
    void _deco_tile(Chunk& chunk, plat::Vec2i cell);

    const MapData* _map;
    ResourceField* _resources;
    // Drawn only by the chunk pass (ledges, cliffs, trees and ore rocks), so that their positions are the
    // same on every peer.
    plat::Rng _rng;
    plat::GradientNoise _noise;
    plat::GradientNoise _biome_noise;
    plat::Color _grass_a, _grass_b, _dirt, _floor, _water;
};
