#pragma once

#include "core/defs.h"
#include "platform/core/value.h"
#include "world/map_data.h"

#include <array>
#include <memory>
#include <string_view>

// The game's five maps as definitions: every peer runs the generator on the same definition and gets the
// same map, so these definitions together with the generator are the maps.
struct MapCatalog {
    // The order in which menus list the maps and in which a configuration's map is replaced.
    static constexpr std::array<const char*, 5> ORDER = {"meadow", "twin", "canyon", "trinity", "arena"};
    // The only modes an arena map allows.
    static constexpr std::array<Defs::Mode, 2> ARENA_MODES = {Defs::Mode::REAPER, Defs::Mode::BRAWL};

    // The definition of the id, or meadow's for an id the catalogue lacks.
    static const plat::Dict& get_def(std::string_view id);
    static bool has(std::string_view id);
    static bool allows(std::string_view id, Defs::Mode mode);
    // A newly generated map of the id (for a match or a menu preview; each gets its own).
    static std::shared_ptr<MapData> build(std::string_view id);
};
