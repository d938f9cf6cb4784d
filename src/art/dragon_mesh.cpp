/*
 * Builds a whelp's body, tail and wings as vertex-coloured meshes and adds each to a parent node
 * as a mesh instance. A builder derives a Palette from one colour, gathers its shapes in one
 * SurfaceBuilder and ends in finish, which commits them. Round shapes go through tube, which takes
 * its cross-section axes from frame and its colours from shade; a spike is a short tube, while
 * fins and wing skin are single flat triangles. Tubes, fins and skin all reach the builder through
 * tri, which settles the winding, so callers may list corners in either order. No state is kept
 * between calls.
 */
#include "art/dragon_mesh.h"

#include <cmath>

#include "art/mats.h"
#include "art/meshes.h"

using plat::Color;
using plat::SurfaceBuilder;
using plat::Vec3;

namespace {

using plat::PI;
const Color WHITE{1, 1, 1, 1};

// The parent owns the new instance; the returned pointer is only a view of it and must not be
// deleted by the caller.
plat::MeshInstance3D* finish(plat::Node* parent, const SurfaceBuilder& b,
                             std::shared_ptr<const plat::Material> m, const char* name) {
    auto* mi = parent->add_child(std::make_unique<plat::MeshInstance3D>(name));
    mi->set_mesh(b.commit());
    mi->set_material_override(std::move(m));
    mi->set_cast_shadow(true);
    return mi;
}

// A smooth sphere of diameter 1 (8 segments, 4 rings) for the eyes and nostrils.
std::shared_ptr<plat::Mesh> smooth_sphere() {
    SurfaceBuilder b;
    const int seg = 8, rings = 4;
    auto at = [&](int r, int s) {
        float lat = PI * (float(r) / float(rings + 1) - 0.5f), lon = 2.0f * PI * float(s) / float(seg);
        return Vec3(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)) * 0.5f;
    };
    // at(r + 1, s) takes r up to 5, so there are five bands, with the poles at r = 0 and r = 5. A
    // quad touching a pole has two corners at one point, and tri drops its empty half, which
    // leaves 8 × (5 × 2 − 2) = 64 triangles.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < seg; ++s) {
            Vec3 a = at(r, s), bb = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            // The sphere is centred on the origin, so the direction to a corner is also its
            // normal.
            Vec3 na = plat::safe_normalized(a), nb = plat::safe_normalized(bb), nc = plat::safe_normalized(c),
                 nd = plat::safe_normalized(d);
            DragonMesh::tri(b, a, bb, c, na, nb, nc, WHITE, WHITE, WHITE);
            DragonMesh::tri(b, a, c, d, na, nc, nd, WHITE, WHITE, WHITE);
        }
    return b.commit();
}

// size is the full extent rather than a radius, because the sphere's diameter is 1: a width of
// 0.28 reaches 0.14 to either side of the centre.
void blob(SurfaceBuilder& b, const plat::Mesh& sphere, Vec3 centre, Vec3 size, Color color) {
    Meshes::append(b, sphere, plat::Transform3D(plat::Basis::from_scale(size), centre), color);
}

} // namespace

// The shades are mixed from c, so one colour recolours the whole whelp; horn alone ignores c,
// which keeps horns and claws alike on every whelp.
DragonMesh::Palette::Palette(Color c)
    : body(c), belly(c.lightened(0.5f).lerp(Color::hex("fff1c4"), 0.4f)), dark(c.darkened(0.35f)),
      horn(Color::hex("f6e7b8")), spine(c.lightened(0.2f).lerp(Color::hex("ffcf5a"), 0.55f)),
      skin(c.lerp(WHITE, 0.18f)), skin_edge(c.lerp(Color::hex("fff1c4"), 0.45f)) {}

// Culling is off because fins and wing skin are one triangle thick and would vanish from behind.
// The changes go on a duplicate so that they don't reach the material it was copied from. Each
// call makes another copy, so parts that should share one must be given the same pointer.
std::shared_ptr<plat::StandardMaterial> DragonMesh::material() {
    auto m = Mats::vertex(true)->duplicate_standard();
    m->cull = plat::Material::Cull::NONE;
    m->next_pass = Mats::outline();
    return m;
}

// t must have unit length: taking t * t.y away from +Y then leaves the part of +Y square to t. For
// t = +Z this gives up = +Y and side = −X.
void DragonMesh::frame(Vec3 t, Vec3& up, Vec3& side) {
    up = Vec3(0, 1, 0) - t * t.y;
    // A vertical t leaves almost nothing to normalize, so −Z stands in for up.
    if (glm::length(up) < 0.01f) up = Vec3(0, 0, -1);
    up = glm::normalize(up);
    side = glm::normalize(glm::cross(t, up));
}

