/*
 * Models the figures of the pack out of simple shapes and binds them to the rig. build_figure
 * creates the skeleton, and add_figure_body, which the animation files use too, lets dress pick
 * the body, clothes and gear by name. The shapes go through Body, which sets the bone and the
 * atlas cell for whatever is added next. All shapes of a figure end up in one mesh with one
 * palette material, so colours come from texture coordinates alone. Coordinates are in the
 * skeleton's space at rest, with +Y up, +Z to the front and +X to the figure's left.
 */
#include <algorithm>
#include <cmath>

#include "atlas.h"
#include "pack.h"
#include "platform/image/texture_2d.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"
#include "rig.h"
#include "shape_builder.h"

using plat::Vec3;

namespace gen {

// The texture is the atlas for the first skin and the first team. Another atlas of the same size
// recolours the figure without a change to the mesh, as the cells stay in place.
std::shared_ptr<plat::StandardMaterial> palette_material(const std::string& palette) {
    // A name that is not in PALETTES keeps index 0 and gets the rogue colours.
    int index = 0;
    for (size_t i = 0; i < PALETTES.size(); ++i)
        if (palette == PALETTES[i]) index = int(i);
    auto mat = std::make_shared<plat::StandardMaterial>();
    mat->albedo_texture = std::make_shared<plat::Texture2D>(make_atlas(index, 0, 0));
    mat->shading = plat::Material::Shading::TOON;
    mat->specular = 0.0f;
    mat->specular_highlights = false;
    return mat;
}

namespace {

// Places shapes on the rig: every call binds its shape to the named bone.
class Body {
public:
    // Keeps a reference, so the skeleton has to outlive the Body, and it needs its bones before
    // the first call of on.
    Body(const plat::Skeleton3D& skeleton) : _skeleton(skeleton) { _b.set_skinned(true); }

    // Bone and cell stay in force until the next call, so several shapes may follow one call; a
    // shape added without a new call lands on the bone and colour of the one before.
    Body& on(const char* bone, int cell) {
        _b.set_joint(_skeleton.find_bone(bone));
        _b.set_cell(cell);
        return *this;
    }
    ShapeBuilder& shapes() { return _b; }

