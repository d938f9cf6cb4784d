#pragma once

#include <memory>

#include "platform/math/math.h"
#include "platform/scene/material.h"
#include "platform/scene/mesh.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/surface_builder.h"

// The game's procedural shapes: low-poly primitives of unit size (centred on the origin, within a cube of
// side 1), each built once per distinct argument set and shared immutably, plus the helpers that bake
// primitives, boxes and quads into one vertex-coloured surface. Every triangle shows its front on the side
// toward which (c − a) × (b − a) points: seen from the front its corners run clockwise.
struct Meshes {
    using MeshPtr = std::shared_ptr<const plat::Mesh>;

    // Faceted latitude-longitude sphere of radius 0.5, poles on Y: `segments` around, `rings` latitude
    // circles between the poles (so rings + 1 bands).
    static MeshPtr sphere(int segments = 10, int rings = 6);
    // Faceted upright cylinder or frustum of height 1 with `segments` sides; an end whose radius is above
    // 0 gets a flat cap.
    static MeshPtr cylinder(int segments = 8, float top = 0.5f, float bottom = 0.5f);
    // cylinder(segments, 0, 0.5): tip up, no top cap.
    static MeshPtr cone(int segments = 8);
    // Cube of side 1 with an index list, four vertices and one outward normal per face.
    static MeshPtr box();
    // Faceted tube lying flat around Y between the radii `inner` and 0.5 (the smaller one is the hole),
    // `ring` slices around, a cross-section of `segments` corners with one corner on the hole's edge.
    static MeshPtr torus(int ring = 12, int segments = 6, float inner = 0.35f);
    // Flat annulus at y = 0 facing up, outer radius 0.5, hole 0.5 × inner (0 gives a disc), `segments`
    // sectors; every normal +Y.
    static MeshPtr ring(float inner = 0.85f, int segments = 32);

    // The flat-shaded rebuild of a mesh's first surface: one unindexed triangle list with positions and
    // per-triangle normals, triangles without area dropped.
    static std::shared_ptr<plat::Mesh> facet(const plat::Mesh& source);

    // Bakes every triangle of the mesh's first surface into the builder in one colour: positions moved by
    // the transform, normals by its inverse transpose (normalised), triangle order kept.
    static void append(plat::SurfaceBuilder& builder, const plat::Mesh& mesh,
                       const plat::Transform3D& transform, plat::Color color);
    // The five faces (no bottom) of the axis-aligned box with minimum corner `origin`: the top in
    // `top_color`, or the colour lightened by 0.12 when top_color's alpha is 0; +z in the colour, −z
    // darkened by 0.12, ±x darkened by 0.06; each face with its outward axis as normal.
    static void add_box(plat::SurfaceBuilder& builder, plat::Vec3 origin, plat::Vec3 size, plat::Color color,
                        plat::Color top_color = plat::Color{0.0f, 0.0f, 0.0f, 0.0f});
    // One flat quad split along its a–c diagonal, showing toward n whichever way round its corners run;
    // every vertex has the colour and n as its normal.
    static void add_quad(plat::SurfaceBuilder& builder, plat::Vec3 a, plat::Vec3 b, plat::Vec3 c,
                         plat::Vec3 d, plat::Vec3 n, plat::Color color);

    // A shadow-casting mesh node under `parent` with the material as override, scaled, then turned by the
    // Euler angles (Z, then X, then Y), then moved to `position`.
    static plat::MeshInstance3D* part(plat::Node* parent, MeshPtr mesh,
                                      std::shared_ptr<const plat::Material> material, plat::Vec3 position,
                                      plat::Vec3 scale = plat::Vec3(1.0f),
                                      plat::Vec3 rotation = plat::Vec3(0.0f));

    // Forgets every cached mesh; meshes handed out stay valid for their holders.
    static void clear_cache();
};
