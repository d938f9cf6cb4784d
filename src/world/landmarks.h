#pragma once

#include "platform/math/math.h"
#include "platform/scene/surface_builder.h"

#include <string_view>

class Level;

// The landmarks a map lists (ruin, camp, menhir, pond), all baked into one mesh "Landmarks". On a map of
// two teams each stands also mirrored on the other half, so both sides look alike. They never collide.
struct Landmarks {
    // Attaches the mesh to the level; nothing when no landmark draws anything.
    static void build(Level& level);
    // One landmark of the type on its foot point; side 1 is the mirrored one. False for an unknown type.
    static bool draw(plat::SurfaceBuilder& s, std::string_view type, plat::Vec3 p, int side);

    static void ruin(plat::SurfaceBuilder& s, plat::Vec3 p);
    static void camp(plat::SurfaceBuilder& s, plat::Vec3 p, int side);
    static void menhir(plat::SurfaceBuilder& s, plat::Vec3 p);
    static void pond(plat::SurfaceBuilder& s, plat::Vec3 p);
};
