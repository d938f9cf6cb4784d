/*
 * Collects vertices into one surface, giving each the attribute values set last. Each attribute
 * array in use stays as long as the positions, and committing copies the surface, so building can
 * go on afterwards.
 */
#include "platform/scene/surface_builder.h"

namespace plat {

void SurfaceBuilder::set_normal(Vec3 normal) {
    // The first call fills in the vertices already added: after three of them, normals starts with
    // three zeros, and add_vertex keeps it in step from there.
    if (!_has_normal) _surface.normals.assign(_surface.positions.size(), Vec3(0.0f));
    _has_normal = true;
    _normal = normal;
}

void SurfaceBuilder::set_color(Color color) {
    if (!_has_color) _surface.colors.assign(_surface.positions.size(), Color{1.0f, 1.0f, 1.0f, 1.0f});
    _has_color = true;
    _color = color;
}

void SurfaceBuilder::set_uv(Vec2 uv) {
    if (!_has_uv) _surface.uvs.assign(_surface.positions.size(), Vec2(0.0f));
    _has_uv = true;
    _uv = uv;
}

void SurfaceBuilder::add_vertex(Vec3 position) {
    _surface.positions.push_back(position);
    if (_has_normal) _surface.normals.push_back(_normal);
    if (_has_color) _surface.colors.push_back(_color);
    if (_has_uv) _surface.uvs.push_back(_uv);
}

std::shared_ptr<Mesh> SurfaceBuilder::commit() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(_surface);
    return mesh;
}

void SurfaceBuilder::clear() {
    *this = SurfaceBuilder();
}

} // namespace plat
