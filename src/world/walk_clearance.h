#pragma once

#include "platform/math/math.h"

#include <cstdint>
#include <vector>

class MapData;

// MapData::walk_clear made quick for a map that no longer changes, with the very same answers. A cell is
// open when it and its eight neighbours are walkable. Every sample of the map's test that falls into an
// open cell is clear for each radius under a cell, since its side points stay within a cell of it. So the
// test steps from cell to cell along the line and samples only where the line crosses cells that are
// not open; there a sample's three points are looked up in the cell's own record of which of its nine
// cells block.
class WalkClearance {
public:
    // Reads the map's cells once; the map must outlive this and stay unchanged.
    void build(const MapData& map);

    bool walk_clear(plat::Vec3 a, plat::Vec3 b, float radius) const;

private:
    // Bit (dy + 1) * 3 + (dx + 1) is set when cell (x + dx, y + dy) blocks; 0 for an open cell.
    uint16_t _blocked_around(plat::Vec2i cell) const;
    static constexpr uint16_t SELF = 1u << 4;
    // The bits (as _blocked_around's) of the cells around `cell` that the samples first..last of n may
    // test, or all nine when they may test cells further off. A cell whose blocked neighbours lie outside
    // needs no samples: a line along the middle of a row of cells passes the walls beside it so.
    static uint16_t _reach(plat::Vec3 a, plat::Vec3 b, plat::Vec3 side, plat::Vec2i cell, int first, int last, int n);
    // MapData::walk_samples_clear for the samples first..last of n, with the side offset worked out.
    bool _samples_clear(plat::Vec3 a, plat::Vec3 b, plat::Vec3 side, int n, int first, int last) const;

    const MapData* _map = nullptr;
    int _width = 0;
    int _height = 0;
    std::vector<uint16_t> _around; // per cell, row-major
};
