#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/animation_library.h"
#include "platform/scene/mesh.h"
#include "platform/scene/node_3d.h"

// What every figure shares, loaded once for the whole run: the pack scenes, the one animation library
// (each clip whole and as its upper and lower half), and the fit scale of each figure.
struct FigureLibrary {
    // The height every figure is scaled to, in metres.
    static constexpr float HEIGHT = 1.75f;
    static constexpr std::array<const char*, 5> ANIM_FILES = {"General", "MovementBasic", "MovementAdvanced",
                                                              "CombatMelee", "CombatRanged"};
    // Bones whose names begin with one of these belong to the upper half.
    static constexpr std::array<const char*, 7> UPPER = {"spine", "chest", "upperarm", "lowerarm",
                                                         "wrist", "hand",  "head"};
    static constexpr std::array<const char*, 11> LOOPS = {"Idle_A",
                                                          "Idle_B",
                                                          "Running_A",
                                                          "Running_B",
                                                          "Walking_A",
                                                          "Melee_Blocking",
                                                          "Ranged_Magic_Spellcasting",
                                                          "Melee_2H_Attack_Spinning",
                                                          "Hit_A",
                                                          "Ranged_Bow_Aiming_Idle",
                                                          "Ranged_2H_Aiming"};

    // A figure's shadow is drawn from a stand-in with its vertices merged on a grid this wide, in metres:
    // a few texels of the light's map (about 3 cm each in a match), so the shadow looks the same from
    // about two thirds of the triangles.
    static constexpr float SHADOW_CELL = 0.09f;

    // A new copy of a pack scene (loaded once per path), or null.
    static std::unique_ptr<plat::Node3D> instantiate(const std::string& path);
    // The shadow stand-in of a figure mesh drawn at `scale`, made once and shared by every figure.
    static std::shared_ptr<const plat::Mesh> shadow_stand_in(const std::shared_ptr<const plat::Mesh>& mesh,
                                                             float scale);
    // Every skinned mesh under `figure` (drawn at `scale`) casts its shadow from its stand-in.
    static void add_shadow_stand_ins(plat::Node& figure, float scale);
    // The shared library: every clip of the animation files under its name (the earlier file wins), and
    // its halves under "up_" and "lo_" followed by the name.
    static const std::shared_ptr<const plat::AnimationLibrary>& library();
    // HEIGHT over the figure's top (its meshes' own boxes, at least 0.5), measured once per figure.
    static float fit_scale(const std::string& figure);

    static bool loops(std::string_view clip);
    static bool is_upper_bone(std::string_view bone);
    // A copy of the clip keeping only the tracks of one half (a track naming no bone is lower).
    static std::shared_ptr<plat::Animation> make_variant(const plat::Animation& clip, bool upper);
    // The library built from already loaded animation scenes, in load order.
    static std::shared_ptr<plat::AnimationLibrary> build_library(const std::vector<plat::Node*>& scenes);
};
