// Writes the game's model pack: the fighter figures, their animation files, the weapon items, the team
// textures, the castle towers, the nature models and the forest texture. Every run writes the same bytes.
//
//     asset_gen <output folder>

#include <cstdio>
#include <filesystem>
#include <string>

#include "atlas.h"
#include "pack.h"
#include "platform/scene/gltf_export.h"

namespace {

// The folder is taken from the file's own path, so out/weapons/wand.gltf creates out/weapons
// first; a folder that already exists is no error. A failed export is printed with the exporter's
// own text and returned as false, which leaves the caller free to go on.
bool save(const plat::Node3D& root, const std::string& path) {
    std::string error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (plat::GltfExport::save(root, path, &error)) return true;
    std::fprintf(stderr, "asset_gen: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

// Same contract for textures, but the image writer gives no reason for a failure, so the message
// can name only the path.
bool save(const plat::Image& image, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (image.save_png(path)) return true;
    std::fprintf(stderr, "asset_gen: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

// Exit code 2 means wrong arguments, 1 that at least one file could not be saved, 0 that all were.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: asset_gen <output folder>\n");
        return 2;
    }
    const std::string out = argv[1];
    // The &= below still calls save once ok is false, where && would skip it, so one failed save
    // does not keep the later files from being tried.
    bool ok = true;
    for (const char* figure : {"Rogue", "Rogue_Hooded", "Engineer", "Knight", "Ranger", "Mage", "Druid"})
        ok &= save(*gen::build_figure(figure), out + "/characters/" + figure + ".glb");
    for (const char* file : {"General", "MovementBasic", "MovementAdvanced", "CombatMelee", "CombatRanged"})
        ok &= save(*gen::build_animation_file(file), out + "/animations/Rig_Medium_" + file + ".glb");
    for (const char* item : {"sword_1handed", "sword_2handed_color", "shield_badge_color",
                             "shield_square_color", "bow_withString", "crossbow_2handed", "smokebomb",
                             "dagger", "staff", "wand", "spellbook_open", "druid_staff", "engineer_Wrench"})
        ok &= save(*gen::build_weapon(item), out + "/weapons/" + item + ".gltf");
    // The same p and s pick the atlas and the parts of its file name, so the two stay matched if
    // the lists are reordered. Team 2 ends in _team2.png.
    for (size_t p = 0; p < gen::PALETTES.size(); ++p)
        for (size_t s = 0; s < gen::SKIN_TAGS.size(); ++s)
            for (int team = 0; team < 3; ++team)
                ok &= save(gen::make_atlas(int(p), int(s), team), out + "/team/" + gen::PALETTES[p] +
                                                                      gen::SKIN_TAGS[s] + "_team" +
                                                                      std::to_string(team) + ".png");
    ok &= save(*gen::build_tower(true), out + "/environment/Tower_Red.gltf");
    ok &= save(*gen::build_tower(false), out + "/environment/Tower_Blue.gltf");
    for (const char* model : {"Pine", "Tree_Round", "Tree_Bare", "Rock", "Bush"})
        ok &= save(*gen::build_nature(model), out + "/nature/" + model + ".gltf");
    ok &= save(gen::make_forest_texture(), out + "/nature/forest_texture.png");
    return ok ? 0 : 1;
}