    // A limb piece from a to b (in the skeleton's space) with radii r0 at a and r1 at b.
    void limb(Vec3 a, Vec3 b, float r0, float r1, int segments = 7, float squash = 1.0f) {
        // a and b must differ, since the direction is divided by the length. For the left thigh,
        // from (0.24, 1, 0) to (0.24, 0.5, 0), the direction is (0, -1, 0) and the pitch comes out
        // as pi, which turns the piece over so that r0 stays at the hip and r1 points to the knee.
        Vec3 d = b - a;
        float len = glm::length(d);
        Vec3 dir = d / len;
        // Turn +Y onto dir: pitch about X, then yaw about Y (Euler order Z, X, Y).
        float pitch = std::acos(std::clamp(dir.y, -1.0f, 1.0f));
        float yaw = std::atan2(dir.x, dir.z);
        // A vertical limb has no heading, and rounding noise in x and z would otherwise turn its
        // facets at random.
        if (std::abs(dir.x) < 1e-6f && std::abs(dir.z) < 1e-6f) yaw = 0.0f;
        _b.frustum((a + b) * 0.5f, len, r0, r1, segments, Vec3(pitch, yaw, 0.0f), squash);
    }
    // An arm point `distance` along the side's arm from the shoulder.
    static Vec3 arm(float side, float distance) {
        // The arm runs down and slightly outward at rest: a distance of 0.52 is about 0.15 to the
        // side and 0.5 down from the shoulder. All arm pieces use this line, so they stay aligned
        // with each other.
        return rig_global_rest(side > 0 ? "upperarm.l" : "upperarm.r").origin +
               glm::normalize(Vec3(0.3f * side, -1.0f, 0.0f)) * distance;
    }

private:
    const plat::Skeleton3D& _skeleton;
    ShapeBuilder _b;
};

// The three parameters are atlas cells, which lets dress recolour one body for each figure.
// Neighbouring pieces overlap on purpose in their numbers, such as the thigh ending at 0.5 and the
// shin starting at 0.54, because each follows one bone and a bent joint would otherwise open a
// gap.
void base_body(Body& body, int tunic, int trousers, int sleeves) {
    ShapeBuilder& s = body.shapes();
    // Head: big and round, with a friendly face.
    body.on("head", SKIN);
    s.ellipsoid(Vec3(0, 2.5f, 0.02f), Vec3(0.6f, 0.56f, 0.55f), 10, 6);
    s.ellipsoid(Vec3(0.58f, 2.46f, 0.02f), Vec3(0.07f, 0.12f, 0.08f), 5, 3);
    s.ellipsoid(Vec3(-0.58f, 2.46f, 0.02f), Vec3(0.07f, 0.12f, 0.08f), 5, 3);
    body.on("head", SKIN_SHADE);
    s.ellipsoid(Vec3(0, 2.4f, 0.56f), Vec3(0.07f, 0.06f, 0.05f), 5, 3);
    // The neck belongs to the head bone and takes the shaded skin set for the nose above.
    body.limb(Vec3(0, 1.9f, 0), Vec3(0, 2.1f, 0), 0.17f, 0.17f, 6);
    for (float side : {1.0f, -1.0f}) {
        body.on("head", EYE);
        s.ellipsoid(Vec3(0.22f * side, 2.52f, 0.49f), Vec3(0.085f, 0.13f, 0.07f), 6, 3);
        body.on("head", EYE_WHITE);
        // The highlight sits further forward than the eye, 0.54 against 0.49, so it shows through
        // the front of it.
        s.ellipsoid(Vec3(0.19f * side, 2.57f, 0.54f), Vec3(0.03f, 0.035f, 0.02f), 4, 2);
        body.on("head", BLUSH);
        s.ellipsoid(Vec3(0.36f * side, 2.36f, 0.43f), Vec3(0.09f, 0.05f, 0.05f), 5, 2);
    }
    body.on("head", MOUTH);
    s.box(Vec3(0, 2.28f, 0.52f), Vec3(0.14f, 0.04f, 0.04f));

    // Torso: belly on the hips, chest above; the chest's front lies 0.4 ahead of the chest bone.
    body.on("hips", trousers);
    s.ellipsoid(Vec3(0, 1.1f, 0), Vec3(0.42f, 0.26f, 0.34f), 9, 4);
    body.on("spine", tunic);
    s.ellipsoid(Vec3(0, 1.32f, 0), Vec3(0.46f, 0.28f, 0.37f), 9, 4);
    body.on("chest", tunic);
    s.ellipsoid(Vec3(0, 1.6f, 0), Vec3(0.5f, 0.34f, 0.4f), 9, 4);
    body.on("spine", LEATHER_DARK);
    // At 0.45 the belt is wider than the tunic at this height, which is about 0.42, so it stays
    // visible all round.
    s.frustum(Vec3(0, 1.2f, 0), 0.1f, 0.45f, 0.45f, 10, Vec3(0), 0.8f);
    body.on("spine", GOLD);
    s.box(Vec3(0, 1.2f, 0.36f), Vec3(0.14f, 0.12f, 0.05f));

    // Arms with hands.
    for (float side : {1.0f, -1.0f}) {
        std::string x = side > 0 ? ".l" : ".r";
        body.on(("upperarm" + x).c_str(), sleeves);
        s.ellipsoid(Body::arm(side, 0.02f), Vec3(0.19f), 6, 4);
        body.limb(Body::arm(side, 0.0f), Body::arm(side, 0.52f), 0.15f, 0.13f);
        body.on(("lowerarm" + x).c_str(), SKIN);
        body.limb(Body::arm(side, 0.5f), Body::arm(side, 0.86f), 0.12f, 0.1f);
        body.on(("lowerarm" + x).c_str(), sleeves);
        // The cuff is thicker than the forearm it surrounds, 0.13 against at most 0.12, and so
        // covers the skin there.
        body.limb(Body::arm(side, 0.74f), Body::arm(side, 0.84f), 0.13f, 0.13f);
        body.on(("hand" + x).c_str(), SKIN);
        s.ellipsoid(Body::arm(side, 0.98f), Vec3(0.14f, 0.14f, 0.13f), 6, 4);
        // Legs and boots.
        body.on(("upperleg" + x).c_str(), trousers);
        body.limb(Vec3(0.24f * side, 1.0f, 0), Vec3(0.24f * side, 0.5f, 0), 0.18f, 0.15f);
        body.on(("lowerleg" + x).c_str(), trousers);
        body.limb(Vec3(0.24f * side, 0.54f, 0), Vec3(0.24f * side, 0.22f, 0), 0.15f, 0.13f);
        body.on(("lowerleg" + x).c_str(), BOOT);
        body.limb(Vec3(0.24f * side, 0.34f, 0), Vec3(0.24f * side, 0.14f, 0), 0.16f, 0.16f);
        body.on(("foot" + x).c_str(), BOOT);
        s.box(Vec3(0.24f * side, 0.08f, 0.07f), Vec3(0.28f, 0.16f, 0.42f));
        s.ellipsoid(Vec3(0.24f * side, 0.1f, 0.26f), Vec3(0.14f, 0.09f, 0.1f), 6, 3);
    }
}

void hair_cap(Body& body) {
    ShapeBuilder& s = body.shapes();
    body.on("head", HAIR);
    // A little wider than the head, 0.63 against 0.6, but set back: its front reaches z = 0.46 and
    // the head's 0.57, which leaves the face free.
    s.ellipsoid(Vec3(0, 2.66f, -0.1f), Vec3(0.63f, 0.46f, 0.56f), 10, 5);
    s.ellipsoid(Vec3(0.18f, 2.86f, 0.34f), Vec3(0.22f, 0.12f, 0.16f), 6, 3, Vec3(0.3f, 0, -0.3f));
    s.ellipsoid(Vec3(-0.14f, 2.88f, 0.3f), Vec3(0.2f, 0.12f, 0.16f), 6, 3, Vec3(0.3f, 0, 0.3f));
}

void cape(Body& body, int cell) {
    // The whole cape follows the chest as one stiff plate.
    body.on("chest", cell);
    body.shapes().box(Vec3(0, 1.35f, -0.42f), Vec3(0.82f, 0.9f, 0.08f), Vec3(-0.12f, 0, 0));
}

void skirt(Body& body, int cell, float bottom) {
    body.on("hips", cell);
    // Reaches from `bottom` up to 1.15: for 0.3 the centre is at 0.725 and the height is 0.85. It
    // hangs on the hips alone, so the legs move inside it without bending it.
    body.shapes().frustum(Vec3(0, (1.15f + bottom) * 0.5f, 0), 1.15f - bottom, 0.56f, 0.44f, 10, Vec3(0),
                          0.85f);
}

// Each branch starts with base_body and layers clothes over it, and each uses the TEAM cell
// somewhere, so the team can be told on every figure. A name without a branch adds no shapes,
// while palette_of answers druid for it; a new figure needs an entry in both.
void dress(Body& body, const std::string& name) {
    ShapeBuilder& s = body.shapes();
    if (name == "Rogue") {
        base_body(body, TEAM, CLOTH_B, TEAM);
        hair_cap(body);
        body.on("chest", LEATHER);
        s.box(Vec3(0, 1.55f, 0.0f), Vec3(0.12f, 0.86f, 0.84f), Vec3(0, 0, 0.7f));
    } else if (name == "Rogue_Hooded") {
        base_body(body, TEAM, CLOTH_B, CLOTH_A);
        body.on("head", CLOTH_A);
        s.ellipsoid(Vec3(0, 2.6f, -0.14f), Vec3(0.68f, 0.62f, 0.6f), 10, 6);
        s.frustum(Vec3(0, 2.95f, -0.55f), 0.5f, 0.22f, 0.0f, 6, Vec3(-1.1f, 0, 0));
        body.on("head", CLOTH_B);
        s.box(Vec3(0, 2.27f, 0.38f), Vec3(0.9f, 0.2f, 0.34f));
        cape(body, CLOTH_A);
    } else if (name == "Engineer") {
        base_body(body, TEAM, CLOTH_B, CLOTH_A);
        hair_cap(body);
        body.on("chest", LEATHER);
        s.box(Vec3(0, 1.38f, 0.38f), Vec3(0.62f, 0.62f, 0.08f));
        body.on("chest", METAL_DARK);
        s.box(Vec3(0, 1.55f, -0.5f), Vec3(0.6f, 0.6f, 0.26f));
        body.on("chest", GOLD);
        s.box(Vec3(0, 1.55f, -0.64f), Vec3(0.3f, 0.2f, 0.04f));
        for (float side : {1.0f, -1.0f}) {
            body.on("head", GOLD);
            s.frustum(Vec3(0.2f * side, 2.8f, 0.46f), 0.1f, 0.14f, 0.14f, 8, Vec3(1.2f, 0, 0));
            body.on("head", GLOW);
            s.frustum(Vec3(0.2f * side, 2.81f, 0.5f), 0.04f, 0.1f, 0.1f, 8, Vec3(1.2f, 0, 0));
        }
    } else if (name == "Knight") {
        base_body(body, TEAM, METAL_DARK, METAL);
        body.on("chest", METAL);
        // The breastplate is slightly larger than the chest of base_body, 0.54 against 0.5, so it
        // encloses it.
        s.ellipsoid(Vec3(0, 1.62f, 0.03f), Vec3(0.54f, 0.36f, 0.42f), 9, 4);
        body.on("chest", TEAM);
        s.box(Vec3(0, 1.45f, 0.4f), Vec3(0.34f, 0.5f, 0.06f));
        body.on("head", METAL);
        s.ellipsoid(Vec3(0, 2.62f, -0.02f), Vec3(0.65f, 0.5f, 0.6f), 10, 5);
        body.on("head", METAL_DARK);
        s.frustum(Vec3(0, 2.62f, -0.02f), 0.08f, 0.66f, 0.66f, 12, Vec3(0), 0.93f);
    } else if (name == "Ranger") {
        base_body(body, TEAM, CLOTH_B, CLOTH_A);
        hair_cap(body);
        cape(body, CLOTH_A);
        body.on("chest", LEATHER);
        body.limb(Vec3(0.25f, 1.2f, -0.5f), Vec3(-0.2f, 1.95f, -0.5f), 0.13f, 0.13f, 7);
        body.on("chest", WHITE);
        s.ellipsoid(Vec3(-0.22f, 2.0f, -0.5f), Vec3(0.12f, 0.1f, 0.1f), 5, 3);
    } else if (name == "Mage") {
        base_body(body, CLOTH_A, CLOTH_A, CLOTH_A);
        hair_cap(body);
        skirt(body, CLOTH_A, 0.3f);
        body.on("spine", TEAM);
        // Wider and taller than the belt of base_body, 0.47 and 0.14 against 0.45 and 0.1, so the
        // sash lies over the leather.
        s.frustum(Vec3(0, 1.2f, 0), 0.14f, 0.47f, 0.47f, 10, Vec3(0), 0.82f);
        body.on("head", WHITE);
        s.ellipsoid(Vec3(0, 2.2f, 0.42f), Vec3(0.32f, 0.22f, 0.16f), 7, 3);
        body.on("chest", TEAM);
        s.box(Vec3(0, 1.6f, 0.38f), Vec3(0.2f, 0.5f, 0.06f));
    } else if (name == "Druid") {
        base_body(body, CLOTH_A, CLOTH_A, CLOTH_A);
        skirt(body, CLOTH_A, 0.3f);
        body.on("head", HAIR);
        s.ellipsoid(Vec3(0, 2.62f, -0.14f), Vec3(0.64f, 0.52f, 0.56f), 10, 5);
        s.box(Vec3(0, 2.1f, -0.42f), Vec3(0.7f, 0.6f, 0.16f));
        body.on("head", CLOTH_B);
        for (int k = 0; k < 5; ++k) {
            // Spreads five leaves in an arc over the brow, at angles from -1 to 1. The middle one
            // is at x = 0 and z = 0.45, the first at about x = -0.5 and z = 0.2, and the yaw by
            // the same angle turns each one outward.
            float a = -1.0f + 0.5f * float(k);
            s.ellipsoid(Vec3(0.6f * std::sin(a), 2.9f, 0.55f * std::cos(a) - 0.1f), Vec3(0.12f, 0.07f, 0.16f),
                        5, 2, Vec3(0, a, 0));
        }
        body.on("spine", TEAM);
        s.frustum(Vec3(0, 1.2f, 0), 0.14f, 0.47f, 0.47f, 10, Vec3(0), 0.82f);
        body.on("chest", CLOTH_B);
        s.box(Vec3(0, 1.55f, 0.0f), Vec3(0.14f, 0.9f, 0.86f), Vec3(0, 0, -0.7f));
    }
}

const char* palette_of(const std::string& name) {
    if (name == "Rogue" || name == "Rogue_Hooded") return "rogue";
    if (name == "Engineer") return "engineer";
    if (name == "Knight") return "knight";
    if (name == "Ranger") return "ranger";
    if (name == "Mage") return "mage";
    return "druid";
}

} // namespace

void add_figure_body(plat::Node3D& skeleton_node, const std::string& name) {
    // The cast is not checked, so the node passed in has to be a Skeleton3D, already filled by
    // add_rig.
    auto& skeleton = static_cast<plat::Skeleton3D&>(skeleton_node);
    Body body(skeleton);
    dress(body, name);
    auto mesh = body.shapes().commit(palette_material(palette_of(name)));
    auto skin = std::make_shared<plat::Skin>();
    // One bind per bone in index order, to match the joint indices that Body::on took from
    // find_bone. The inverse rest cancels the bone's own rest transform, so the mesh appears as
    // modelled until a bone moves away from it.
    for (int i = 0; i < skeleton.bone_count(); ++i)
        skin->binds.push_back({skeleton.bone_name(i), skeleton.bone_global_rest(i).affine_inverse()});
    auto* mi = skeleton.add_child(std::make_unique<plat::SkinnedMeshInstance3D>(name + "_Body"));
    mi->set_mesh(mesh);
    mi->set_skin(skin);
}

// The caller owns the returned root, which in turn owns the skeleton and the body. The rig goes on
// first, because the body binds to its bones.
std::unique_ptr<plat::Node3D> build_figure(const std::string& name) {
    auto root = std::make_unique<plat::Node3D>(name);
    auto* skeleton = root->add_child(std::make_unique<plat::Skeleton3D>("Skeleton"));
    add_rig(*skeleton);
    add_figure_body(*skeleton, name);
    return root;
}

} // namespace gen
