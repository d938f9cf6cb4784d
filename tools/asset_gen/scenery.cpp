/*
 * Models the castle towers and nature props from simple solids and paints the grey noise of the
 * forest texture. Each model fills a ShapeBuilder, setting a colour before the shapes that use it,
 * and add_mesh then bakes the builder into a mesh node under the model's root. Colours live in the
 * vertices, so these models need no palette atlas. Solids overlap on purpose, which hides their
 * seams.
 */
#include <cmath>

#include "pack.h"
#include "platform/core/rng.h"
#include "platform/image/texture_2d.h"
#include "platform/scene/mesh_instance_3d.h"
#include "shape_builder.h"

using plat::Color;
using plat::Vec3;

namespace gen {

namespace {

// Without vertex_color the colours passed to set_color would not reach the surface, since no
// texture is set here.
std::shared_ptr<plat::StandardMaterial> vertex_material() {
    auto mat = std::make_shared<plat::StandardMaterial>();
    mat->vertex_color = true;
    mat->shading = plat::Material::Shading::WRAP;
    mat->specular = 0.1f;
    mat->specular_highlights = false;
    return mat;
}

plat::MeshInstance3D* add_mesh(plat::Node3D& root, const std::string& name, const ShapeBuilder& b) {
    auto* mi = root.add_child(std::make_unique<plat::MeshInstance3D>(name));
    mi->set_mesh(b.commit(vertex_material()));
    return mi;
}

} // namespace

// The stone is stacked by centre and height: the wall at 2.6 with height 4 spans 0.6 to 4.6, and
// the next ring starts at 4.5, inside it. Move one part and its neighbours must follow.
std::unique_ptr<plat::Node3D> build_tower(bool red) {
    auto root = std::make_unique<plat::Node3D>(red ? "Tower_Red" : "Tower_Blue");
    ShapeBuilder stone;
    Color wall = Color::hex("a8a196"), dark = Color::hex("7d776e"), door = Color::hex("5a3b26");
    stone.set_color(dark);
    stone.frustum(Vec3(0, 0.3f, 0), 0.6f, 1.75f, 1.7f, 12);
    stone.set_color(wall);
    stone.frustum(Vec3(0, 2.6f, 0), 4.0f, 1.6f, 1.45f, 12);
    stone.set_color(dark);
    stone.frustum(Vec3(0, 4.75f, 0), 0.5f, 1.6f, 1.75f, 12);
    stone.set_color(wall);
    stone.frustum(Vec3(0, 5.15f, 0), 0.3f, 1.75f, 1.75f, 12);
    // Eight battlements, 45 degrees apart. Each is turned by its own angle, so its 0.4 deep side
    // stays in line with the radius.
    for (int k = 0; k < 8; ++k) {
        float a = float(k) * float(M_PI) / 4.0f;
        stone.box(Vec3(1.55f * std::sin(a), 5.55f, 1.55f * std::cos(a)), Vec3(0.6f, 0.5f, 0.4f),
                  Vec3(0, a, 0));
    }
    stone.set_color(door);
    stone.box(Vec3(0, 0.75f, 1.58f), Vec3(0.8f, 1.5f, 0.12f));
    stone.set_color(Color::hex("2a2430"));
    // The wall narrows upward, to a radius of about 1.53 at height 2.4 and 1.48 at 3.8. The slits'
    // front at 1.55 clears it at both.
    for (float y : {2.4f, 3.8f}) stone.box(Vec3(0, y, 1.5f), Vec3(0.22f, 0.5f, 0.1f));
    add_mesh(*root, "Tower_Stone", stone);

    ShapeBuilder roof;
    // Only the root's name and this tile colour depend on the team.
    Color tile = red ? Color::hex("c8402a") : Color::hex("3a6ac8");
    roof.set_color(tile);
    roof.frustum(Vec3(0, 6.9f, 0), 2.6f, 1.35f, 0.0f, 12);
    roof.set_color(tile.darkened(0.25f));
    roof.frustum(Vec3(0, 5.7f, 0), 0.2f, 1.5f, 1.35f, 12);
    roof.set_color(Color::hex("ffcf3a"));
    roof.ellipsoid(Vec3(0, 8.3f, 0), Vec3(0.16f), 6, 3);
    add_mesh(*root, "Tower_Roof", roof);
    return root;
}

std::unique_ptr<plat::Node3D> build_nature(const std::string& model) {
    auto root = std::make_unique<plat::Node3D>(model);
    ShapeBuilder b;
    Color bark = Color::hex("7a5234"), needle = Color::hex("3f7a3e"), leaf = Color::hex("5f9e3e");
    if (model == "Pine") {
        b.set_color(bark);
        b.frustum(Vec3(0, 0.5f, 0), 1.0f, 0.18f, 0.14f, 6);
        // The cones span 0.55 to 1.85, 1.3 to 2.6 and 2.05 to 3.35, each tip hidden in the next
        // cone. The growing turn keeps their seven-sided outlines from lining up.
        for (int k = 0; k < 3; ++k) {
            b.set_color(needle.lightened(0.06f * float(k)));
            b.frustum(Vec3(0, 1.2f + 0.75f * float(k), 0), 1.3f, 1.05f - 0.25f * float(k), 0.0f, 7,
                      Vec3(0, 0.4f * float(k), 0));
        }
    } else if (model == "Tree_Round") {
        b.set_color(bark);
        b.frustum(Vec3(0, 0.6f, 0), 1.2f, 0.2f, 0.15f, 6);
        const Vec3 blobs[4] = {
            {0, 1.75f, 0}, {0.45f, 1.5f, 0.2f}, {-0.4f, 1.55f, -0.15f}, {0.05f, 2.15f, -0.1f}};
        for (int k = 0; k < 4; ++k) {
            b.set_color(leaf.lightened(0.05f * float(k)));
            b.ellipsoid(blobs[k], Vec3(0.75f - 0.1f * float(k)), 8, 5, Vec3(0, 0.5f * float(k), 0));
        }
    } else if (model == "Tree_Bare") {
        b.set_color(bark);
        b.frustum(Vec3(0, 0.8f, 0), 1.6f, 0.18f, 0.1f, 6);
        // The pitch of 0.7 leans a branch outward before the yaw turns it to its side of the
        // trunk. Its centre is 0.3 out and half its length 0.4, so the inner end comes back to
        // about 0.04 from the trunk's axis.
        for (int k = 0; k < 4; ++k) {
            float a = float(k) * 1.7f;
            b.frustum(Vec3(0.3f * std::sin(a), 1.5f + 0.15f * float(k), 0.3f * std::cos(a)), 0.8f, 0.07f,
                      0.03f, 5, Vec3(0.7f, a, 0));
        }
    } else if (model == "Rock") {
        b.set_color(Color::hex("8d8a86"));
        b.ellipsoid(Vec3(0, 0.45f, 0), Vec3(0.75f, 0.5f, 0.6f), 7, 3, Vec3(0.1f, 0.3f, 0.05f));
        b.set_color(Color::hex("a29e98"));
        b.ellipsoid(Vec3(0.35f, 0.3f, 0.3f), Vec3(0.35f, 0.3f, 0.3f), 6, 2, Vec3(0, 0.8f, 0.2f));
    } else if (model == "Bush") {
        for (int k = 0; k < 3; ++k) {
            b.set_color(leaf.darkened(0.05f * float(k)));
            float a = float(k) * 2.1f;
            b.ellipsoid(Vec3(0.3f * std::sin(a), 0.35f, 0.3f * std::cos(a)), Vec3(0.45f, 0.38f, 0.45f), 7, 3);
        }
    }
    // An unknown name matches no branch above and gets here with an empty builder.
    add_mesh(*root, model + "_mesh", b);
    return root;
}

plat::Image make_forest_texture() {
    plat::Image image = plat::Image::create(64, 64);
    // The fixed seed and one draw per pixel, row by row, make the image repeatable; an extra draw
    // or swapped loops would change the pattern.
    plat::Rng rng(4242);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float v = 0.86f + 0.14f * rng.randf();
            image.set_pixel(x, y, Color{v, v, v, 1.0f});
        }
    return image;
}

} // namespace gen