// i is the corner's index round a tube's ring, where sin is 1 at the top and −1 at the bottom.
// With n = 12, corner 3 is the top (d = −1, pure top colour), corner 0 is the side (d = 0, still
// top), corner 7 has d = 0.5 and is nearly belly, and corner 9 is the bottom (d = 1, pure belly).
Color DragonMesh::shade(int i, int n, Color top, Color belly) {
    float d = -std::sin(2.0f * PI * float(i) / float(n));
    return top.lerp(belly, plat::smoothstep(0.1f, 0.55f, d));
}

void DragonMesh::tri(SurfaceBuilder& b, Vec3 pa, Vec3 pb, Vec3 pc, Vec3 na, Vec3 nb, Vec3 nc, Color ca,
                     Color cb, Color cc) {
    // The operands are in the reverse of the usual order, so f points along the normals when the
    // corners run clockwise as seen from outside.
    Vec3 f = glm::cross(pc - pa, pb - pa);
    // Slivers and collapsed triangles are dropped here; tube and smooth_sphere rely on this where
    // a ring shrinks to a point.
    if (glm::dot(f, f) < 1e-12f) return;
    // Position, normal and colour of the two corners are swapped together, or the shading would
    // land on the wrong corner.
    if (glm::dot(f, na + nb + nc) < 0.0f) {
        std::swap(pb, pc);
        std::swap(nb, nc);
        std::swap(cb, cc);
    }
    // Normal and colour are set before each add_vertex, which stores the corner with the values
    // current at that moment.
    b.set_normal(na);
    b.set_color(ca);
    b.add_vertex(pa);
    b.set_normal(nb);
    b.set_color(cb);
    b.add_vertex(pb);
    b.set_normal(nc);
    b.set_color(cc);
    b.add_vertex(pc);
}

// Sweeps an n-sided elliptical ring along the stations, first placing all rings, then finding
// normals from neighbouring points, then joining the rings with two triangles per side.
// Neighbouring stations need different positions, as the direction comes from them, and n must be
// at least 3.
void DragonMesh::tube(SurfaceBuilder& b, const std::vector<Station>& st, int n, Color top, Color belly,
                      bool cap_first, bool cap_last) {
    const int m = int(st.size());
    if (m < 2) return;
    std::vector<std::vector<Vec3>> rings(static_cast<size_t>(m));
    std::vector<Vec3> dirs(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j) {
        // The direction at a station runs from the one before to the one after, which shares out a
        // bend evenly; clamping makes it one-sided at the two ends.
        Vec3 from = st[size_t(std::max(j - 1, 0))].p, to = st[size_t(std::min(j + 1, m - 1))].p;
        Vec3 t = plat::safe_normalized(to - from);
        dirs[size_t(j)] = t;
        Vec3 up, side;
        frame(t, up, side);
        for (int i = 0; i < n; ++i) {
            float a = 2.0f * PI * float(i) / float(n);
            rings[size_t(j)].push_back(st[size_t(j)].p + side * std::cos(a) * st[size_t(j)].rx +
                                       up * std::sin(a) * st[size_t(j)].ry);
        }
    }
    std::vector<std::vector<Vec3>> normals(static_cast<size_t>(m), std::vector<Vec3>(static_cast<size_t>(n)));
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            const auto& r = rings[size_t(j)];
            // The normal is square to both the line round the ring and the line along the tube, so
            // it follows swelling and tapering, which the plain outward direction would miss.
            Vec3 around = r[size_t((i + 1) % n)] - r[size_t((i + n - 1) % n)];
            Vec3 along = rings[size_t(std::min(j + 1, m - 1))][size_t(i)] -
                         rings[size_t(std::max(j - 1, 0))][size_t(i)];
            Vec3 nrm = glm::cross(around, along);
            Vec3 out = r[size_t(i)] - st[size_t(j)].p;
            // On a ring of zero size, such as a spike's tip, both the cross product and the
            // outward offset vanish, and the tube's own direction serves as the normal.
            if (glm::dot(nrm, nrm) < 1e-10f) nrm = out;
            if (glm::dot(nrm, nrm) < 1e-10f) nrm = dirs[size_t(j)];
            nrm = glm::normalize(nrm);
            // The cross product's sign depends on which way the ring runs, so it is turned to face
            // away from the centre line.
            if (glm::dot(nrm, out) < 0.0f) nrm = -nrm;
            normals[size_t(j)][size_t(i)] = nrm;
        }
    for (int j = 0; j + 1 < m; ++j)
        for (int i = 0; i < n; ++i) {
            int i2 = (i + 1) % n;
            Color ca = shade(i, n, top, belly), cb = shade(i2, n, top, belly);
            const auto &r0 = rings[size_t(j)], &r1 = rings[size_t(j + 1)];
            const auto &n0 = normals[size_t(j)], &n1 = normals[size_t(j + 1)];
            tri(b, r0[size_t(i)], r0[size_t(i2)], r1[size_t(i2)], n0[size_t(i)], n0[size_t(i2)],
                n1[size_t(i2)], ca, cb, cb);
            tri(b, r0[size_t(i)], r1[size_t(i2)], r1[size_t(i)], n0[size_t(i)], n1[size_t(i2)], n1[size_t(i)],
                ca, cb, ca);
        }
    // A cap is a fan round the station's centre. It adds its own corners with the flat normal dir
    // instead of reusing the ring's, so the rim stays a crisp edge.
    auto cap = [&](int j, Vec3 dir) {
        Color centre = top.lerp(belly, 0.3f);
        for (int i = 0; i < n; ++i) {
            int i2 = (i + 1) % n;
            tri(b, st[size_t(j)].p, rings[size_t(j)][size_t(i)], rings[size_t(j)][size_t(i2)], dir, dir, dir,
                centre, shade(i, n, top, belly), shade(i2, n, top, belly));
        }
    };
    if (cap_first) cap(0, -dirs[0]);
    if (cap_last) cap(m - 1, dirs[size_t(m - 1)]);
}

