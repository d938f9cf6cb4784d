/*
 * Turns short names into full paths inside the pack's folder by joining a subfolder, the name and
 * the file ending. Nothing here checks that the file exists.
 */
#include "art/model_pack.h"

#include "platform/core/files.h"

namespace {

std::string in_pack(const std::string& relative) {
    return plat::asset_path("models/" + relative);
}

} // namespace

std::string ModelPack::figure(std::string_view name) {
    return in_pack("characters/" + std::string(name) + ".glb");
}

std::string ModelPack::animation(std::string_view name) {
    return in_pack("animations/Rig_Medium_" + std::string(name) + ".glb");
}

std::string ModelPack::weapon(std::string_view item) {
    return in_pack("weapons/" + std::string(item) + ".gltf");
}

// The tag follows the palette with no separator, so it must bring its own: "a", "_b" and 1 give
// "team/a_b_team1.png". The views are copied into strings because + is applied to strings here.
std::string ModelPack::team_texture(std::string_view palette, std::string_view skin_tag, int team) {
    return in_pack("team/" + std::string(palette) + std::string(skin_tag) + "_team" + std::to_string(team) +
                   ".png");
}

std::string ModelPack::tower(bool red) {
    return in_pack(red ? "environment/Tower_Red.gltf" : "environment/Tower_Blue.gltf");
}

std::string ModelPack::nature(std::string_view model) {
    return in_pack("nature/" + std::string(model) + ".gltf");
}

std::string ModelPack::forest_texture() {
    return in_pack("nature/forest_texture.png");
}
