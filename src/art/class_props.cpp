/*
 * Builds the hats and weapons of the classes out of scaled primitive meshes. build_hat hangs its
 * parts straight under the caller's node, while build_weapon lays them out upright under a new
 * root, tilts that root as a whole and hands its ownership to the caller. Both go through the same
 * small helpers for materials and parts and keep no state between calls. The class picks the
 * shape; the upgrade flag and team change colours, sizes or extra pieces where a branch reads
 * them.
 */
#include "art/class_props.h"

#include <cmath>

#include "art/mats.h"
#include "art/meshes.h"

using Cls = Defs::Cls;
using plat::Color;
using plat::Vec3;

namespace {

using plat::PI;

using Mat = Mats::MatPtr;
Mat ol(Color c) {
    return Mats::solid(c, true);
}
Mat ol(const char* hex) {
    return Mats::solid(Color::hex(hex), true);
}
Mat plain(const char* hex) {
    return Mats::solid(Color::hex(hex));
}
Mat glow(const char* hex, float energy) {
    return Mats::glow(Color::hex(hex), energy);
}

void part(plat::Node3D* p, Meshes::MeshPtr mesh, Mat m, Vec3 pos, Vec3 scale, Vec3 rot = Vec3(0)) {
    Meshes::part(p, std::move(mesh), std::move(m), pos, scale, rot);
}

// A hood or cowl with a drooping point behind, a collar, a face opening and its frame.
void hood(plat::Node3D* p, Color cloth, float point_pitch, float collar_dark, const char* face, Vec3 size) {
    // Only the main sphere and the collar follow size; the point, face and their offsets are
    // fixed. A much larger or smaller hood would therefore need those numbers changed as well.
    // With size.x 0.8 the collar is 0.84 wide, so it stands out slightly at the sides.
    part(p, Meshes::sphere(), ol(cloth), Vec3(0), size);
    part(p, Meshes::cone(6), ol(cloth), Vec3(0, 0.2f, -0.42f), Vec3(0.3f, 0.5f, 0.3f),
         Vec3(point_pitch, 0, 0));
    part(p, Meshes::cylinder(12), ol(cloth.darkened(collar_dark)), Vec3(0, -0.3f, 0),
         Vec3(size.x * 1.05f, 0.14f, size.z));
    part(p, Meshes::sphere(), plain(face), Vec3(0, -0.04f, 0.28f), Vec3(0.5f, 0.46f, 0.26f));
}

} // namespace

