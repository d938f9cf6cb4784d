#pragma once

#include "platform/math/math.h"

#include <cstdint>
#include <vector>

namespace plat {

class AStarGrid2D;

// One A* search on an AStarGrid2D that can run in slices: start it, then run it with a budget of cell
// expansions as often as it takes to finish. It keeps its own buffers, so several searches on one grid can
// be under way at once; the grid must outlive it and stay unchanged while it runs. Run to the end, it finds
// exactly the path AStarGrid2D::find_cell_path finds. Not thread-safe.
class AStarSearch {
public:
    // Forgets any search under way and begins one from `from` to `to` (see AStarGrid2D::find_cell_path).
    void start(const AStarGrid2D& grid, Vec2i from, Vec2i to, bool allow_partial = false);
    // Takes at most `budget` entries off the open list and returns how many it took; nothing once finished.
    int run(int budget);
    // Ends a search under way without a path.
    void stop();
    bool running() const { return _running; }
    // The path found by a finished search (empty for none, or while it still runs).
    std::vector<Vec2i> cell_path() const;
    std::vector<Vec2> point_path() const;

private:
    struct Entry {
        double f;
        double h;
        uint32_t order;
        int cell;
    };

    double estimate(int x, int y) const;
    void finish(int last);
    // The number of cells on the path that ends at `last`.
    size_t path_length(int last) const;

    const AStarGrid2D* _grid = nullptr;
    int _goal = -1;
    Vec2i _goal_cell{0};
    bool _allow_partial = false;
    bool _running = false;
    int _last = -1; // the path's last cell once finished, -1 for none
    int _best = -1; // the expanded cell with the smallest estimate so far
    double _best_h = 0.0;
    uint32_t _order = 0;

    // Per cell, valid only while its mark is the current search's; 16 bytes, so a look at a neighbour
    // rarely touches a second cache line. The mark is the search's number times two, plus one once the
    // cell is closed.
    struct Node {
        double cost;
        int parent;
        uint32_t mark;
    };
    std::vector<Node> _nodes;
    std::vector<Entry> _open;
    uint32_t _query = 0; // below 2^31, so that its mark fits
};

// A* over a rectangular grid of cells with eight neighbours.
//
// - A solid cell is never entered. A diagonal step is taken only when both orthogonal cells it passes
//   between are free, so paths never cut a blocked corner.
// - Entering a cell costs the step's length (1 straight, √2 diagonal) times that cell's weight; the
//   estimate is the octile distance. With every weight at least 1 the path found is a cheapest one.
// - The start cell is where the walker stands: it is the first cell of every path, even when solid.
// - Ties are broken the same way on every run: lowest estimated total, then lowest estimate, then the
//   earliest discovered; neighbours are tried in a fixed order.
// - The search reuses its buffers: a query allocates only its result. Queries are not thread-safe.
// - A long search can also run in slices over several frames with an AStarSearch.
class AStarGrid2D {
public:
    AStarGrid2D() = default;
    AStarGrid2D(int width, int height) { resize(width, height); }

    // A new grid of free cells of weight 1; negative sizes give an empty grid.
    void resize(int width, int height);
    int width() const { return _width; }
    int height() const { return _height; }
    bool is_in_bounds(Vec2i cell) const;

    // Point positions are offset + cell · cell_size (for cell centres, offset = half a cell).
    void set_cell_size(Vec2 size) { _cell_size = size; }
    void set_offset(Vec2 offset) { _offset = offset; }
    Vec2 cell_position(Vec2i cell) const { return _offset + Vec2(cell) * _cell_size; }

    // Cells out of range are ignored on writes and read as solid with weight 0.
    void set_solid(Vec2i cell, bool solid = true);
    bool is_solid(Vec2i cell) const;
    // A weight that is not finite and positive is ignored.
    void set_weight(Vec2i cell, float weight);
    float weight(Vec2i cell) const;

    // The cells from `from` to `to`, both included; one cell when they are equal. Empty when either lies
    // out of range, or when `to` cannot be reached and allow_partial is false. With allow_partial an
    // unreachable goal gives the path to the reached cell with the smallest estimate to `to` (the first
    // one reached among equals).
    std::vector<Vec2i> find_cell_path(Vec2i from, Vec2i to, bool allow_partial = false) const;
    // The same path as positions (cell_position).
    std::vector<Vec2> find_point_path(Vec2i from, Vec2i to, bool allow_partial = false) const;

private:
    friend class AStarSearch;

    int index(Vec2i cell) const { return cell.y * _width + cell.x; }
    // Works out which of the eight steps leave `cell`: into the grid, onto a free cell, and for a
    // diagonal between two free cells. It does not depend on the cell itself, which may be solid.
    uint8_t steps_from(Vec2i cell) const;

    int _width = 0;
    int _height = 0;
    Vec2 _cell_size{1.0f};
    Vec2 _offset{0.0f};
    std::vector<uint8_t> _solid;
    std::vector<float> _weight;
    std::vector<uint8_t> _steps; // per cell, bit k set when step k of the fixed order may be taken
    int _step_offset[8] = {};    // per step, the change of the cell index

    mutable AStarSearch _search; // the buffers of find_cell_path and find_point_path
};

} // namespace plat
