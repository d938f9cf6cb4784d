#pragma once

#include "platform/render/gl_handle.h"
#include "platform/scene/gpu_slot.h"

namespace plat {

class MultiMeshInstance3D;

// A multi-mesh's instance transforms and colours on the GPU, kept in the node's GPU slot. Only the range
// of instances changed since the last upload is sent again.
class GpuMultiMesh : public GpuResource {
public:
    // Uploads what changed (everything when the buffer is missing, too small or from a closed context)
    // and clears the node's changed range. Needs a current context.
    static const GpuMultiMesh* fetch(MultiMeshInstance3D& node);

    unsigned buffer() const { return _buffer.id(); }

private:
    GlHandle _buffer;
    int _capacity = 0;
};

} // namespace plat
