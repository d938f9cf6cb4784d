#include "platform/scene/mesh_simplifier.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

namespace plat {

namespace {

// The joint with the largest weight on vertex `v`, or -1 for a surface without skinning. Vertices of
// different main joints stay apart, so no merged triangle stretches between limbs that move apart.
int main_joint(const MeshSurface& surface, size_t v) {
    if (surface.weights.empty()) return -1;
    const Vec4& w = surface.weights[v];
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (w[k] > w[best]) best = k;
    return int(surface.joints[v][best]);
}

} // namespace

std::shared_ptr<Mesh> MeshSimplifier::clustered(const Mesh& source, float cell) {
    if (!(cell > 0.0f)) throw std::invalid_argument("MeshSimplifier::clustered: cell must be above 0");
    auto mesh = std::make_shared<Mesh>();
    for (int s = 0; s < source.surface_count(); ++s)
        mesh->add_surface(_clustered(source.surface(s), source.aabb().position, cell));
    return mesh;
}

MeshSurface MeshSimplifier::_clustered(const MeshSurface& source, Vec3 origin, float cell) {
    // Which cluster each vertex falls in.
    std::map<std::array<int, 4>, uint32_t> cluster_of_key;
    std::vector<uint32_t> cluster_of(source.positions.size());
    std::vector<Vec3> sums;
    std::vector<int> counts;
    for (size_t v = 0; v < source.positions.size(); ++v) {
        const Vec3 at = glm::floor((source.positions[v] - origin) / cell);
        const std::array<int, 4> key = {int(at.x), int(at.y), int(at.z), main_joint(source, v)};
        auto [it, added] = cluster_of_key.emplace(key, uint32_t(sums.size()));
        if (added) {
            sums.emplace_back(0.0f);
            counts.push_back(0);
        }
        cluster_of[v] = it->second;
        sums[it->second] += source.positions[v];
        ++counts[it->second];
    }
    // Each cluster is drawn at the vertex nearest its mean.
    std::vector<uint32_t> chosen(sums.size());
    std::vector<float> best(sums.size(), std::numeric_limits<float>::max());
    for (size_t v = 0; v < source.positions.size(); ++v) {
        const uint32_t c = cluster_of[v];
        const Vec3 d = source.positions[v] - sums[c] / float(counts[c]);
        const float distance = glm::dot(d, d);
        if (distance < best[c]) {
            best[c] = distance;
            chosen[c] = uint32_t(v);
        }
    }

    MeshSurface out;
    out.material = source.material;
    std::vector<uint32_t> emitted(sums.size(), std::numeric_limits<uint32_t>::max());
    auto emit = [&](uint32_t c) {
        if (emitted[c] != std::numeric_limits<uint32_t>::max()) return emitted[c];
        const size_t v = chosen[c];
        emitted[c] = uint32_t(out.positions.size());
        out.positions.push_back(source.positions[v]);
        if (!source.normals.empty()) out.normals.push_back(source.normals[v]);
        if (!source.colors.empty()) out.colors.push_back(source.colors[v]);
        if (!source.uvs.empty()) out.uvs.push_back(source.uvs[v]);
        if (!source.joints.empty()) {
            out.joints.push_back(source.joints[v]);
            out.weights.push_back(source.weights[v]);
        }
        return emitted[c];
    };
    // A triangle is known by its clusters turned so the smallest comes first: the same corners in the same
    // winding are the same triangle.
    std::set<std::array<uint32_t, 3>> kept;
    const float min_area2 = 1e-6f * cell * cell;
    for (int t = 0; t < source.triangle_count(); ++t) {
        std::array<uint32_t, 3> c = {cluster_of[source.corner(t, 0)], cluster_of[source.corner(t, 1)],
                                     cluster_of[source.corner(t, 2)]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
        const Vec3 a = source.positions[chosen[c[0]]], b = source.positions[chosen[c[1]]],
                   d = source.positions[chosen[c[2]]];
        if (glm::length(glm::cross(b - a, d - a)) <= min_area2) continue;
        while (c[0] > c[1] || c[0] > c[2]) c = {c[1], c[2], c[0]};
        if (!kept.insert(c).second) continue;
        for (uint32_t k : c) out.indices.push_back(emit(k));
    }
    return out;
}

} // namespace plat
