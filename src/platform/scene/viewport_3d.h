#pragma once

#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/scene/gpu_slot.h"
#include "platform/scene/render_stats.h"

namespace plat {

// An off-screen view with its own 3D world: the nodes below it are drawn into its own colour target,
// through its own current camera and lights, and are not part of the world around it. The renderer draws
// it before the frame that shows it (the UI shows its target as a texture).
class Viewport3D : public Node {
public:
    Viewport3D() = default;
    explicit Viewport3D(std::string name) : Node(std::move(name)) {}
    DrawRole draw_role() const override { return DrawRole::VIEWPORT; }

    // In pixels.
    Vec2i size() const { return _size; }
    void set_size(Vec2i size) { _size = size; }
    // Cleared to full transparency instead of the environment's background, so the UI shows through.
    bool transparent_background() const { return _transparent; }
    void set_transparent_background(bool on) { _transparent = on; }
    // Not drawn while off.
    bool is_active() const { return _active; }
    void set_active(bool on) { _active = on; }

    // What the renderer drew into it last time.
    const RenderStats& stats() const { return _stats; }
    void set_stats(const RenderStats& stats) { _stats = stats; }
    // The renderer's colour target.
    const GpuSlot& gpu_slot() const { return _gpu; }

private:
    Vec2i _size{512, 512};
    bool _transparent = false;
    bool _active = true;
    RenderStats _stats;
    GpuSlot _gpu;
};

} // namespace plat
