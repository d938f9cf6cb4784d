#pragma once

#include <array>
#include <string>

#include "platform/image/image.h"

namespace gen {

// The colour cells of every palette atlas: an 8 x 8 grid of flat colours that the pack's meshes point
// their texture coordinates at. Skin tags and teams change the colours, never the cells.
enum Cell : int {
    SKIN = 0,
    SKIN_SHADE = 1,
    HAIR = 2,
    EYE = 3,
    EYE_WHITE = 4,
    BLUSH = 5,
    MOUTH = 6,
    TEAM = 8,
    TEAM_DARK = 9,
    TEAM_LIGHT = 10,
    CLOTH_A = 16,
    CLOTH_B = 17,
    CLOTH_C = 18,
    LEATHER = 24,
    LEATHER_DARK = 25,
    BOOT = 26,
    METAL = 32,
    METAL_DARK = 33,
    GOLD = 34,
    WOOD = 35,
    WOOD_DARK = 36,
    WHITE = 37,
    STRING = 38,
    GLOW = 40,
    GEM = 41,
    BLADE = 42,
};

inline constexpr std::array<const char*, 6> PALETTES = {"rogue",  "engineer", "knight",
                                                        "ranger", "mage",     "druid"};
inline constexpr std::array<const char*, 6> SKIN_TAGS = {"", "_A", "_B", "_C", "_D", "_E"};

// The atlas of one palette for one skin (0..5) and team (0..2), 64 x 64 pixels.
plat::Image make_atlas(int palette, int skin, int team);

} // namespace gen
