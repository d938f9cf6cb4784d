#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/weak.h"
#include "platform/image/image.h"
#include "platform/math/math.h"
#include "platform/render/frustum.h"
#include "platform/render/gl_handle.h"
#include "platform/render/instance_data.h"
#include "platform/render/kept_shadow.h"
#include "platform/render/render_target.h"
#include "platform/render/shader_library.h"
#include "platform/render/shadow_map.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/render_stats.h"

namespace plat {

class Camera3D;
class DirectionalLight3D;
class GpuMesh;
class Environment;
class Material;
class Node;
class PosedMesh;
class ShaderProgram;
class UniformSet;
class Viewport3D;
struct World3D;

struct RenderSettings {
    // Side of the directional light's square shadow map, in texels.
    int shadow_map_size = 2048;
    // The 3D picture is drawn at the window's size, or, when base_size is set, at base_size expanded to
    // the window's aspect (never larger than the window); times render_scale. It is scaled to the window
    // when shown.
    Vec2 base_size{0.0f, 0.0f};
    float render_scale = 1.0f;
};

// Draws the 3D worlds of a node tree with OpenGL 3.3 core. It only reads the scene: meshes, materials and
// instance buffers are uploaded on first use into their GPU slots and go with them. Per world: a shadow
// pass for the first directional light (one orthographic map fitted around what is in view), then opaque
// objects grouped into instanced draws, nearest first, then their outline passes (each material's next
// pass), then transparent objects back to front by render priority, then additive ones, all in linear
// HDR, then tone mapping into the window or a viewport's 8-bit target. Objects whose box lies outside the
// view are not drawn (multi-mesh instances one by one). Needs a current context.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderSettings& settings() { return _settings; }
    // The size the 3D picture is drawn at for a window of that many pixels.
    Vec2i render_size(Vec2i window_size) const;

    // Draws every active off-screen viewport below `root` (inner ones first), then the main world, whose
    // tone-mapped picture goes straight into the window's default framebuffer of `window_size` pixels.
    void draw_frame(Node& root, Vec2i window_size);
    // Draws a viewport's world (and the viewports inside it) into its own colour target.
    void draw_viewport(Viewport3D& viewport);

    // The window's picture as the last draw_frame left it, top row first; read it before the buffers are
    // swapped.
    Image screenshot() const { return read_default_framebuffer(_window_size); }
    // A viewport's last picture (its colour texture is viewport_texture); empty before it was drawn.
    Image viewport_image(const Viewport3D& viewport) const;
    unsigned viewport_texture(const Viewport3D& viewport) const;

    // The main world's figures in the last frame, and those of every world drawn in it.
    const RenderStats& stats() const { return _stats; }
    const RenderStats& frame_stats() const { return _frame_stats; }
    const std::string& last_shader_error() const { return _shaders.last_error(); }
    // The camera the main world was last drawn from; null before the first frame or once it is gone.
    Camera3D* main_camera() const { return _main_camera.get(); }

private:
    struct Entry;
    struct Batch;
    struct Frame;
    struct Scan;

    // Into `out`, or into the default framebuffer of `window_size` when it is null.
    RenderStats _draw_world(World3D& world, Vec2i size, RenderTarget& hdr, RenderTarget* out,
                            Vec2i window_size, bool transparent, KeptShadow& kept);
    // Lists what the world draws this frame into the frame's entries and batches, and uploads the
    // frame's instances.
    void _gather(World3D& world, Frame& frame);
    void _measure(World3D& world, Scan& scan);
    void _list_meshes(World3D& world, Frame& frame, const Scan& scan);
    void _list_multi_meshes(World3D& world, Frame& frame, const Scan& scan);
    // One entry per drawn surface of a mesh.
    template <typename MaterialOf, typename Fill>
    static void _add_entries(Frame& frame, const GpuMesh& gpu, const PosedMesh* posed, float depth,
                             bool in_view, bool in_light, MaterialOf&& material_of, Fill&& fill);
    void _batch_entries(Frame& frame, bool shadows);
    void _upload_instances();
    std::optional<Frustum> _fit_shadow(const Camera3D& camera, const DirectionalLight3D& light,
                                       const AABB& receivers, Frame& frame);
    void _shadow_pass(Frame& frame);
    // Into the bound frame map.
    void _copy_kept_depths(const KeptShadow& kept, const std::vector<ShadowMap::Region>& regions);
    void _draw_casters(Frame& frame, const std::vector<Batch>& casters);
    void _draw_batches(Frame& frame, const std::vector<Batch>& batches, bool next_pass);
    // Counts a draw about to be made and hands the queued ones to the driver every HAND_OVER_EVERY.
    void _hand_over(int& queued) const;
    void _draw_sorted(Frame& frame, std::vector<Entry*>& entries);
    void _draw_entry(Frame& frame, const Entry& entry, const ShaderProgram& program, size_t first, int count);
    const ShaderProgram* _bind_material(Frame& frame, const Material& material, bool node_transparent);
    void _set_frame_uniforms(const Frame& frame, const ShaderProgram& program);
    // The draw's transform with the frame's view, projection and light map.
    void _set_draw_transform(const Frame& frame, const ShaderProgram& program, const glm::mat4& model);
    void _set_material_uniforms(const Material& material, const ShaderProgram& program);
    void _set_custom_uniforms(const UniformSet& uniforms, const ShaderProgram& program);
    void _tonemap(const Environment& environment, const RenderTarget& hdr, RenderTarget* out,
                  Vec2i window_size, bool transparent);
    void _draw_call(const Entry& entry, size_t first, int count, RenderStats& stats, RenderStats::Pass pass);

    RenderSettings _settings;
    ShaderLibrary _shaders;
    KeptShadow _kept_shadow; // the main world's
    RenderTarget _main_hdr;
    Vec2i _window_size{0, 0};
    GlHandle _stream; // this world's per-object instance data
    size_t _stream_capacity = 0;
    GlHandle _empty_vertex_array; // for full-screen passes
    std::vector<InstanceData> _instances;
    RenderStats _stats;
    RenderStats _frame_stats;
    Weak<Camera3D> _main_camera;
    const ShaderProgram* _current_program = nullptr;
    const Material* _current_material = nullptr;
    // Batches are handed to the driver every HAND_OVER_EVERY draws (software rasterisers only). Each
    // hand-over wakes every raster thread, which costs this thread about 0.1 ms: 16 draws a time hand over
    // about half as often as 8 and shade as early, for 1-2 ms less a busy frame.
    static constexpr int HAND_OVER_EVERY = 16;
    bool _hand_over_early = false;
};

} // namespace plat
