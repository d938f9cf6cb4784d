/*
 * Mesh surfaces become GPU buffers here, at the first fetch and again when the mesh's version or
 * the context generation has changed. For each surface the corners are welded into a vertex list
 * and an index list, the attribute arrays are gathered in that vertex order, and both go into
 * buffers tied together by a vertex array. Instance attributes are only enabled at upload;
 * bind_instance_attributes() points them at a buffer later.
 */
#include "platform/render/gpu_mesh.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/render/instance_data.h"
#include "platform/render/shader_library.h"
#include "platform/render/signature.h"
#include "platform/scene/mesh.h"

namespace plat {

namespace {

template <typename T> size_t bytes_of(const std::vector<T>& values) {
    return values.size() * sizeof(T);
}

// The surface's corners, with corners whose attributes are all equal made one vertex.
struct WeldedCorners {
    std::vector<uint32_t> source;  // per vertex, the surface's vertex it copies
    std::vector<uint32_t> indices; // per corner, its vertex
};

// Low-poly meshes repeat a vertex for every triangle it belongs to; the rasteriser shades a shared vertex
// once, so welding them spares vertex work in every pass. Only bit-for-bit equal vertices are welded.
WeldedCorners weld_corners(const MeshSurface& s) {
    auto add_bytes = [](Signature& hash, const auto& values, size_t v) {
        if (v < values.size()) hash.add(values[v]);
    };
    auto same = [](const auto& values, size_t a, size_t b) {
        // Arrays the surface lacks count as equal, as they can't tell two vertices apart.
        // Comparing bytes keeps 0.0 and -0.0 as separate vertices.
        return a >= values.size() || std::memcmp(&values[a], &values[b], sizeof(values[a])) == 0;
    };
    // Without indices, each position is a corner of its own, in order.
    const size_t corners = s.indices.empty() ? s.positions.size() : s.indices.size();
    // A power of two lets the mask below stand in for a modulo, and at least twice as many slots
    // as corners leaves free ones, so probing ends. 36 corners need 72 and get 128 slots.
    size_t slots = 16;
    while (slots < corners * 2) slots *= 2;
    // Open addressing over vertex hashes; a slot holds a vertex number plus one, 0 when free.
    std::vector<uint32_t> table(slots, 0);
    std::vector<uint64_t> hashes;
    WeldedCorners out;
    out.indices.reserve(corners);
    for (size_t c = 0; c < corners; ++c) {
        const uint32_t v = s.indices.empty() ? uint32_t(c) : s.indices[c];
        Signature signature;
        add_bytes(signature, s.positions, v);
        add_bytes(signature, s.normals, v);
        add_bytes(signature, s.colors, v);
        add_bytes(signature, s.uvs, v);
        add_bytes(signature, s.joints, v);
        add_bytes(signature, s.weights, v);
        const uint64_t hash = signature.value();
        size_t slot = size_t(hash) & (slots - 1);
        for (;; slot = (slot + 1) & (slots - 1)) {
            const uint32_t held = table[slot];
            if (held == 0) {
                table[slot] = uint32_t(out.source.size()) + 1;
                out.indices.push_back(uint32_t(out.source.size()));
                out.source.push_back(v);
                hashes.push_back(hash);
                break;
            }
            const uint32_t u = out.source[held - 1];
            // The stored hash is a cheap first test; the byte comparison decides, as different
            // vertices can share a hash.
            if (hashes[held - 1] == hash && same(s.positions, u, v) && same(s.normals, u, v) &&
                same(s.colors, u, v) && same(s.uvs, u, v) && same(s.joints, u, v) && same(s.weights, u, v)) {
                out.indices.push_back(held - 1);
                break;
            }
        }
    }
    return out;
}

template <typename T> std::vector<T> gather(const std::vector<T>& values, const std::vector<uint32_t>& from) {
    std::vector<T> out;
    // An absent attribute stays empty, which _upload() takes as nothing to store.
    if (values.empty()) return out;
    out.reserve(from.size());
    for (uint32_t v : from) out.push_back(values[v]);
    return out;
}

} // namespace

void bind_instance_attributes(unsigned buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Pointers are byte offsets into the buffer. A record is 80 bytes, so with first = 3 the
    // columns start at 240, 256, 272 and 288 and the colour at 304.
    const size_t base = first * sizeof(InstanceData);
    for (int column = 0; column < 4; ++column) {
        glVertexAttribPointer(ShaderLibrary::ATTRIB_INSTANCE + column, 4, GL_FLOAT, GL_FALSE,
                              sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + sizeof(Vec4) * size_t(column)));
    }
    glVertexAttribPointer(ShaderLibrary::ATTRIB_INSTANCE_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
}

const GpuMesh* GpuMesh::fetch(const Mesh& mesh) {
    auto* gpu = mesh.gpu_slot().get_as<GpuMesh>();
    if (!gpu) {
        mesh.gpu_slot().set(std::make_unique<GpuMesh>());
        gpu = mesh.gpu_slot().get_as<GpuMesh>();
    }
    // The version alone would miss a new context, in which the old buffer names are dead.
    if (gpu->_version != mesh.version() || gpu->_generation != GlHandle::context_generation())
        gpu->_upload(mesh);
    return gpu;
}

void GpuMesh::_upload(const Mesh& mesh) {
    static uint64_t uploads = 0;
    // The first upload gets 1, so 0 never stands for one. PosedMesh compares this number to learn
    // that the buffers it borrows were replaced.
    _serial = ++uploads;
    _surfaces.clear();
    _version = mesh.version();
    _generation = GlHandle::context_generation();
    for (int i = 0; i < mesh.surface_count(); ++i) {
        const MeshSurface& source = mesh.surface(i);
        const WeldedCorners welded = weld_corners(source);
        Surface surface;
        surface.vertex_array = GlHandle(GlHandle::Kind::VERTEX_ARRAY);
        surface.vertices = GlHandle(GlHandle::Kind::BUFFER);
        glBindVertexArray(surface.vertex_array.id());
        glBindBuffer(GL_ARRAY_BUFFER, surface.vertices.id());

        const std::vector<Vec3> positions = gather(source.positions, welded.source);
        const std::vector<Vec3> normals = gather(source.normals, welded.source);
        const std::vector<Color> colors = gather(source.colors, welded.source);
        const std::vector<Vec2> uvs = gather(source.uvs, welded.source);
        const size_t bytes = bytes_of(positions) + bytes_of(normals) + bytes_of(colors) + bytes_of(uvs);
        // One buffer holds the arrays end to end. With 24 vertices and all four attributes,
        // positions start at byte 0, normals at 288, colours at 576 and texture coordinates at
        // 960.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
        size_t offset = 0;
        auto attribute = [&](int location, int components, const auto& values) {
            const size_t size = bytes_of(values);
            if (size == 0) return; // the attribute's constant value stands in (see Renderer)
            if (location == ShaderLibrary::ATTRIB_COLOR) surface.color_offset = long(offset);
            if (location == ShaderLibrary::ATTRIB_UV) surface.uv_offset = long(offset);
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(size), values.data());
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(offset));
            offset += size;
        };
        attribute(ShaderLibrary::ATTRIB_POSITION, 3, positions);
        attribute(ShaderLibrary::ATTRIB_NORMAL, 3, normals);
        attribute(ShaderLibrary::ATTRIB_COLOR, 4, colors);
        attribute(ShaderLibrary::ATTRIB_UV, 2, uvs);
        // Skinned surfaces are posed on the CPU (PosedMesh): their joints and weights stay there.
        surface.skinned = !source.joints.empty();
        // PosedMesh has to get from a GPU vertex back to the mesh's vertex to find its joints,
        // weights and rest position.
        if (surface.skinned) surface.source_vertices = welded.source;
        for (int k = 0; k < 5; ++k) {
            glEnableVertexAttribArray(ShaderLibrary::ATTRIB_INSTANCE + k);
            // A divisor of 1 makes the attribute step once per instance instead of once per
            // vertex.
            glVertexAttribDivisor(ShaderLibrary::ATTRIB_INSTANCE + k, 1);
        }

        surface.indices = GlHandle(GlHandle::Kind::BUFFER);
        // The element buffer binding is stored in the bound vertex array, so this must come before
        // glBindVertexArray(0).
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, surface.indices.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes_of(welded.indices)), welded.indices.data(),
                     GL_STATIC_DRAW);
        surface.element_count = int(welded.indices.size());
        surface.triangles = source.triangle_count();
        glBindVertexArray(0);
        _surfaces.push_back(std::move(surface));
    }
}

} // namespace plat
