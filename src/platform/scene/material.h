#pragma once

#include <memory>

namespace plat {

// What every material shares: how it blends, culls and meets the depth buffer, its lighting model, its
// place among transparent objects and an optional second pass. Materials are plain data read by the
// renderer at draw time. Shared materials are handed out as std::shared_ptr<const Material> and never
// change; a user that animates one draws with its own `duplicate`.
class Material {
public:
    enum class Kind { STANDARD, SHADER };
    enum class Transparency { NONE, ALPHA, ADDITIVE };
    enum class Cull { BACK, FRONT, NONE };
    // TOON: light and shade in hard bands. WRAP: soft diffuse whose light wraps past the terminator.
    // DIFFUSE: the ordinary diffuse. UNSHADED: the colour as it is, no light.
    enum class Shading { TOON, WRAP, DIFFUSE, UNSHADED };

    virtual ~Material() = default;

    Kind kind() const { return _kind; }
    bool is_transparent() const { return transparency != Transparency::NONE; }
    // An independent copy; the next pass and textures stay shared.
    virtual std::shared_ptr<Material> duplicate() const = 0;

    Transparency transparency = Transparency::NONE;
    // BACK culls the faces seen from behind (front faces run clockwise).
    Cull cull = Cull::BACK;
    bool depth_test = true;
    // Opaque materials write depth unless this is off; transparent ones never do.
    bool depth_write = true;
    Shading shading = Shading::DIFFUSE;
    // Transparent objects draw in order of priority, then back to front.
    int render_priority = 0;
    // Drawn again with this material right after this one (the ink outline hull).
    std::shared_ptr<const Material> next_pass;

protected:
    explicit Material(Kind kind) : _kind(kind) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

private:
    Kind _kind;
};

} // namespace plat