// Offsets are relative to p, with +z the front and +y up. The mage and priest hats take nothing
// from team; the other hats show its colour.
void ClassProps::build_hat(plat::Node3D* p, Cls cls, bool up, int team) {
    const Color tc = Defs::team_color(team), td = Defs::team_dark(team);
    const Color gold = Color::hex(Defs::GOLD);
    switch (cls) {
    case Cls::SQUIRE:
        return;
    case Cls::TINKER: {
        part(p, Meshes::sphere(), ol("8b5e34"), Vec3(0, 0.1f, 0), Vec3(0.72f, 0.4f, 0.7f));
        part(p, Meshes::box(), plain("5e3d20"), Vec3(0, 0.3f, 0), Vec3(0.05f, 0.04f, 0.6f));
        // s mirrors the side pieces: it multiplies the x offsets, so one set of numbers serves
        // left and right.
        for (float s : {-1.0f, 1.0f}) {
            part(p, Meshes::box(), ol("8b5e34"), Vec3(0.34f * s, -0.08f, 0), Vec3(0.08f, 0.3f, 0.26f));
            part(p, Meshes::box(), ol("e8dcc0"), Vec3(0.36f * s, -0.24f, 0), Vec3(0.1f, 0.06f, 0.28f));
            part(p, Meshes::cylinder(10), ol(gold), Vec3(0.14f * s, 0.08f, 0.34f), Vec3(0.22f, 0.06f, 0.22f),
                 Vec3(PI / 2 - 0.15f, 0, 0));
            // The glowing disc shares the tilt of the gold one but is narrower, 0.16 against 0.22,
            // and sits 0.03 further forward, so the gold remains as a rim around it.
            part(p, Meshes::cylinder(10), glow("9be8ff", 1.1f), Vec3(0.14f * s, 0.08f, 0.37f),
                 Vec3(0.16f, 0.02f, 0.16f), Vec3(PI / 2 - 0.15f, 0, 0));
        }
        part(p, Meshes::box(), ol(gold), Vec3(0, 0.08f, 0.36f), Vec3(0.08f, 0.04f, 0.04f));
        part(p, Meshes::cylinder(12), ol("4a3220"), Vec3(0, -0.08f, 0.02f), Vec3(0.74f, 0.1f, 0.72f));
        part(p, Meshes::cylinder(12), ol(tc), Vec3(0, -0.02f, 0), Vec3(0.73f, 0.04f, 0.71f));
        if (up) {
            part(p, Meshes::cylinder(6), ol("b8652a"), Vec3(0, 0.42f, 0), Vec3(0.05f, 0.3f, 0.05f));
            part(p, Meshes::cylinder(8), ol(gold), Vec3(0, 0.56f, 0), Vec3(0.12f, 0.04f, 0.12f));
            part(p, Meshes::sphere(8, 5), glow("ffd25a", 2.0f), Vec3(0, 0.64f, 0), Vec3(0.13f));
        }
        return;
    }
    case Cls::KNIGHT: {
        // The upgrade only recolours these shared parts; the pieces it adds come at the end of the
        // case.
        Color steel = Color::hex(up ? "ece0b4" : "c9d0d8"), dark = Color::hex(up ? "c9ae6a" : "8f98a4");
        part(p, Meshes::sphere(), ol(steel), Vec3(0, 0.05f, 0), Vec3(0.7f, 0.62f, 0.7f));
        part(p, Meshes::cylinder(12, 0.5f, 0.56f), ol(dark), Vec3(0, -0.22f, 0), Vec3(0.74f, 0.1f, 0.74f));
        part(p, Meshes::cylinder(12), ol(gold), Vec3(0, -0.12f, 0), Vec3(0.71f, 0.05f, 0.71f));
        part(p, Meshes::box(), plain("1e1a22"), Vec3(0, 0.0f, 0.34f), Vec3(0.44f, 0.06f, 0.04f));
        part(p, Meshes::box(), ol(dark), Vec3(0, -0.1f, 0.36f), Vec3(0.07f, 0.22f, 0.05f));
        for (float s : {-1.0f, 1.0f}) {
            part(p, Meshes::box(), ol(dark), Vec3(0.28f * s, -0.2f, 0.22f), Vec3(0.1f, 0.22f, 0.2f));
            part(p, Meshes::box(), plain("1e1a22"), Vec3(0.1f * s, -0.16f, 0.35f), Vec3(0.03f, 0.08f, 0.02f));
        }
        part(p, Meshes::cylinder(8), ol(gold), Vec3(0, 0.36f, 0), Vec3(0.14f, 0.08f, 0.14f));
        // Five beads form a crest arching from front to back. The angle runs from −0.9 to 0.9:
        // bead 0 sits at z of about 0.2 and is 0.2 high, bead 2 is on top at y = 0.58, and bead 4
        // sits at z of about −0.2 and is only 0.1 high. Even beads take the team colour, odd ones
        // its dark shade.
        for (int k = 0; k < 5; ++k) {
            float a = -0.9f + 0.45f * float(k), h = 0.2f - 0.025f * float(k);
            part(p, Meshes::sphere(), ol(k % 2 == 0 ? tc : td),
                 Vec3(0, 0.38f + 0.2f * std::cos(a), 0.25f * std::sin(a) * -1.0f), Vec3(0.14f, h, 0.16f));
        }
        if (up)
            for (float s : {-1.0f, 1.0f}) {
                // The roll is negated by s, so the horns lean outward on both sides. Without the
                // sign one side would lean in over the helmet.
                part(p, Meshes::cone(6), ol(gold), Vec3(0.38f * s, 0.15f, 0), Vec3(0.12f, 0.34f, 0.12f),
                     Vec3(0, 0, -1.2f * s));
                part(p, Meshes::cone(6), ol(gold), Vec3(0.3f * s, 0.3f, -0.08f), Vec3(0.08f, 0.22f, 0.08f),
                     Vec3(0, 0, -0.7f * s));
            }
        return;
    }
    case Cls::SCOUT: {
        Color white = Color::hex("f4f0e6");
        if (!up) {
            part(p, Meshes::sphere(), ol("4f8a3c"), Vec3(0, 0.05f, 0), Vec3(0.7f, 0.46f, 0.7f));
            part(p, Meshes::cone(8), ol("4f8a3c"), Vec3(0, 0.28f, -0.2f), Vec3(0.36f, 0.5f, 0.36f),
                 Vec3(-1.15f, 0, 0));
            part(p, Meshes::cylinder(12), ol("3a6a2c"), Vec3(0, -0.12f, 0), Vec3(0.76f, 0.06f, 0.76f));
            part(p, Meshes::cone(5), ol("3a6a2c"), Vec3(0, -0.1f, 0.42f), Vec3(0.2f, 0.16f, 0.12f),
                 Vec3(2.0f, 0, 0));
            // The feather and its white tip share one roll, and the tip lies along the feather's
            // own axis. Its centre is about 0.23 from the feather's centre, near the half length
            // of 0.25, so it caps the end. Changing the angle means moving the tip too.
            part(p, Meshes::box(), ol(tc), Vec3(0.34f, 0.22f, -0.08f), Vec3(0.06f, 0.5f, 0.12f),
                 Vec3(0, 0, -0.9f));
            part(p, Meshes::box(), ol(white), Vec3(0.52f, 0.36f, -0.08f), Vec3(0.05f, 0.14f, 0.1f),
                 Vec3(0, 0, -0.9f));
        } else {
            part(p, Meshes::cylinder(14), ol("5a4630"), Vec3(0, -0.1f, 0), Vec3(0.98f, 0.05f, 0.98f));
            // This cylinder brings its real radii, 0.26 at the top and 0.32 at the bottom, so x
            // and z keep scale 1 and only the height is scaled.
            part(p, Meshes::cylinder(12, 0.26f, 0.32f), ol("6b553a"), Vec3(0, 0.06f, 0),
                 Vec3(1.0f, 0.3f, 1.0f));
            part(p, Meshes::sphere(), ol("6b553a"), Vec3(0, 0.2f, 0), Vec3(0.52f, 0.2f, 0.52f));
            part(p, Meshes::cylinder(12), ol(tc), Vec3(0, -0.04f, 0), Vec3(0.66f, 0.07f, 0.66f));
            part(p, Meshes::box(), ol(gold), Vec3(0, -0.04f, 0.33f), Vec3(0.1f, 0.08f, 0.03f));
            // Same construction as the plain cap's feather, but longer and steeper: the tip is
            // about 0.34 from the centre, with a half length of 0.35.
            part(p, Meshes::box(), ol(tc), Vec3(0.36f, 0.26f, -0.1f), Vec3(0.07f, 0.7f, 0.14f),
                 Vec3(0, 0, -0.65f));
            part(p, Meshes::box(), ol(white), Vec3(0.56f, 0.54f, -0.1f), Vec3(0.06f, 0.16f, 0.12f),
                 Vec3(0, 0, -0.65f));
        }
        return;
    }
    case Cls::MAGE: {
        Color hat = Color::hex(up ? "cfe8ff" : "9a2a24"), trim = Color::hex(up ? "6fb6ff" : "ff9a3a");
        part(p, Meshes::cylinder(14), ol(hat), Vec3(0, -0.1f, 0), Vec3(0.98f, 0.05f, 0.98f));
        // A thin, darker disc just below the brim and slightly narrower, so it shows as the shaded
        // underside without reaching past the edge.
        part(p, Meshes::cylinder(14), ol(hat.darkened(0.15f)), Vec3(0, -0.13f, 0), Vec3(0.96f, 0.01f, 0.96f));
        part(p, Meshes::cylinder(10, 0.22f, 0.3f), ol(hat), Vec3(0, 0.1f, 0), Vec3(1.0f, 0.36f, 1.0f));
        // The bottom radius of 0.22 equals the top radius of the piece below, so the crown narrows
        // without a step. The backward pitch grows from 0.3 here to 0.75 on the cone, which bends
        // the tip over.
        part(p, Meshes::cylinder(8, 0.12f, 0.22f), ol(hat), Vec3(0, 0.36f, -0.06f), Vec3(1.0f, 0.3f, 1.0f),
             Vec3(-0.3f, 0, 0));
        part(p, Meshes::cone(8), ol(hat), Vec3(0, 0.55f, -0.22f), Vec3(0.26f, 0.32f, 0.26f),
             Vec3(-0.75f, 0, 0));
        part(p, Meshes::sphere(6, 4), Mats::glow(trim, 1.8f), Vec3(0, 0.62f, -0.36f), Vec3(0.12f));
        part(p, Meshes::cylinder(12), Mats::solid(trim), Vec3(0, -0.04f, 0), Vec3(0.61f, 0.07f, 0.61f));
        part(p, Meshes::box(), ol(gold), Vec3(0, -0.04f, 0.3f), Vec3(0.14f, 0.1f, 0.03f));
        part(p, Meshes::box(), Mats::solid(trim), Vec3(0, -0.04f, 0.32f), Vec3(0.06f, 0.05f, 0.02f));
        // Three sparks climb in a spiral: the angle grows by 1.7 radians and the height by 0.1 per
        // step, at a constant radius of 0.22.
        for (int k = 0; k < 3; ++k)
            part(p, Meshes::sphere(4, 2), glow("fff2b0", 1.6f),
                 Vec3(0.22f * std::cos(1.2f + 1.7f * float(k)), 0.12f + 0.1f * float(k),
                      0.22f * std::sin(1.2f + 1.7f * float(k))),
                 Vec3(0.06f));
        return;
    }
    case Cls::ROGUE: {
        hood(p, Color::hex(up ? "2a2a3a" : "3b4a3a"), -1.1f, 0.2f, "0c0a10", Vec3(0.8f, 0.72f, 0.78f));
        // A quarter turn about x stands the ring upright, so it frames the face opening instead of
        // lying flat.
        part(p, Meshes::torus(14, 5, 0.42f), ol(tc), Vec3(0, -0.04f, 0.36f), Vec3(0.56f, 0.5f, 0.56f),
             Vec3(PI / 2, 0, 0));
        for (float s : {-1.0f, 1.0f})
            part(p, Meshes::sphere(6, 4), glow(up ? "ff5a3a" : "e8f4ff", 1.7f), Vec3(0.1f * s, 0.0f, 0.4f),
                 Vec3(0.07f, 0.05f, 0.03f));
        return;
    }
    case Cls::PRIEST: {
        hood(p, Color::hex(up ? "3a2650" : "eef0ff"), -1.2f, 0.12f, up ? "2a1f3a" : "5a4a6a",
             Vec3(0.8f, 0.72f, 0.76f));
        part(p, Meshes::torus(14, 5, 0.42f), Mats::solid(up ? Color::hex("9b6bff") : gold),
             Vec3(0, -0.04f, 0.34f), Vec3(0.56f, 0.5f, 0.56f), Vec3(PI / 2, 0, 0));
        const char* shine = up ? "b77bff" : "ffe27a";
        part(p, Meshes::sphere(6, 4), glow(shine, 1.8f), Vec3(0, 0.22f, 0.36f), Vec3(0.09f));
        // Unlike the face ring this one stays nearly level, tipped by only 0.12, and so floats
        // above the hood as a halo.
        part(p, Meshes::torus(18, 6, 0.3f), glow(shine, 1.4f), Vec3(0, 0.62f, 0), Vec3(0.62f),
             Vec3(0.12f, 0, 0));
        return;
    }
    }
}

