/*
 * Makes the materials for procedural objects, one function per kind. Each function forms a text
 * key from its arguments and passes a fill-in step to a common helper, which runs it only when the
 * cache has no such entry. The letter that starts a key keeps the kinds apart, so equal colours in
 * two kinds do not collide.
 */
#include "art/mats.h"

#include <string>

#include "art/kit_cache.h"
#include "core/defs.h"

using namespace plat;

namespace {

KitCache<StandardMaterial>& cache() {
    static KitCache<StandardMaterial> mats;
    return mats;
}

std::string key_color(Color c) {
    return c.to_hex(true);
}
std::string key_flag(bool on) {
    return on ? "1" : "0";
}

// The build step runs before this call returns, which is why callers may capture their arguments
// by reference.
template <class Build> Mats::MatPtr cached(const std::string& key, Build build) {
    return cache().get(key, [&] {
        auto mat = std::make_shared<StandardMaterial>();
        build(*mat);
        return mat;
    });
}

void unshaded(StandardMaterial& m, Color color) {
    m.shading = Material::Shading::UNSHADED;
    m.albedo = color;
}

} // namespace

Mats::MatPtr Mats::solid(Color color, bool outlined) {
    return cached("s_" + key_color(color) + "_" + key_flag(outlined), [&](StandardMaterial& m) {
        m.shading = Material::Shading::TOON;
        m.albedo = color;
        m.roughness = 1.0f;
        m.specular = 0.15f;
        m.specular_highlights = false;
        // This requests a second cache entry while the first is still being built. That works
        // because the cache inserts only after the build returns and uses no earlier iterator.
        if (outlined) m.next_pass = outline();
    });
}

Mats::MatPtr Mats::vertex(bool toon) {
    return cached("v_" + key_flag(toon), [&](StandardMaterial& m) {
        m.shading = toon ? Material::Shading::TOON : Material::Shading::WRAP;
        m.vertex_color = true;
        m.roughness = 1.0f;
        m.specular = 0.1f;
        m.specular_highlights = false;
    });
}

Mats::MatPtr Mats::outline() {
    return cached("outline", [](StandardMaterial& m) {
        unshaded(m, Color::hex(Defs::OUTLINE));
        m.cull = Material::Cull::FRONT;
        m.grow = OUTLINE_GROW;
    });
}

Mats::MatPtr Mats::glow(Color color, float energy, float alpha) {
    // Energy 1.604 and 1.6 both become "1.60" and so share one material.
    return cached("g_" + key_color(color) + "_" + cache_key_real(energy) + "_" + cache_key_real(alpha),
                  [&](StandardMaterial& m) {
                      // Energy scales the colour channels alone, and the alpha argument replaces
                      // the colour's own: a channel of 1 at energy 1.6 becomes 1.6.
                      unshaded(m, Color{color.r * energy, color.g * energy, color.b * energy, alpha});
                      if (alpha < 1.0f) {
                          m.transparency = Material::Transparency::ALPHA;
                          m.cull = Material::Cull::NONE;
                      }
                  });
}

Mats::MatPtr Mats::ghost(Color color, bool no_depth) {
    return cached("h_" + key_color(color) + "_" + key_flag(no_depth), [&](StandardMaterial& m) {
        unshaded(m, color);
        m.transparency = Material::Transparency::ALPHA;
        m.cull = Material::Cull::NONE;
        // Without the depth test, nearer geometry does not hide the ghost.
        m.depth_test = !no_depth;
    });
}

Mats::MatPtr Mats::flash() {
    return cached("flash", [](StandardMaterial& m) { unshaded(m, Color{1.0f, 1.0f, 1.0f, 1.0f}); });
}

Mats::MatPtr Mats::ice() {
    return cached("ice", [](StandardMaterial& m) {
        m.shading = Material::Shading::DIFFUSE;
        m.albedo = Color{0.7f, 0.92f, 1.0f, 0.55f};
        m.transparency = Material::Transparency::ALPHA;
        m.roughness = 0.1f;
        m.specular = 1.0f;
        m.rim = 0.8f;
    });
}

Mats::MatPtr Mats::particle(bool additive) {
    return cached("p_" + key_flag(additive), [&](StandardMaterial& m) {
        // White albedo leaves the particle colours untinted.
        unshaded(m, Color{1.0f, 1.0f, 1.0f, 1.0f});
        m.vertex_color = true;
        m.transparency = additive ? Material::Transparency::ADDITIVE : Material::Transparency::ALPHA;
    });
}

void Mats::clear_cache() {
    // Solid materials still held keep their old outline through next_pass; those made later get a
    // newly built one.
    cache().clear();
}
