#pragma once

#include "platform/math/math.h"
#include "platform/nav/astar_grid_2d.h"

#include <vector>

// A route on a team's path grid that the level works out in slices (Level::start_route and
// Level::advance_route), so that a long search spreads over several ticks instead of holding one up.
class RouteSearch {
public:
    bool running() const { return _search.running(); }

    // The route once the search has finished: what Level::find_path gives for the same ends.
    std::vector<plat::Vec3> route;

private:
    friend class Level;

    plat::AStarSearch _search;
    plat::Vec3 _to{0.0f};
    bool _ends_at_goal = false; // the goal's own cell is walkable: the route ends at `_to` itself
};
