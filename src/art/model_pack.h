#pragma once

#include <string>
#include <string_view>

// Where the files of the model pack lie under the game's asset folder (the build generates them; a real
// pack with the same names may replace them). Every function returns the full path for loading.
struct ModelPack {
    // "characters/%s.glb": a fighter figure.
    static std::string figure(std::string_view name);
    // "animations/Rig_Medium_%s.glb": an animation file.
    static std::string animation(std::string_view name);
    // "weapons/%s.gltf": a weapon item, its grip at the origin.
    static std::string weapon(std::string_view item);
    // "team/%s%s_team%d.png": a palette's texture for a skin tag and team.
    static std::string team_texture(std::string_view palette, std::string_view skin_tag, int team);
    // The castle's corner tower: red for EMBER, blue otherwise.
    static std::string tower(bool red);
    // "nature/%s.gltf": "Pine", "Tree_Round", "Tree_Bare", "Rock" or "Bush".
    static std::string nature(std::string_view model);
    // The texture the nature models share.
    static std::string forest_texture();
};