// The middle station has 0.55 of the base radius and is shifted by bend, which curves the spike
// without moving its ends. The tip has no size, so only the base needs a cap.
void DragonMesh::spike(SurfaceBuilder& b, Vec3 base, Vec3 tip, float r, Color color, int sides, Vec3 bend) {
    tube(b, {{base, r, r}, {(base + tip) * 0.5f + bend, 0.55f * r, 0.55f * r}, {tip, 0.0f, 0.0f}}, sides,
         color, color, true, false);
}

// tri gets the same cross product that made n, so the corners are never swapped and the whole fin
// is lit as one flat face.
void DragonMesh::fin(SurfaceBuilder& b, Vec3 a, Vec3 c, Vec3 tip, Color color) {
    Vec3 n = plat::safe_normalized(glm::cross(tip - a, c - a));
    tri(b, a, c, tip, n, n, n, color, color, color);
}

plat::MeshInstance3D* DragonMesh::build_body(plat::Node* parent, Color color,
                                             std::shared_ptr<const plat::Material> m) {
    const Palette p(color);
    SurfaceBuilder b;
    // The stations run from the rump forward through the neck to the snout. The fins below pick
    // theirs by index, so inserting or removing a station moves them.
    const std::vector<Station> trunk = {{{0, 0.0f, -0.95f}, 0.26f, 0.24f}, {{0, 0.0f, -0.7f}, 0.4f, 0.38f},
                                        {{0, 0.02f, -0.35f}, 0.5f, 0.47f}, {{0, 0.05f, 0.05f}, 0.5f, 0.46f},
                                        {{0, 0.12f, 0.4f}, 0.42f, 0.4f},   {{0, 0.28f, 0.65f}, 0.3f, 0.3f},
                                        {{0, 0.5f, 0.8f}, 0.27f, 0.27f},   {{0, 0.72f, 0.9f}, 0.27f, 0.27f},
                                        {{0, 0.9f, 1.04f}, 0.33f, 0.31f},  {{0, 1.02f, 1.24f}, 0.41f, 0.37f},
                                        {{0, 1.03f, 1.46f}, 0.39f, 0.34f}, {{0, 0.95f, 1.62f}, 0.29f, 0.23f},
                                        {{0, 0.88f, 1.76f}, 0.21f, 0.17f}, {{0, 0.85f, 1.87f}, 0.13f, 0.11f},
                                        {{0, 0.84f, 1.92f}, 0.05f, 0.04f}};
    tube(b, trunk, SEG, p.body, p.belly, true, true);
    // The lower jaw starts inside the head, so its first end is left open.
    tube(b,
         {{{0, 0.8f, 1.3f}, 0.22f, 0.13f},
          {{0, 0.74f, 1.55f}, 0.2f, 0.12f},
          {{0, 0.71f, 1.74f}, 0.13f, 0.08f},
          {{0, 0.71f, 1.8f}, 0.04f, 0.03f}},
         8, p.dark, p.belly, false, true);
    for (int k = 0; k < 6; ++k) {
        int s = 2 + k; // stations 3 to 8
        Vec3 t = glm::normalize(trunk[size_t(s + 1)].p - trunk[size_t(s - 1)].p), up, side;
        frame(t, up, side);
        // The base sits 0.03 below the surface so that no gap shows along the curved back. Heights
        // fall from 0.26 to 0.135 towards the head, and the tips lean back towards the tail.
        Vec3 base = trunk[size_t(s)].p + up * (trunk[size_t(s)].ry - 0.03f);
        float h = 0.26f - 0.025f * float(k);
        fin(b, base - 0.09f * t, base + 0.09f * t, base + h * up - 0.12f * t, p.spine);
    }
    std::shared_ptr<plat::Mesh> ball = smooth_sphere();
    for (float s : {-1.0f, 1.0f}) {
        // White, pupil and glint are each centred further out and forward than the one before, so
        // each shows in front of the last.
        blob(b, *ball, Vec3(0.28f * s, 1.12f, 1.46f), Vec3(0.28f, 0.31f, 0.23f), WHITE);
        blob(b, *ball, Vec3(0.34f * s, 1.12f, 1.54f), Vec3(0.14f, 0.2f, 0.1f), Color::hex("221820"));
        blob(b, *ball, Vec3(0.37f * s, 1.18f, 1.59f), Vec3(0.06f, 0.07f, 0.05f), WHITE);
        // Scale applies first and rotation second; the other order would skew the box. The roll
        // changes sign with s to mirror the brows.
        plat::Basis brow = plat::Basis::from_euler(Vec3(0.35f, 0, -0.35f * s)) *
                           plat::Basis::from_scale(Vec3(0.26f, 0.06f, 0.14f));
        Meshes::append(b, *Meshes::box(), plat::Transform3D(brow, Vec3(0.27f * s, 1.27f, 1.44f)), p.dark);
        blob(b, *ball, Vec3(0.07f * s, 0.9f, 1.9f), Vec3(0.05f, 0.04f, 0.04f), p.dark);
        spike(b, Vec3(0.2f * s, 1.22f, 1.16f), Vec3(0.36f * s, 1.72f, 0.74f), 0.1f, p.horn, 6,
              Vec3(0.02f * s, 0.06f, 0));
        spike(b, Vec3(0.32f * s, 0.96f, 1.24f), Vec3(0.64f * s, 0.9f, 0.96f), 0.07f, p.dark, 5);
    }
    for (float s : {-1.0f, 1.0f})
        for (float z : {0.35f, -0.45f}) {
            Vec3 hip(0.3f * s, -0.15f, z), knee(0.47f * s, -0.45f, z + 0.12f),
                ankle(0.45f * s, -0.66f, z - 0.02f);
            // Both ends stay open, as the hip is centred inside the trunk and the ankle inside the
            // foot.
            tube(b, {{hip, 0.17f, 0.17f}, {knee, 0.14f, 0.14f}, {ankle, 0.1f, 0.1f}}, LIMB_SEG, p.body,
                 p.belly, false, false);
            Vec3 toe(0.45f * s, -0.7f, z + 0.3f);
            tube(b,
                 {{ankle + Vec3(0, 0.02f, -0.08f), 0.09f, 0.09f},
                  {ankle, 0.13f, 0.08f},
                  {toe, 0.11f, 0.05f},
                  {toe + Vec3(0, 0, 0.04f), 0.03f, 0.02f}},
                 LIMB_SEG, p.belly, p.belly, true, true);
            for (int k = -1; k <= 1; ++k) {
                // The claws fan out by k and end 0.1 beyond the foot: they start 0.02 behind the
                // toe and run 0.16 forward, while the foot stops at 0.04.
                Vec3 base = toe + Vec3(0.07f * float(k), -0.01f, -0.02f);
                spike(b, base, base + Vec3(0.02f * float(k), -0.03f, 0.16f), 0.03f, p.horn, 4);
            }
        }
    return finish(parent, b, std::move(m), "WhelpBody");
}

