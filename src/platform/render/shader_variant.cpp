/*
 * Turns a variant into a compact number and into the matching GLSL switches.
 */
#include "platform/render/shader_variant.h"

namespace plat {

// Shading takes bits 0 and 1, the flags bits 2 to 9: WRAP with texture and shadows is 1 + 4 + 256
// = 261. A fifth shading value would run into the texture bit.
uint32_t ShaderVariant::key() const {
    return uint32_t(shading) | uint32_t(texture) << 2 | uint32_t(vertex_color) << 3 |
           uint32_t(transparent) << 4 | uint32_t(grow) << 5 | uint32_t(rim) << 6 | uint32_t(specular) << 7 |
           uint32_t(shadows) << 8 | uint32_t(depth_only) << 9;
}

std::string ShaderVariant::defines() const {
    // Indexed by the Shading enum, so both must keep the same order.
    static const char* SHADING[] = {"TOON", "WRAP", "DIFFUSE", "UNSHADED"};
    std::string out = std::string("#define SHADING_") + SHADING[int(shading)] + "\n";
    auto flag = [&](bool on, const char* name) {
        if (on) out += std::string("#define ") + name + "\n";
    };
    flag(texture, "TEXTURE");
    flag(vertex_color, "VERTEX_COLOR");
    flag(transparent, "TRANSPARENT");
    flag(grow, "GROW");
    flag(rim, "RIM");
    flag(specular, "SPECULAR");
    flag(shadows, "SHADOWS");
    flag(depth_only, "DEPTH_ONLY");
    return out;
}

} // namespace plat
