#pragma once

#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/standard_material.h"
#include "platform/scene/surface_builder.h"

// The dragon whelp made in code from one colour: a pot-bellied body with a big head, horns and a spined
// back, four short legs, a curled tail with a spade and two bat wings, each baked into one vertex-coloured
// mesh whose colours shade from the back to the belly. Model frame: Y up, +Z forward (the head).
struct DragonMesh {
    static constexpr int SEG = 12;
    static constexpr int LIMB_SEG = 7;

    struct Palette {
        plat::Color body, belly, dark, horn, spine, skin, skin_edge;
        explicit Palette(plat::Color c);
    };

    // A new (uncached) copy of the toon vertex material drawn from both sides, with the shared outline.
    static std::shared_ptr<plat::StandardMaterial> material();
    static plat::MeshInstance3D* build_body(plat::Node* parent, plat::Color color,
                                            std::shared_ptr<const plat::Material> material);
    // Around the tail pivot: from the origin back along −Z, curling up.
    static plat::MeshInstance3D* build_tail(plat::Node* parent, plat::Color color,
                                            std::shared_ptr<const plat::Material> material);
    // Around the wing pivot: spreading toward +X for side 1 and −X for side −1.
    static plat::MeshInstance3D* build_wing(plat::Node* parent, float side, plat::Color color,
                                            std::shared_ptr<const plat::Material> material);

    // One station of a tube: centre, half-width and half-height.
    struct Station {
        plat::Vec3 p;
        float rx, ry;
    };
    // The cross-section axes for a tube running along t: up, then side = t × up.
    static void frame(plat::Vec3 t, plat::Vec3& up, plat::Vec3& side);
    static plat::Color shade(int i, int n, plat::Color top, plat::Color belly);
    static void tube(plat::SurfaceBuilder& b, const std::vector<Station>& stations, int sides,
                     plat::Color top, plat::Color belly, bool cap_first, bool cap_last);
    static void tri(plat::SurfaceBuilder& b, plat::Vec3 pa, plat::Vec3 pb, plat::Vec3 pc, plat::Vec3 na,
                    plat::Vec3 nb, plat::Vec3 nc, plat::Color ca, plat::Color cb, plat::Color cc);
    static void spike(plat::SurfaceBuilder& b, plat::Vec3 base, plat::Vec3 tip, float r, plat::Color color,
                      int sides = 5, plat::Vec3 bend = plat::Vec3(0.0f));
    static void fin(plat::SurfaceBuilder& b, plat::Vec3 a, plat::Vec3 c, plat::Vec3 tip, plat::Color color);
};
