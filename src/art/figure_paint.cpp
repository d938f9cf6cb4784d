/*
 * Builds the toon materials for figures and weapons on first request and shares them from one map
 * keyed by text. The shared ink outline lives in the same map under its own key and is linked as
 * the second pass of materials made while ink is on.
 */
#include "art/figure_paint.h"

#include <algorithm>
#include <map>

#include "art/model_pack.h"
#include "core/defs.h"
#include "game/game_services.h"
#include "platform/image/texture_2d.h"

namespace {

std::map<std::string, std::shared_ptr<const plat::StandardMaterial>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const plat::StandardMaterial>, std::less<>> c;
    return c;
}

} // namespace

std::string_view FigurePaint::skin_tag(int skin) {
    static constexpr std::string_view TAGS[6] = {"", "_A", "_B", "_C", "_D", "_E"};
    // Out-of-range skins are clamped: -1 gives the tag of skin 0, and 9 gives "_E".
    return TAGS[std::clamp(skin, 0, 5)];
}

// Palette "knight", skin 2, team 1 with ink gives "knight_B_1_1". The underscores keep such keys
// apart from the plain "ink" entry.
std::string FigurePaint::key(std::string_view palette, int skin, int team, bool ink) {
    return std::string(palette) + std::string(skin_tag(skin)) + "_" + std::to_string(team) + "_" +
           (ink ? "1" : "0");
}

bool FigurePaint::ink_on() {
    return GameServices::get().quality() >= 1;
}

std::shared_ptr<const plat::StandardMaterial> FigurePaint::ink() {
    auto& c = cache();
    auto it = c.find("ink");
    if (it != c.end()) return it->second;
    auto m = std::make_shared<plat::StandardMaterial>();
    m->shading = plat::Material::Shading::UNSHADED;
    m->albedo = plat::Color::hex(Defs::OUTLINE);
    m->cull = plat::Material::Cull::FRONT;
    m->grow = INK_GROW;
    c.emplace("ink", m);
    return m;
}

std::shared_ptr<const plat::StandardMaterial> FigurePaint::material(std::string_view palette, int skin,
                                                                    int team) {
    // Ink is read on each call and is part of the key, so a quality change affects later requests,
    // while materials already handed out keep their look.
    bool with_ink = ink_on();
    std::string k = key(palette, skin, team, with_ink);
    auto& c = cache();
    auto it = c.find(k);
    if (it != c.end()) return it->second;
    auto m = std::make_shared<plat::StandardMaterial>();
    // If the image does not load, the material is cached without a texture and the load is not
    // tried again.
    if (std::optional<plat::Image> img =
            plat::Image::load_png(ModelPack::team_texture(palette, skin_tag(skin), team)))
        m->albedo_texture =
            std::make_shared<plat::Texture2D>(std::move(*img), plat::Texture2D::Filter::LINEAR);
    m->roughness = 1.0f;
    m->shading = plat::Material::Shading::TOON;
    m->specular = 0.0f;
    m->specular_highlights = false;
    if (with_ink) m->next_pass = ink();
    c.emplace(k, m);
    return m;
}

int FigurePaint::cached_count() {
    // The outline shares the map but is not a paint, so it is left out of the count.
    return int(cache().size()) - (cache().count("ink") ? 1 : 0);
}