plat::MeshInstance3D* DragonMesh::build_tail(plat::Node* parent, Color color,
                                             std::shared_ptr<const plat::Material> m) {
    const Palette p(color);
    SurfaceBuilder b;
    // The first point lies 0.08 in front of the pivot, so the tail's thick end overlaps the body
    // when the tail swings.
    const Vec3 pts[8] = {{0, 0.05f, 0.08f}, {0, 0.04f, -0.35f}, {0, 0.06f, -0.75f}, {0, 0.12f, -1.15f},
                         {0, 0.22f, -1.5f}, {0, 0.36f, -1.8f},  {0, 0.5f, -2.05f},  {0, 0.58f, -2.18f}};
    const float w[8] = {0.3f, 0.26f, 0.21f, 0.16f, 0.12f, 0.085f, 0.05f, 0.015f};
    std::vector<Station> st;
    for (int i = 0; i < 8; ++i) st.push_back({pts[i], w[i], 0.95f * w[i]});
    tube(b, st, 10, p.body, p.belly, true, true);
    for (int k = 0; k < 4; ++k) {
        int s = 1 + k; // points 2 to 5
        Vec3 t = glm::normalize(pts[s + 1] - pts[s - 1]), up, side;
        frame(t, up, side);
        Vec3 base = pts[s] + up * (st[size_t(s)].ry - 0.02f);
        float h = 0.2f - 0.03f * float(k);
        fin(b, base - 0.07f * t, base + 0.07f * t, base + h * up - 0.1f * t, p.spine);
    }
    // The spade is four flat triangles, two a side. tip repeats the last of pts and must move with
    // it, and root lies within the tail so that the spade joins without a gap.
    Vec3 tip(0, 0.58f, -2.18f), end(0, 0.78f, -2.5f), root(0, 0.42f, -1.95f);
    for (float s : {-1.0f, 1.0f}) {
        Vec3 wpt(0.3f * s, 0.62f, -2.26f);
        fin(b, root, wpt, tip, p.spine);
        fin(b, tip, wpt, end, p.spine);
    }
    return finish(parent, b, std::move(m), "WhelpTail");
}

