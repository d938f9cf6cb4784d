#pragma once

#include <string>

#include "platform/scene/gpu_slot.h"

namespace plat {

// Our own GLSL 3.30 code for a shader material, compiled once by the renderer and shared by every
// material that uses it. The code declares its uniforms (a colour is a vec4, a texture a sampler2D) and
// defines `void fragment()`, which reads `UV` (vec2), `COLOR` (vec4, the vertex colour) and `VERTEX`
// (vec3, the position in view space) and writes `ALBEDO` (vec3) and `ALPHA` (float); the renderer lights
// ALBEDO by the material's shading model and blends by its transparency.
class Shader {
public:
    explicit Shader(std::string code) : _code(std::move(code)) {}

    const std::string& code() const { return _code; }
    const GpuSlot& gpu_slot() const { return _gpu; }

private:
    std::string _code;
    GpuSlot _gpu;
};

} // namespace plat