// The team matters only for the upgraded knight's sword, and the tinker's and rogue's weapons look
// the same with or without the upgrade.
std::unique_ptr<plat::Node3D> ClassProps::build_weapon(Cls cls, bool up, int team) {
    // Callers must expect null here: a squire has no weapon.
    if (cls == Cls::SQUIRE) return nullptr;
    auto root = std::make_unique<plat::Node3D>("Weapon");
    plat::Node3D* p = root.get();
    auto wood = ol("7b5232");
    // Pitch of the finished weapon about x, in radians. Tinker and priest keep this default; the
    // other classes set their own.
    float tilt = 1.0f;
    switch (cls) {
    case Cls::TINKER:
        part(p, Meshes::cylinder(6), wood, Vec3(0, 0.25f, 0), Vec3(0.07f, 0.6f, 0.07f));
        part(p, Meshes::box(), ol("8e939c"), Vec3(0, 0.55f, 0), Vec3(0.36f, 0.2f, 0.2f));
        break;
    case Cls::KNIGHT: {
        tilt = 1.1f;
        // Blade length. The blade's centre moves with it, at 0.2 + l / 2, so the lower end stays
        // at 0.2 just above the guard: 0.8 reaches up to 1.0, and 1.05 up to 1.25.
        float l = up ? 1.05f : 0.8f;
        part(p, Meshes::cylinder(6), plain("4a2c1a"), Vec3(0, 0.05f, 0), Vec3(0.06f, 0.2f, 0.06f));
        part(p, Meshes::box(), ol(Color::hex(Defs::GOLD)), Vec3(0, 0.16f, 0),
             Vec3(up ? 0.34f : 0.28f, 0.06f, 0.08f));
        part(p, Meshes::box(), ol("e6edf5"), Vec3(0, 0.2f + l / 2, 0), Vec3(up ? 0.13f : 0.09f, l, 0.035f));
        // The glowing strip scales with the blade and lies slightly proud of its +z face; placed
        // at z = 0 it would vanish inside the blade.
        if (up)
            part(p, Meshes::box(), Mats::glow(Defs::team_color(team), 1.4f), Vec3(0, 0.2f + 0.45f * l, 0.02f),
                 Vec3(0.04f, 0.7f * l, 0.01f));
        break;
    }
    case Cls::SCOUT:
        if (!up) {
            tilt = 1.2f;
            part(p, Meshes::cylinder(6), ol("8a5a32"), Vec3(0, 0, 0.05f), Vec3(0.06f, 0.42f, 0.06f));
            // The two limbs pitch by opposite angles, so both ends bend towards −z. They finish
            // near z = −0.1, where the string runs, so a new angle or length here has to be
            // matched by the string.
            part(p, Meshes::cylinder(6), ol("8a5a32"), Vec3(0, 0.33f, -0.02f), Vec3(0.05f, 0.36f, 0.05f),
                 Vec3(-0.45f, 0, 0));
            part(p, Meshes::cylinder(6), ol("8a5a32"), Vec3(0, -0.33f, -0.02f), Vec3(0.05f, 0.36f, 0.05f),
                 Vec3(0.45f, 0, 0));
            part(p, Meshes::box(), plain("f0ead8"), Vec3(0, 0, -0.1f), Vec3(0.012f, 0.95f, 0.012f));
        } else {
            // About 160 degrees, which swings the +y end of this layout down and slightly forward,
            // far beyond the pitch of the other weapons.
            tilt = 2.8f;
            part(p, Meshes::box(), wood, Vec3(0, 0.2f, 0), Vec3(0.1f, 0.65f, 0.12f));
            part(p, Meshes::box(), ol("5c5f66"), Vec3(0, 0.48f, 0), Vec3(0.75f, 0.06f, 0.08f));
            part(p, Meshes::box(), plain("dddddd"), Vec3(0, 0.3f, 0.06f), Vec3(0.03f, 0.4f, 0.03f));
        }
        break;
    case Cls::MAGE:
        tilt = 1.1f;
        part(p, Meshes::cylinder(6), wood, Vec3(0, 0.3f, 0), Vec3(0.06f, 1.3f, 0.06f));
        part(p, Meshes::sphere(8, 5), glow(up ? "8fe4ff" : "ff7a1f", 1.6f), Vec3(0, 1.0f, 0), Vec3(0.24f));
        if (up)
            for (int k = 0; k < 3; ++k) {
                // Three shards stand a third of a turn apart around the orb. Using sin(a) for the
                // x turn and −cos(a) for the z turn leans each one away from the staff; at a = 0
                // the shard sits on +x and tips towards +x.
                float a = float(k) * 2.0f * PI / 3.0f;
                part(p, Meshes::cone(4), ol("dff6ff"), Vec3(0.12f * std::cos(a), 0.95f, 0.12f * std::sin(a)),
                     Vec3(0.06f, 0.3f, 0.06f), Vec3(0.4f * std::sin(a), 0, -0.4f * std::cos(a)));
            }
        break;
    case Cls::ROGUE:
        tilt = 1.1f;
        part(p, Meshes::cylinder(6), plain("3a2a1c"), Vec3(0, 0.05f, 0), Vec3(0.06f, 0.18f, 0.06f));
        part(p, Meshes::box(), ol("6a6f78"), Vec3(0, 0.15f, 0), Vec3(0.22f, 0.05f, 0.06f));
        part(p, Meshes::box(), ol("d8dfe8"), Vec3(0, 0.45f, 0), Vec3(0.09f, 0.55f, 0.03f));
        break;
    case Cls::PRIEST:
        part(p, Meshes::cylinder(6), ol(up ? "2c2236" : "d9d3c2"), Vec3(0, 0.3f, 0),
             Vec3(0.06f, 1.25f, 0.06f));
        // Ring and orb share the centre at y = 1.02, and the quarter turn stands the ring upright
        // around the orb. Raising one means raising the other.
        part(p, Meshes::torus(14, 5, 0.6f), ol(up ? Color::hex("6e4a9a") : Color::hex(Defs::GOLD)),
             Vec3(0, 1.02f, 0), Vec3(0.34f), Vec3(PI / 2, 0, 0));
        part(p, Meshes::sphere(8, 5), glow(up ? "b77bff" : "fff2a8", 1.7f), Vec3(0, 1.02f, 0), Vec3(0.13f));
        break;
    // Squires have already returned above, so this case only completes the switch.
    case Cls::SQUIRE:
        break;
    }
    // Applied last and to the root, so the pieces above can be placed as if the weapon stood
    // upright along +y.
    root->set_rotation(Vec3(tilt, 0, 0));
    return root;
}
