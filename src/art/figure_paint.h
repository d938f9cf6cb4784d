#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/standard_material.h"

// The paint of the pack's figures and weapons: one shared material per palette, skin tag, team and ink
// state (at most 6 x 6 x 3 x 2 = 216), with the palette's team texture, toon light and, from render
// quality 1 up, the thin ink outline as its second pass.
struct FigurePaint {
    static constexpr float INK_GROW = 0.03f;

    // "" for skin 0, "_A" to "_E" for skins 1 to 5.
    static std::string_view skin_tag(int skin);
    // palette + skin tag + "_" + team + "_" + ink (0 or 1).
    static std::string key(std::string_view palette, int skin, int team, bool ink);
    // Ink is on from render quality 1 up (and when no options are loaded).
    static bool ink_on();
    static std::shared_ptr<const plat::StandardMaterial> material(std::string_view palette, int skin,
                                                                  int team);
    // The cached ink hull: unshaded outline colour, front faces culled, grown INK_GROW along the normals.
    static std::shared_ptr<const plat::StandardMaterial> ink();
    static int cached_count();
};
