#include "platform/render/gpu_mesh.h"

#include <epoxy/gl.h>

#include "platform/render/instance_data.h"
#include "platform/render/shader_library.h"
#include "platform/scene/mesh.h"

namespace plat {

void bind_instance_attributes(unsigned buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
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
    if (gpu->_version != mesh.version() || gpu->_generation != GlHandle::context_generation())
        gpu->_upload(mesh);
    return gpu;
}

void GpuMesh::_upload(const Mesh& mesh) {
    static uint64_t uploads = 0;
    _serial = ++uploads;
    _surfaces.clear();
    _version = mesh.version();
    _generation = GlHandle::context_generation();
    for (int i = 0; i < mesh.surface_count(); ++i) {
        const MeshSurface& source = mesh.surface(i);
        Surface surface;
        surface.vertex_array = GlHandle(GlHandle::Kind::VERTEX_ARRAY);
        surface.vertices = GlHandle(GlHandle::Kind::BUFFER);
        glBindVertexArray(surface.vertex_array.id());
        glBindBuffer(GL_ARRAY_BUFFER, surface.vertices.id());

        const size_t n = source.positions.size();
        const size_t positions = n * sizeof(Vec3);
        const size_t normals = source.normals.size() * sizeof(Vec3);
        const size_t colors = source.colors.size() * sizeof(Color);
        const size_t uvs = source.uvs.size() * sizeof(Vec2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions + normals + colors + uvs), nullptr,
                     GL_STATIC_DRAW);
        size_t offset = 0;
        auto attribute = [&](int location, int components, const void* data, size_t bytes) {
            if (bytes == 0) return; // the attribute's constant value stands in (see Renderer)
            if (location == ShaderLibrary::ATTRIB_COLOR) surface.color_offset = long(offset);
            if (location == ShaderLibrary::ATTRIB_UV) surface.uv_offset = long(offset);
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(offset));
            offset += bytes;
        };
        attribute(ShaderLibrary::ATTRIB_POSITION, 3, source.positions.data(), positions);
        attribute(ShaderLibrary::ATTRIB_NORMAL, 3, source.normals.data(), normals);
        attribute(ShaderLibrary::ATTRIB_COLOR, 4, source.colors.data(), colors);
        attribute(ShaderLibrary::ATTRIB_UV, 2, source.uvs.data(), uvs);
        // Skinned surfaces are posed on the CPU (PosedMesh): their joints and weights stay there.
        surface.skinned = !source.joints.empty();
        for (int k = 0; k < 5; ++k) {
            glEnableVertexAttribArray(ShaderLibrary::ATTRIB_INSTANCE + k);
            glVertexAttribDivisor(ShaderLibrary::ATTRIB_INSTANCE + k, 1);
        }

        surface.indexed = !source.indices.empty();
        if (surface.indexed) {
            surface.indices = GlHandle(GlHandle::Kind::BUFFER);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, surface.indices.id());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(source.indices.size() * sizeof(uint32_t)),
                         source.indices.data(), GL_STATIC_DRAW);
            surface.element_count = int(source.indices.size());
        } else {
            surface.element_count = int(n);
        }
        surface.triangles = source.triangle_count();
        glBindVertexArray(0);
        _surfaces.push_back(std::move(surface));
    }
}

} // namespace plat