plat::MeshInstance3D* DragonMesh::build_wing(plat::Node* parent, float s, Color color,
                                             std::shared_ptr<const plat::Material> m) {
    const Palette p(color);
    SurfaceBuilder b;
    // Multiplying each x by s mirrors the wing; the shoulder goes 0.1 past the pivot towards the
    // body.
    Vec3 shoulder(-0.1f * s, 0, 0), elbow(0.55f * s, 0.3f, -0.25f), wrist(1.5f * s, 0.65f, 0.05f);
    Vec3 tips[3] = {{2.6f * s, 0.3f, -0.45f}, {2.3f * s, 0.0f, -1.25f}, {1.4f * s, -0.05f, -1.6f}};
    Vec3 trailing(0.15f * s, -0.05f, -0.95f);
    tube(b, {{shoulder, 0.09f, 0.09f}, {elbow, 0.07f, 0.07f}, {wrist, 0.06f, 0.06f}}, 6, p.body, p.body, true,
         true);
    for (Vec3 t : tips) tube(b, {{wrist, 0.04f, 0.04f}, {t, 0.015f, 0.015f}}, 5, p.dark, p.dark, false, true);
    spike(b, wrist + Vec3(0.02f * s, 0.08f, 0.06f), wrist + Vec3(0.12f * s, 0.32f, 0.22f), 0.05f, p.horn, 5);
    Vec3 edge[9] = {shoulder, wrist, tips[0], {}, tips[1], {}, tips[2], {}, trailing};
    // The gaps at 3, 5 and 7 are filled from their even neighbours, which are already set. Pulling
    // each midpoint 18% towards the wrist scallops the edge: for s = 1, entry 3 has the midpoint
    // (2.45, 0.15, −0.85) and becomes about (2.28, 0.24, −0.69).
    for (int i : {3, 5, 7}) {
        Vec3 mid = (edge[i - 1] + edge[i + 1]) * 0.5f;
        edge[i] = mid + (wrist - mid) * 0.18f;
    }
    auto col = [&](int i) { return (i == 2 || i == 4 || i == 6) ? p.skin_edge : p.skin; };
    // The skin is a fan of seven triangles from the shoulder, the last using edge[8].
    for (int i = 1; i <= 7; ++i) {
        Vec3 n = plat::safe_normalized(glm::cross(edge[i + 1] - shoulder, edge[i] - shoulder));
        // Mirroring reverses the cross product, so the normal is turned upward to light both wings
        // alike.
        if (n.y < 0.0f) n = -n;
        tri(b, shoulder, edge[i], edge[i + 1], n, n, n, col(0), col(i), col(i + 1));
    }
    return finish(parent, b, std::move(m), "WhelpWing");
}
