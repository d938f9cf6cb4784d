/*
 * Instance transforms and colours are packed into InstanceData records and sent to a buffer kept
 * in the node's slot. A usable buffer gets only the dirty range; a missing, dead or too small one
 * is made anew and filled whole. The dirty range is cleared at the end, so the next fetch sends
 * only later changes.
 */
#include "platform/render/gpu_multi_mesh.h"

#include <epoxy/gl.h>

#include <vector>

#include "platform/render/instance_data.h"
#include "platform/scene/multi_mesh_instance_3d.h"

namespace plat {

const GpuMultiMesh* GpuMultiMesh::fetch(MultiMeshInstance3D& node) {
    auto* gpu = node.gpu_slot().get_as<GpuMultiMesh>();
    if (!gpu) {
        node.gpu_slot().set(std::make_unique<GpuMultiMesh>());
        gpu = node.gpu_slot().get_as<GpuMultiMesh>();
    }
    const int count = node.instance_count();
    int begin = node.dirty_range().begin;
    int end = node.dirty_range().end;
    const bool remake = !gpu->_buffer.is_valid() || gpu->_capacity < count;
    if (remake) {
        begin = 0;
        end = count;
    }
    // The range may reach past the present count: with 80 instances, 70 to 90 becomes 70 to 80,
    // written from byte 5600 on.
    end = std::min(end, count);
    if (remake || begin < end) {
        std::vector<InstanceData> data(size_t(std::max(end - begin, 0)));
        for (int i = begin; i < end; ++i) {
            Color c = node.instance_color(i);
            data[size_t(i - begin)] =
                InstanceData{node.instance_transform(i).to_mat4(), Vec4(c.r, c.g, c.b, c.a)};
        }
        if (remake) {
            gpu->_buffer = GlHandle(GlHandle::Kind::BUFFER);
            // At least one record, so that a node without instances still gets real storage.
            gpu->_capacity = std::max(count, 1);
            glBindBuffer(GL_ARRAY_BUFFER, gpu->_buffer.id());
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(gpu->_capacity) * sizeof(InstanceData)), nullptr,
                         GL_DYNAMIC_DRAW);
        } else {
            glBindBuffer(GL_ARRAY_BUFFER, gpu->_buffer.id());
        }
        if (!data.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(size_t(begin) * sizeof(InstanceData)),
                            GLsizeiptr(data.size() * sizeof(InstanceData)), data.data());
        }
    }
    node.clear_dirty();
    return gpu;
}

} // namespace plat
