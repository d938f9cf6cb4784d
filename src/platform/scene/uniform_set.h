#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math/math.h"

namespace plat {

class Texture2D;

// The value of a named shader uniform: float, vec2, vec3, vec4, a colour (a vec4 in the shader) or a
// texture (a sampler2D).
using UniformValue = std::variant<float, Vec2, Vec3, Vec4, Color, std::shared_ptr<const Texture2D>>;

// Named uniform values in the order they were first set (a handful per material, so lookups are linear).
class UniformSet {
public:
    void set(std::string_view name, UniformValue value);
    // Null when not set.
    const UniformValue* get(std::string_view name) const;
    bool erase(std::string_view name);
    const std::vector<std::pair<std::string, UniformValue>>& entries() const { return _entries; }
    bool empty() const { return _entries.empty(); }

private:
    std::vector<std::pair<std::string, UniformValue>> _entries;
};

} // namespace plat
