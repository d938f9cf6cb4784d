#include <cmath>

#include "atlas.h"
#include "pack.h"
#include "platform/scene/mesh_instance_3d.h"
#include "shape_builder.h"

using plat::Vec3;

namespace gen {

namespace {

// World up as seen in the hand slot at rest (the slot's +Y points forward and up): long shafts are built
// along it so that staffs stand upright in a relaxed hand.
const Vec3 UPRIGHT = glm::normalize(Vec3(0.0f, 0.6f, -0.8f));
// Pitch that turns +Y onto UPRIGHT.
const float UPRIGHT_PITCH = -std::acos(0.6f);

struct Maker {
    ShapeBuilder b;
    Maker& cell(int c) {
        b.set_cell(c);
        return *this;
    }
};

void blade(Maker& m, float length, float width, int guard_cell) {
    m.cell(LEATHER_DARK).b.frustum(Vec3(0, 0.02f, 0), 0.3f, 0.055f, 0.055f, 6);
    m.cell(GOLD).b.ellipsoid(Vec3(0, -0.16f, 0), Vec3(0.08f), 6, 3);
    m.cell(guard_cell).b.box(Vec3(0, 0.2f, 0), Vec3(width * 3.0f, 0.08f, 0.12f));
    m.cell(BLADE).b.box(Vec3(0, 0.24f + length * 0.5f, 0), Vec3(width, length, 0.05f));
    m.b.frustum(Vec3(0, 0.24f + length + 0.08f, 0), 0.16f, width * 0.72f, 0.0f, 4,
                Vec3(0, float(M_PI) / 4, 0), 0.3f);
    m.cell(METAL_DARK)
        .b.box(Vec3(0, 0.26f + length * 0.45f, 0.026f), Vec3(width * 0.3f, length * 0.8f, 0.01f));
}

void build(Maker& m, const std::string& item) {
    ShapeBuilder& b = m.b;
    if (item == "sword_1handed") {
        blade(m, 0.85f, 0.15f, GOLD);
    } else if (item == "sword_2handed_color") {
        m.cell(LEATHER_DARK).b.frustum(Vec3(0, -0.05f, 0), 0.5f, 0.06f, 0.06f, 6);
        blade(m, 1.25f, 0.2f, TEAM);
    } else if (item == "dagger") {
        m.cell(LEATHER_DARK).b.frustum(Vec3(0, 0.02f, 0), 0.24f, 0.05f, 0.05f, 6);
        m.cell(METAL_DARK).b.box(Vec3(0, 0.16f, 0), Vec3(0.3f, 0.06f, 0.1f));
        m.cell(BLADE).b.frustum(Vec3(0, 0.45f, 0), 0.55f, 0.09f, 0.0f, 4, Vec3(0, float(M_PI) / 4, 0), 0.35f);
    } else if (item == "shield_badge_color") {
        // Round shield facing along the slot's +Y (forward), the fist behind its centre.
        m.cell(METAL_DARK).b.frustum(Vec3(0, 0.1f, 0), 0.08f, 0.58f, 0.58f, 12);
        m.cell(TEAM).b.frustum(Vec3(0, 0.15f, 0), 0.06f, 0.5f, 0.5f, 12);
        m.cell(GOLD).b.frustum(Vec3(0, 0.2f, 0), 0.06f, 0.22f, 0.16f, 8);
        m.cell(TEAM_LIGHT).b.ellipsoid(Vec3(0, 0.22f, 0), Vec3(0.1f, 0.06f, 0.1f), 6, 3);
    } else if (item == "shield_square_color") {
        m.cell(METAL).b.box(Vec3(0, 0.1f, -0.05f), Vec3(0.95f, 0.08f, 1.1f));
        m.cell(TEAM).b.box(Vec3(0, 0.15f, -0.05f), Vec3(0.8f, 0.04f, 0.95f));
        m.cell(GOLD).b.box(Vec3(0, 0.18f, -0.05f), Vec3(0.14f, 0.04f, 0.95f));
        b.box(Vec3(0, 0.18f, -0.05f), Vec3(0.8f, 0.04f, 0.14f));
        m.cell(METAL_DARK).b.ellipsoid(Vec3(0, 0.22f, -0.05f), Vec3(0.14f, 0.08f, 0.14f), 6, 3);
    } else if (item == "bow_withString") {
        // Built with its limbs along Z and the arrow flying along +Y; `bow_basis` stands it in the hand.
        m.cell(WOOD).b.frustum(Vec3(0, 0, 0), 0.42f, 0.06f, 0.06f, 6, Vec3(float(M_PI) / 2, 0, 0));
        for (float s : {1.0f, -1.0f}) {
            b.frustum(Vec3(0, -0.09f, 0.5f * s), 0.56f, 0.05f, 0.035f, 6,
                      Vec3(float(M_PI) / 2 + 0.35f * s, 0, 0));
            m.cell(LEATHER_DARK).b.ellipsoid(Vec3(0, -0.19f, 0.77f * s), Vec3(0.05f), 5, 2);
            m.cell(WOOD);
        }
        m.cell(STRING).b.box(Vec3(0, -0.19f, 0), Vec3(0.015f, 0.015f, 1.54f));
        m.cell(LEATHER_DARK).b.frustum(Vec3(0, 0, 0), 0.16f, 0.07f, 0.07f, 6, Vec3(float(M_PI) / 2, 0, 0));
    } else if (item == "crossbow_2handed") {
        // The stock runs along the slot's +Z.
        m.cell(WOOD).b.box(Vec3(0, 0, 0.35f), Vec3(0.14f, 0.16f, 0.95f));
        m.cell(WOOD_DARK).b.box(Vec3(0, -0.05f, -0.2f), Vec3(0.16f, 0.24f, 0.3f));
        m.cell(METAL_DARK).b.box(Vec3(0, 0.04f, 0.78f), Vec3(1.0f, 0.07f, 0.1f));
        m.cell(STRING).b.box(Vec3(0, 0.06f, 0.62f), Vec3(0.9f, 0.02f, 0.02f));
        m.cell(METAL).b.box(Vec3(0, 0.1f, 0.5f), Vec3(0.04f, 0.04f, 0.6f));
    } else if (item == "smokebomb") {
        m.cell(METAL_DARK).b.ellipsoid(Vec3(0, 0.16f, 0), Vec3(0.2f), 8, 5);
        m.cell(LEATHER).b.frustum(Vec3(0, 0.38f, 0), 0.08f, 0.07f, 0.07f, 6);
        m.cell(WHITE).b.frustum(Vec3(0, 0.48f, 0.02f), 0.14f, 0.02f, 0.02f, 4, Vec3(0.3f, 0, 0));
        m.cell(GLOW).b.ellipsoid(Vec3(0, 0.56f, 0.05f), Vec3(0.05f), 4, 2);
    } else if (item == "staff" || item == "druid_staff") {
        bool druid = item == "druid_staff";
        Vec3 rot(UPRIGHT_PITCH, 0, 0);
        m.cell(druid ? WOOD_DARK : WOOD).b.frustum(UPRIGHT * 0.25f, 2.3f, 0.06f, 0.05f, 6, rot);
        Vec3 top = UPRIGHT * 1.45f;
        if (druid) {
            b.ellipsoid(top + UPRIGHT * 0.05f + Vec3(0, 0, 0.08f), Vec3(0.16f, 0.2f, 0.12f), 6, 3, rot);
            m.cell(CLOTH_B);
            for (int k = 0; k < 4; ++k) {
                float a = float(k) * float(M_PI) / 2.0f;
                b.ellipsoid(top + Vec3(0.16f * std::cos(a), 0.0f, 0.16f * std::sin(a)) - UPRIGHT * 0.1f,
                            Vec3(0.1f, 0.05f, 0.16f), 5, 2, Vec3(0.4f, a, 0));
            }
            m.cell(GEM).b.ellipsoid(top + UPRIGHT * 0.1f, Vec3(0.1f), 6, 3);
        } else {
            m.cell(GOLD).b.frustum(top - UPRIGHT * 0.08f, 0.12f, 0.08f, 0.14f, 8, rot);
            m.cell(GLOW).b.ellipsoid(top + UPRIGHT * 0.12f, Vec3(0.17f), 8, 4);
        }
    } else if (item == "wand") {
        m.cell(WOOD_DARK).b.frustum(Vec3(0, 0.22f, 0), 0.6f, 0.04f, 0.025f, 6);
        m.cell(GOLD).b.frustum(Vec3(0, 0.0f, 0), 0.12f, 0.05f, 0.05f, 6);
        m.cell(GLOW).b.ellipsoid(Vec3(0, 0.56f, 0), Vec3(0.07f, 0.1f, 0.07f), 5, 2);
    } else if (item == "spellbook_open") {
        // An open book lying on the palm, its pages facing up out of the hand.
        for (float s : {1.0f, -1.0f}) {
            m.cell(CLOTH_B).b.box(Vec3(0.2f * s, 0.05f, -0.1f), Vec3(0.4f, 0.05f, 0.5f),
                                  Vec3(0, 0, -0.25f * s));
            m.cell(WHITE).b.box(Vec3(0.19f * s, 0.09f, -0.1f), Vec3(0.36f, 0.05f, 0.44f),
                                Vec3(0, 0, -0.25f * s));
        }
        m.cell(GLOW).b.ellipsoid(Vec3(0, 0.25f, -0.1f), Vec3(0.07f), 4, 2);
    } else if (item == "engineer_Wrench") {
        m.cell(LEATHER).b.frustum(Vec3(0, 0.05f, 0), 0.3f, 0.06f, 0.06f, 6);
        m.cell(METAL_DARK).b.box(Vec3(0, 0.42f, 0), Vec3(0.08f, 0.5f, 0.06f));
        m.cell(METAL).b.box(Vec3(0, 0.72f, 0), Vec3(0.3f, 0.14f, 0.08f));
        b.box(Vec3(0.11f, 0.84f, 0), Vec3(0.08f, 0.18f, 0.08f));
        b.box(Vec3(-0.11f, 0.84f, 0), Vec3(0.08f, 0.18f, 0.08f));
    }
}

const char* palette_of(const std::string& item) {
    if (item.rfind("sword", 0) == 0 || item.rfind("shield", 0) == 0) return "knight";
    if (item == "bow_withString") return "ranger";
    if (item == "crossbow_2handed" || item == "smokebomb" || item == "dagger") return "rogue";
    if (item == "staff" || item == "wand" || item == "spellbook_open") return "mage";
    if (item == "druid_staff") return "druid";
    return "engineer";
}

// The scout's bow hangs in a holder that follows the bow hand while aiming. Drawn and on release, world up
// and the line of the shot lie about along these axes of that holder, so the bow turned onto them stands
// upright with its arrow towards the target.
plat::Basis bow_basis() {
    const Vec3 up = glm::normalize(Vec3(-0.066f, -0.977f, 0.2f));
    Vec3 shot = glm::normalize(Vec3(-0.257f, 0.21f, 0.943f));
    shot = glm::normalize(shot - up * glm::dot(shot, up));
    return plat::Basis(glm::cross(shot, up), shot, up);
}

} // namespace

std::unique_ptr<plat::Node3D> build_weapon(const std::string& item) {
    Maker m;
    build(m, item);
    auto root = std::make_unique<plat::Node3D>(item);
    auto* mi = root->add_child(std::make_unique<plat::MeshInstance3D>(item + "_mesh"));
    mi->set_mesh(m.b.commit(palette_material(palette_of(item))));
    if (item == "bow_withString") mi->set_basis(bow_basis());
    return root;
}

} // namespace gen
