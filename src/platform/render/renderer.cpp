#include "platform/render/renderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <variant>

#include "platform/core/node.h"
#include "platform/image/texture_2d.h"
#include "platform/render/frustum.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/gpu_multi_mesh.h"
#include "platform/render/gpu_texture.h"
#include "platform/render/posed_mesh.h"
#include "platform/render/signature.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/environment.h"
#include "platform/scene/mesh.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "platform/scene/shader_material.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"
#include "platform/scene/standard_material.h"
#include "platform/scene/viewport_3d.h"
#include "platform/scene/world_3d.h"

namespace plat {

namespace {

float to_linear(float c) {
    c = std::max(c, 0.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Vec3 linear_rgb(const Color& c) {
    return Vec3(to_linear(c.r), to_linear(c.g), to_linear(c.b));
}

// The tone mapping's filmic curve, as the shader has it: a soft toe, a straight middle and a shoulder.
float filmic(float x) {
    const float A = 0.15f, B = 0.50f, C = 0.10f, D = 0.20f, E = 0.02f, F = 0.30f;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

bool software_rasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    const std::string renderer(name);
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
           renderer.find("SwiftShader") != std::string::npos;
}

const StandardMaterial& default_material() {
    static const StandardMaterial material;
    return material;
}

Material::Transparency effective_transparency(const Material& material, bool node_transparent) {
    if (material.transparency == Material::Transparency::NONE && node_transparent) {
        return Material::Transparency::ALPHA;
    }
    return material.transparency;
}

// The colour target of an off-screen viewport, kept in its GPU slot.
class GpuViewport : public GpuResource {
public:
    RenderTarget hdr;
    RenderTarget ldr;
    KeptShadow kept_shadow;
};

} // namespace

// One surface of one object to draw.
struct Renderer::Entry {
    const GpuMesh::Surface* surface = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};        // the node's transform for multi-meshes, else the identity
    InstanceData instance;        // the object's own transform and colour (single objects)
    unsigned instance_buffer = 0; // a multi-mesh's own buffer, else 0 (the frame's stream)
    size_t first_instance = 0;    // into the stream, once written
    bool prewritten = false;      // its instances are already in the stream, in global space
    int instance_count = 1;
    float depth = 0.0f; // distance in front of the camera
    // Where it goes among the opaque objects, nearest first: for a single object the far side of its box,
    // so what stands on a large surface (the ground) is drawn before the surface and hides those pixels
    // before they are shaded.
    float order = 0.0f;
    const UniformSet* uniforms = nullptr; // per-node shader values, or null
    bool node_transparent = false;
    bool in_view = false;
    bool casts_shadow = false;
    bool fixed = false; // drawn into the kept shadow map
    AABB box;           // around what it draws, in global space
    // A moving multi-mesh's shadow instances: their boxes in the frame's instance_boxes.
    size_t first_box = 0;
    size_t box_count = 0;
};

// Consecutive entries with the same surface and material, drawn as one instanced call.
struct Renderer::Batch {
    const Entry* entry = nullptr;
    size_t first = 0;
    int count = 0;
    float depth = 0.0f;
};

struct Renderer::Frame {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 shadow_matrix{1.0f};
    glm::mat4 light_clip{1.0f};
    bool shadows = false;
    KeptShadow* kept = nullptr;
    uint64_t fixed_signature = 0;
    bool redraw_fixed = false; // the fixed casters are drawn into the frame map again this frame
    bool draw_kept = false;    // they are drawn into the kept map this frame (the frame after)
    // Whether a map takes the fixed casters anew this frame, so they are listed over the whole light view.
    bool draws_fixed() const { return redraw_fixed || draw_kept; }
    float shadow_bias = 0.0f;
    Vec3 light_dir{0.0f, 1.0f, 0.0f};
    Vec3 light_color{0.0f};
    Vec3 ambient{0.0f};
    std::vector<Entry> entries;
    std::vector<Batch> opaque;
    std::vector<Batch> casters;
    std::vector<Batch> fixed_casters;
    std::vector<Entry*> transparent;
    std::vector<Entry*> additive;
    std::vector<AABB> instance_boxes;
    RenderStats stats;
    RenderStats::Pass pass = RenderStats::MAIN; // the pass being drawn, for the counts
};

Renderer::Renderer()
    : _empty_vertex_array(GlHandle::Kind::VERTEX_ARRAY), _hand_over_early(software_rasteriser()) {}

Renderer::~Renderer() = default;

Vec2i Renderer::render_size(Vec2i window_size) const {
    Vec2 size = Vec2(std::max(window_size.x, 1), std::max(window_size.y, 1));
    // The base size only ever scales up: a window smaller than it is drawn at its own size.
    if (_settings.base_size.x > 0.0f && _settings.base_size.y > 0.0f)
        size = glm::min(size, expand_to_aspect(_settings.base_size, size));
    size *= std::clamp(_settings.render_scale, 0.05f, 4.0f);
    return Vec2i(std::max(1, int(std::lround(size.x))), std::max(1, int(std::lround(size.y))));
}

void Renderer::draw_frame(Node& root, Vec2i window_size) {
    _frame_stats = RenderStats{};
    World3D world = World3D::gather(root);
    _main_camera = world.camera;
    for (Viewport3D* viewport : world.viewports) draw_viewport(*viewport);
    _window_size = Vec2i(std::max(window_size.x, 1), std::max(window_size.y, 1));
    _stats =
        _draw_world(world, render_size(_window_size), _main_hdr, nullptr, _window_size, false, _kept_shadow);
    _frame_stats += _stats;
}

void Renderer::draw_viewport(Viewport3D& viewport) {
    if (!viewport.is_active()) return;
    World3D world = World3D::gather(viewport);
    for (Viewport3D* inner : world.viewports) draw_viewport(*inner);
    auto* gpu = viewport.gpu_slot().get_as<GpuViewport>();
    if (!gpu) {
        viewport.gpu_slot().set(std::make_unique<GpuViewport>());
        gpu = viewport.gpu_slot().get_as<GpuViewport>();
    }
    RenderStats stats = _draw_world(world, viewport.size(), gpu->hdr, &gpu->ldr, viewport.size(),
                                    viewport.transparent_background(), gpu->kept_shadow);
    viewport.set_stats(stats);
    _frame_stats += stats;
}

Image Renderer::viewport_image(const Viewport3D& viewport) const {
    auto* gpu = viewport.gpu_slot().get_as<GpuViewport>();
    return gpu ? gpu->ldr.read_back() : Image();
}

unsigned Renderer::viewport_texture(const Viewport3D& viewport) const {
    auto* gpu = viewport.gpu_slot().get_as<GpuViewport>();
    return gpu && gpu->ldr.is_ready() ? gpu->ldr.color_texture() : 0;
}

RenderStats Renderer::_draw_world(World3D& world, Vec2i size, RenderTarget& hdr, RenderTarget* out,
                                  Vec2i window_size, bool transparent, KeptShadow& kept) {
    static const Environment DEFAULT_ENVIRONMENT;
    const Environment& environment = world.environment ? *world.environment : DEFAULT_ENVIRONMENT;
    size = Vec2i(std::max(size.x, 1), std::max(size.y, 1));
    if (!hdr.ensure(size, RenderTarget::Format::RGBA16F, true) ||
        (out && !out->ensure(size, RenderTarget::Format::RGBA8, false))) {
        return RenderStats{};
    }
    _current_program = nullptr;
    _current_material = nullptr;
    // Attributes a mesh does not carry read these constants (context state other drawing may change).
    glVertexAttrib4f(ShaderLibrary::ATTRIB_COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib3f(ShaderLibrary::ATTRIB_NORMAL, 0.0f, 0.0f, 0.0f);
    glVertexAttrib2f(ShaderLibrary::ATTRIB_UV, 0.0f, 0.0f);

    // Cleared before the shadows and handed over at once: a software rasteriser clears while this thread
    // gathers and draws the shadows. Cleared later, the clear waited with the shadows for the first lit
    // object, which needs the shadow map finished.
    hdr.bind();
    if (transparent) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        Vec3 bg = linear_rgb(environment.background_color);
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
    }
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (_hand_over_early) glFlush();

    Frame frame;
    frame.kept = &kept;
    if (world.camera) {
        world.camera->set_screen_size(Camera3D::ui_size_for(Vec2(size)));
        frame.view = world.camera->view_matrix();
        frame.projection = world.camera->projection_matrix();
        _gather(world, frame);
        if (frame.shadows) {
            _shadow_pass(frame);
            hdr.bind();
        }
        frame.ambient = linear_rgb(environment.ambient_color) * environment.ambient_energy;
        glFrontFace(GL_CW);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        _draw_batches(frame, frame.opaque, false);
        _draw_batches(frame, frame.opaque, true);
        _draw_sorted(frame, frame.transparent);
        _draw_sorted(frame, frame.additive);
        glBindVertexArray(0);
    }
    _tonemap(environment, hdr, out, window_size, transparent);
    return frame.stats;
}

// What the gathering of one world learns before it lists the entries: each mesh's box and joints, what
// the view holds, and the light's view once the shadow is fitted.
struct Renderer::Scan {
    explicit Scan(const Frame& frame) : view(frame.projection * frame.view) {}

    // Whether a box throws its shadow into the map and onto something in view: the box swept along the
    // light down to the lowest receiver must reach into the view.
    bool shadow_in_view(const AABB& box) const {
        if (!light->intersects(box)) return false;
        const float drop = box.end().y - floor_y;
        if (drop <= 0.0f || light_dir.y >= -0.05f) return view.intersects(box);
        const Vec3 reach = light_dir * (drop / -light_dir.y);
        return view.intersects(box.merged(AABB{box.position + reach, box.size}));
    }

    const Frustum view;
    std::optional<Frustum> light;
    Vec3 light_dir{0.0f, -1.0f, 0.0f};
    float floor_y = 0.0f;
    std::vector<AABB> boxes;                      // per mesh, posed for skinned ones
    std::vector<int> joint_sets;                  // per mesh, its entry in joints or -1
    std::vector<std::vector<Transform3D>> joints; // per posed skinned mesh
    std::optional<AABB> receivers;
    Signature signature; // what the kept shadow map holds: every fixed caster as it stands
};

namespace {

float depth_in(const glm::mat4& view, const AABB& box) {
    return -(view * Vec4(box.center(), 1.0f)).z;
}

// The depth of the box's corner farthest from the camera.
float far_depth_in(const glm::mat4& view, const AABB& box) {
    const Vec3 lo = box.position, hi = box.end();
    float far = -std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        far = std::max(far, -(view * Vec4(corner, 1.0f)).z);
    }
    return far;
}

} // namespace

void Renderer::_gather(World3D& world, Frame& frame) {
    const DirectionalLight3D* light = world.lights.empty() ? nullptr : world.lights.front();
    if (light) {
        frame.light_dir = glm::mat3(frame.view) * -light->direction();
        frame.light_color = linear_rgb(light->color()) * light->energy();
    }

    _instances.clear();
    // First the boxes of everything, and which are in view: the shadow is fitted around what it can fall on.
    Scan scan(frame);
    _measure(world, scan);
    // The light's view is a margin larger than needed: its map is as much larger, so shadows keep their
    // sharpness.
    const int kept_map_size =
        int(std::ceil(float(std::max(_settings.shadow_map_size, 16)) * KeptShadow::MARGIN / 16.0f)) * 16;
    if (light && light->shadow_enabled() && scan.receivers && frame.kept->ensure(kept_map_size)) {
        scan.light = _fit_shadow(*world.camera, *light, *scan.receivers, frame);
    }
    frame.fixed_signature = scan.signature.value();
    frame.redraw_fixed = scan.light && !frame.kept->holds(frame.fixed_signature);
    frame.draw_kept = scan.light && !frame.redraw_fixed && frame.kept->kept_pending();
    if (light) scan.light_dir = light->direction();
    if (scan.receivers) scan.floor_y = scan.receivers->position.y;

    _list_meshes(world, frame, scan);
    _list_multi_meshes(world, frame, scan);
    _batch_entries(frame, scan.light.has_value());
    _upload_instances();
}

void Renderer::_measure(World3D& world, Scan& scan) {
    scan.boxes.assign(world.meshes.size(), AABB{});
    scan.joint_sets.assign(world.meshes.size(), -1);
    auto receive = [&](const AABB& box) {
        scan.receivers = scan.receivers ? scan.receivers->merged(box) : box;
    };
    for (size_t n = 0; n < world.meshes.size(); ++n) {
        MeshInstance3D* node = world.meshes[n];
        AABB& box = scan.boxes[n];
        box = node->global_aabb();
        if (node->draw_role() == Node::DrawRole::SKINNED_MESH) {
            std::vector<Transform3D> joints;
            static_cast<const SkinnedMeshInstance3D*>(node)->compute_joint_transforms(joints);
            joints.resize(std::min<size_t>(joints.size(), SkinnedMeshInstance3D::MAX_BONES));
            if (!joints.empty()) {
                // The posed mesh lies within its box moved by each joint.
                const AABB bind_box = node->mesh()->aabb();
                AABB posed = joints[0].xform(bind_box);
                for (const Transform3D& j : joints) posed = posed.merged(j.xform(bind_box));
                box = node->global_transform().xform(posed);
                scan.joint_sets[n] = int(scan.joints.size());
                scan.joints.push_back(std::move(joints));
            }
        }
        if (scan.view.intersects(box)) receive(box);
        if (node->fixed() && node->cast_shadow()) {
            scan.signature.add(node);
            scan.signature.add(node->mesh().get());
            scan.signature.add(node->shadow_mesh().get());
            scan.signature.add(node->transparency());
            scan.signature.add(node->global_transform());
        }
    }
    for (MultiMeshInstance3D* node : world.multi_meshes) {
        if (node->fixed() && node->cast_shadow()) {
            scan.signature.add(node);
            scan.signature.add(node->mesh().get());
            scan.signature.add(node->global_transform());
            for (int i = 0; i < node->visible_instance_count(); ++i)
                scan.signature.add(node->instance_transform(i));
        }
        const AABB box = node->global_transform().xform(node->instances_aabb());
        if (node->visible_instance_count() <= 0 || !scan.view.intersects(box)) continue;
        if (scan.view.contains(box)) {
            receive(box);
            continue;
        }
        // A multi-mesh spread over the world (trees, rocks) receives only where its instances are in view.
        const AABB mesh_box = node->mesh()->aabb();
        const Transform3D& global = node->global_transform();
        for (int i = 0; i < node->visible_instance_count(); ++i) {
            const AABB b = (global * node->instance_transform(i)).xform(mesh_box);
            if (scan.view.intersects(b)) receive(b);
        }
    }
}

template <typename MaterialOf, typename Fill>
void Renderer::_add_entries(Frame& frame, const GpuMesh& gpu, const PosedMesh* posed, float depth,
                            bool in_view, bool in_light, MaterialOf&& material_of, Fill&& fill) {
    for (size_t s = 0; s < gpu.surfaces().size(); ++s) {
        if (gpu.surfaces()[s].element_count == 0) continue;
        Entry entry;
        const GpuMesh::Surface* posed_surface = posed ? posed->surface(s) : nullptr;
        entry.surface = posed_surface ? posed_surface : &gpu.surfaces()[s];
        entry.material = material_of(int(s));
        if (!entry.material) entry.material = &default_material();
        entry.in_view = in_view;
        entry.depth = depth;
        entry.order = depth;
        fill(entry);
        entry.casts_shadow =
            entry.casts_shadow && in_light &&
            effective_transparency(*entry.material, entry.node_transparent) == Material::Transparency::NONE;
        frame.entries.push_back(entry);
    }
}

void Renderer::_list_meshes(World3D& world, Frame& frame, const Scan& scan) {
    for (size_t n = 0; n < world.meshes.size(); ++n) {
        MeshInstance3D* node = world.meshes[n];
        const float opacity = 1.0f - std::clamp(node->transparency(), 0.0f, 1.0f);
        if (opacity <= 0.0f) continue;
        const AABB& box = scan.boxes[n];
        const bool in_view = scan.view.intersects(box);
        // A fixed caster is drawn, over the whole light view, only when a map takes the fixed casters anew.
        const bool in_light =
            scan.light && node->cast_shadow() &&
            (node->fixed() ? frame.draws_fixed() && scan.light->intersects(box) : scan.shadow_in_view(box));
        if (!in_view && !in_light) continue;
        const GpuMesh* gpu = GpuMesh::fetch(*node->mesh());
        const int joint_set = scan.joint_sets[n];
        const Mesh* stand_in = node->shadow_mesh().get();
        const GpuMesh* stand_in_gpu = stand_in && in_light ? GpuMesh::fetch(*stand_in) : nullptr;
        const PosedMesh* posed = nullptr;
        const PosedMesh* posed_stand_in = nullptr;
        if (joint_set >= 0) {
            const auto& skinned = static_cast<const SkinnedMeshInstance3D&>(*node);
            const std::vector<Transform3D>& joints = scan.joints[size_t(joint_set)];
            if (in_view || !stand_in)
                posed = &PosedMesh::pose(skinned, PosedMesh::Use::MESH, *node->mesh(), *gpu, joints);
            if (stand_in_gpu)
                posed_stand_in = &PosedMesh::pose(skinned, PosedMesh::Use::SHADOW_STAND_IN, *stand_in,
                                                  *stand_in_gpu, joints);
        }
        auto material_of = [&](int s) { return node->active_material(s); };
        const float order = far_depth_in(frame.view, box);
        auto fill = [&](Entry& entry) {
            entry.order = order;
            entry.box = box;
            entry.instance.transform = node->global_transform().to_mat4();
            entry.instance.color = Vec4(1.0f, 1.0f, 1.0f, opacity);
            entry.node_transparent = opacity < 1.0f;
            entry.casts_shadow = true;
            entry.fixed = node->fixed();
            if (!node->instance_uniforms().empty()) entry.uniforms = &node->instance_uniforms();
        };
        const float depth = depth_in(frame.view, box);
        if (in_view || !stand_in)
            _add_entries(frame, *gpu, posed, depth, in_view, in_light && !stand_in, material_of, fill);
        if (stand_in_gpu)
            _add_entries(frame, *stand_in_gpu, posed_stand_in, depth, false, true, material_of, fill);
        if (in_view) ++frame.stats.objects;
    }
}

void Renderer::_list_multi_meshes(World3D& world, Frame& frame, const Scan& scan) {
    std::vector<int> shadow_instances;
    for (MultiMeshInstance3D* node : world.multi_meshes) {
        const int count = node->visible_instance_count();
        if (count <= 0) continue;
        const GpuMesh* gpu = GpuMesh::fetch(*node->mesh());
        const GpuMultiMesh* instances = GpuMultiMesh::fetch(*node);
        const Transform3D& global = node->global_transform();
        const AABB box = global.xform(node->instances_aabb());
        const bool fixed = node->fixed();
        const bool casts = node->cast_shadow() && scan.light.has_value() && (!fixed || frame.draws_fixed());
        auto material_of = [&](int s) { return node->active_material(s); };
        if (scan.view.contains(box) && (!casts || scan.light->contains(box))) {
            // Wholly in view: drawn from its own buffer, which changes only where instances changed.
            _add_entries(frame, *gpu, nullptr, depth_in(frame.view, box), true, casts, material_of,
                         [&](Entry& entry) {
                             entry.model = global.to_mat4();
                             entry.instance_buffer = instances->buffer();
                             entry.instance_count = count;
                             entry.casts_shadow = true;
                             entry.fixed = fixed;
                             entry.box = box;
                         });
            ++frame.stats.objects;
            continue;
        }
        // Partly in view: the instances that show, and those whose shadow may fall into the view, are
        // copied into this world's stream.
        const AABB mesh_box = node->mesh()->aabb();
        const size_t view_first = _instances.size();
        shadow_instances.clear();
        const size_t first_box = frame.instance_boxes.size();
        std::optional<AABB> shadow_box;
        for (int i = 0; i < count; ++i) {
            const Transform3D t = global * node->instance_transform(i);
            const AABB b = t.xform(mesh_box);
            if (scan.view.intersects(b)) {
                const Color c = node->instance_color(i);
                _instances.push_back(InstanceData{t.to_mat4(), Vec4(c.r, c.g, c.b, c.a)});
            }
            if (casts && (fixed ? scan.light->intersects(b) : scan.shadow_in_view(b))) {
                shadow_instances.push_back(i);
                shadow_box = shadow_box ? shadow_box->merged(b) : b;
                if (!fixed) frame.instance_boxes.push_back(b);
            }
        }
        const int view_count = int(_instances.size() - view_first);
        // Opaque instances nearest first, so nearer ones hide what is behind before it is shaded;
        // transparent ones farthest first, so they blend in order.
        auto instance_depth = [&](const InstanceData& d) { return -(frame.view * d.transform[3]).z; };
        const Material* first_material = node->active_material(0);
        const bool far_first = first_material && first_material->is_transparent();
        std::sort(_instances.begin() + std::ptrdiff_t(view_first), _instances.end(),
                  [&](const InstanceData& a, const InstanceData& b) {
                      return far_first ? instance_depth(a) > instance_depth(b)
                                       : instance_depth(a) < instance_depth(b);
                  });
        const float view_depth =
            view_count > 0 && !far_first ? instance_depth(_instances[view_first]) : depth_in(frame.view, box);
        const size_t shadow_first = _instances.size();
        for (int i : shadow_instances) {
            const Color c = node->instance_color(i);
            _instances.push_back(
                InstanceData{(global * node->instance_transform(i)).to_mat4(), Vec4(c.r, c.g, c.b, c.a)});
        }
        auto range = [&](size_t first, int n, bool shadow) {
            return [&, first, n, shadow](Entry& entry) {
                entry.prewritten = true;
                entry.first_instance = first;
                entry.instance_count = n;
                entry.casts_shadow = shadow;
                entry.fixed = fixed;
                entry.box = shadow && shadow_box ? *shadow_box : box;
                if (shadow) {
                    entry.first_box = first_box;
                    entry.box_count = frame.instance_boxes.size() - first_box;
                }
            };
        };
        if (view_count > 0) {
            _add_entries(frame, *gpu, nullptr, view_depth, true, false, material_of,
                         range(view_first, view_count, false));
            ++frame.stats.objects;
        }
        if (!shadow_instances.empty()) {
            _add_entries(frame, *gpu, nullptr, depth_in(frame.view, box), false, true, material_of,
                         range(shadow_first, int(shadow_instances.size()), true));
        }
    }
}

void Renderer::_batch_entries(Frame& frame, bool shadows) {
    // Opaque objects are grouped by program, material and surface; each group becomes instanced draws,
    // and the groups go nearest first.
    std::vector<Entry*> opaque;
    std::vector<Entry*> casters;
    std::vector<Entry*> fixed_casters;
    for (Entry& entry : frame.entries) {
        auto transparency = effective_transparency(*entry.material, entry.node_transparent);
        if (entry.in_view) {
            if (transparency == Material::Transparency::ALPHA)
                frame.transparent.push_back(&entry);
            else if (transparency == Material::Transparency::ADDITIVE)
                frame.additive.push_back(&entry);
            else
                opaque.push_back(&entry);
        }
        if (entry.casts_shadow) (entry.fixed ? fixed_casters : casters).push_back(&entry);
    }
    auto batch_up = [&](std::vector<Entry*>& list, bool by_material, std::vector<Batch>& out) {
        auto key = [by_material](const Entry* e) {
            return std::make_tuple(by_material ? e->material : nullptr, e->surface, e->instance_buffer,
                                   e->uniforms, e->material->cull, e->order);
        };
        std::sort(list.begin(), list.end(), [&](const Entry* a, const Entry* b) { return key(a) < key(b); });
        for (const Entry* e : list) {
            if (e->prewritten) {
                out.push_back(Batch{e, e->first_instance, e->instance_count, e->order});
            } else if (e->instance_buffer == 0) {
                Batch* last = out.empty() ? nullptr : &out.back();
                // Objects with shader values of their own are drawn alone; a posed mesh is its node's own.
                const bool joins = last && !e->uniforms && last->entry->instance_buffer == 0 &&
                                   !last->entry->prewritten && !last->entry->uniforms &&
                                   last->entry->surface == e->surface &&
                                   (by_material ? last->entry->material == e->material
                                                : last->entry->material->cull == e->material->cull);
                if (joins) {
                    ++last->count;
                } else {
                    out.push_back(Batch{e, _instances.size(), 1, e->order});
                }
                _instances.push_back(e->instance);
            } else {
                out.push_back(Batch{e, 0, e->instance_count, e->order});
            }
        }
    };
    batch_up(opaque, true, frame.opaque);
    std::stable_sort(frame.opaque.begin(), frame.opaque.end(),
                     [](const Batch& a, const Batch& b) { return a.depth < b.depth; });
    if (shadows) {
        batch_up(casters, false, frame.casters);
        batch_up(fixed_casters, false, frame.fixed_casters);
    }
    // Transparent objects: lower render priority first, then farthest first.
    for (auto* list : {&frame.transparent, &frame.additive}) {
        std::stable_sort(list->begin(), list->end(), [](const Entry* a, const Entry* b) {
            if (a->material->render_priority != b->material->render_priority) {
                return a->material->render_priority < b->material->render_priority;
            }
            return a->depth > b->depth;
        });
        for (Entry* e : *list) {
            if (e->instance_buffer != 0 || e->prewritten) continue;
            e->first_instance = _instances.size();
            _instances.push_back(e->instance);
        }
    }
}

void Renderer::_upload_instances() {
    if (!_stream.is_valid()) {
        _stream = GlHandle(GlHandle::Kind::BUFFER);
        _stream_capacity = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _stream.id());
    const size_t bytes = std::max<size_t>(_instances.size(), 1) * sizeof(InstanceData);
    if (bytes > _stream_capacity) _stream_capacity = std::max(bytes, _stream_capacity * 2);
    // A fresh store each world, so the driver need not wait for the last draws that read the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_stream_capacity), nullptr, GL_STREAM_DRAW);
    if (!_instances.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(_instances.size() * sizeof(InstanceData)),
                        _instances.data());
    }
}

std::optional<Frustum> Renderer::_fit_shadow(const Camera3D& camera, const DirectionalLight3D& light,
                                             const AABB& receivers, Frame& frame) {
    // The part of the view up to the light's reach, cut to the height band of what is in view (a flat
    // world seen from above is a thin slab): the corners inside the band and the frustum's edges where
    // they cross it, then limited to the box of what is in view.
    const float reach = std::min(light.shadow_max_distance(), camera.far());
    const glm::mat4 eye = glm::inverse(frame.view);
    const float tan_half = std::tan(deg_to_rad(camera.fov()) * 0.5f);
    const float aspect = camera.screen_size().x / std::max(camera.screen_size().y, 1.0f);
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const float d = (i & 4) ? reach : camera.near();
        corners[i] = Vec3(eye * Vec4(((i & 1) ? 1.0f : -1.0f) * d * tan_half * aspect,
                                     ((i & 2) ? 1.0f : -1.0f) * d * tan_half, -d, 1.0f));
    }
    const float y_lo = receivers.position.y, y_hi = receivers.end().y;
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool any = false;
    auto take = [&](Vec3 p) {
        p = glm::clamp(p, receivers.position, receivers.end());
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        any = true;
    };
    for (const Vec3& c : corners) {
        if (c.y >= y_lo && c.y <= y_hi) take(c);
    }
    static constexpr int EDGES[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : EDGES) {
        const Vec3 a = corners[edge[0]], b = corners[edge[1]];
        for (float y : {y_lo, y_hi}) {
            if ((a.y - y) * (b.y - y) < 0.0f) take(a + (b - a) * ((y - a.y) / (b.y - a.y)));
        }
    }
    if (!any) return std::nullopt;

    const Vec3 dir = light.direction();
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 light_view = glm::lookAt(Vec3(0.0f), dir, up);
    Vec3 llo(std::numeric_limits<float>::max()), lhi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const Vec3 p(light_view * Vec4(corner, 1.0f));
        llo = glm::min(llo, p);
        lhi = glm::max(lhi, p);
    }
    // The square around what is in view, and the depths of the casters up to this far toward the light
    // that still throw their shadow onto it.
    KeptShadow::View needed;
    needed.direction = dir;
    needed.size = std::max({lhi.x - llo.x, lhi.y - llo.y, 1.0f});
    needed.x = (llo.x + lhi.x - needed.size) * 0.5f;
    needed.y = (llo.y + lhi.y - needed.size) * 0.5f;
    needed.near = -lhi.z - std::max(needed.size, 30.0f);
    needed.far = -llo.z + 1.0f;
    if (!frame.kept->serves(needed)) {
        // A square a margin larger, of a size rounded up to whole 4 m, its corner on the texel grid, so
        // shadow edges stand still while the camera moves.
        KeptShadow::View view = needed;
        view.size = std::ceil(needed.size * KeptShadow::MARGIN / 4.0f) * 4.0f;
        const float texel = view.size / float(frame.kept->map().size());
        view.x = std::floor((needed.x + (needed.size - view.size) * 0.5f) / texel) * texel;
        view.y = std::floor((needed.y + (needed.size - view.size) * 0.5f) / texel) * texel;
        const float depth_margin = (view.size - needed.size) * 0.5f;
        view.near = needed.near - depth_margin;
        view.far = needed.far + depth_margin;
        frame.kept->refit(view);
    }
    const KeptShadow::View& view = frame.kept->view();
    const float near = view.near, far = view.far;
    frame.light_clip =
        glm::ortho(view.x, view.x + view.size, view.y, view.y + view.size, near, far) * light_view;
    const glm::mat4 to_texture =
        glm::translate(glm::mat4(1.0f), Vec3(0.5f)) * glm::scale(glm::mat4(1.0f), Vec3(0.5f));
    frame.shadow_matrix = to_texture * frame.light_clip;
    frame.shadow_bias = light.shadow_bias() / (far - near);
    frame.shadows = true;
    return Frustum(frame.light_clip);
}

void Renderer::_shadow_pass(Frame& frame) {
    // The fixed casters go into the frame map when they are drawn again, and into the kept map, which this
    // frame does not read, the frame after: the two draws of a new view fall on two frames. (A software
    // rasteriser copies a whole map on the drawing thread, once everything before the copy is drawn, which
    // costs it more than drawing the fixed casters twice.)
    if (frame.redraw_fixed) {
        frame.kept->frame_map().begin_pass(true);
        _draw_casters(frame, frame.fixed_casters);
        frame.kept->mark_drawn(frame.fixed_signature);
    } else if (frame.draw_kept) {
        frame.kept->map().begin_pass(true);
        _draw_casters(frame, frame.fixed_casters);
        frame.kept->mark_kept_drawn();
    }
    // The moving casters cover small parts of the map: only there the kept depths come back next frame.
    // Trees and rocks spread over the ground count one by one.
    const ShadowMap& map = frame.kept->frame_map();
    std::vector<ShadowMap::Region> regions;
    auto cover = [&](const AABB& box) {
        Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner((i & 1) ? box.end().x : box.position.x, (i & 2) ? box.end().y : box.position.y,
                              (i & 4) ? box.end().z : box.position.z);
            const Vec4 clip = frame.light_clip * Vec4(corner, 1.0f);
            lo = glm::min(lo, Vec2(clip));
            hi = glm::max(hi, Vec2(clip));
        }
        regions.push_back(map.region_of(lo, hi));
    };
    for (const Entry& entry : frame.entries) {
        if (!entry.casts_shadow || entry.fixed) continue;
        if (entry.box_count == 0) cover(entry.box);
        for (size_t b = 0; b < entry.box_count; ++b) cover(frame.instance_boxes[entry.first_box + b]);
    }
    _copy_kept_depths(*frame.kept, frame.kept->begin_moving_pass(regions));
    if (_hand_over_early) glFlush();
    _draw_casters(frame, frame.casters);
}

void Renderer::_hand_over(int& queued) const {
    // A software rasteriser starts shading only what it was handed: handing over every few draws lets its
    // threads shade the first objects while this thread still sets up the rest.
    if (_hand_over_early && ++queued % HAND_OVER_EVERY == 0) glFlush();
}

void Renderer::_copy_kept_depths(const KeptShadow& kept, const std::vector<ShadowMap::Region>& regions) {
    const ShaderProgram* program = _shaders.depth_copy_program();
    if (!program || regions.empty()) return;
    // Drawn rather than copied by the driver: a software rasteriser spreads a draw over its threads, where
    // it copies small regions one by one on the drawing thread.
    program->use();
    _current_program = nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    kept.map().set_compare(false);
    program->set("u_depth", 0);
    glBindVertexArray(_empty_vertex_array.id());
    const float texel = 2.0f / float(kept.map().size());
    std::vector<Vec4> rects;
    for (size_t first = 0; first < regions.size(); first += ShaderLibrary::DEPTH_COPY_RECTS) {
        rects.clear();
        for (size_t i = first; i < std::min(regions.size(), first + ShaderLibrary::DEPTH_COPY_RECTS); ++i) {
            const ShadowMap::Region& r = regions[i];
            rects.push_back(Vec4(float(r.x0), float(r.y0), float(r.x1), float(r.y1)) * texel - 1.0f);
        }
        program->set_array(program->location("u_rects"), rects.data(), int(rects.size()));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(rects.size()));
    }
    kept.map().set_compare(true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void Renderer::_draw_casters(Frame& frame, const std::vector<Batch>& casters) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    ShaderVariant variant;
    variant.depth_only = true;
    const ShaderProgram* program = _shaders.scene_program(variant);
    _current_program = nullptr;
    if (!program) return;
    program->use();
    int queued = 0;
    for (const Batch& batch : casters) {
        _hand_over(queued);
        // Casters draw the faces turned away from the light: a closed shape throws the same shadow,
        // surfaces facing the light (the ground) fill no texels, and lit faces do not shadow
        // themselves. Two-sided materials draw both.
        const Material::Cull cull = batch.entry->material->cull;
        if (cull == Material::Cull::NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(cull == Material::Cull::BACK ? GL_FRONT : GL_BACK);
        }
        program->set("u_model_clip", frame.light_clip * batch.entry->model);
        _draw_call(*batch.entry, batch.first, batch.count, frame.stats, RenderStats::SHADOW);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void Renderer::_draw_batches(Frame& frame, const std::vector<Batch>& batches, bool next_pass) {
    frame.pass = next_pass ? RenderStats::OUTLINE : RenderStats::MAIN;
    int queued = 0;
    for (const Batch& batch : batches) {
        _hand_over(queued);
        const Material* material = batch.entry->material;
        if (next_pass) material = material->next_pass.get();
        if (!material) continue;
        const ShaderProgram* program = _bind_material(frame, *material, false);
        if (!program) continue;
        _draw_entry(frame, *batch.entry, *program, batch.first, batch.count);
    }
}

void Renderer::_draw_sorted(Frame& frame, std::vector<Entry*>& entries) {
    frame.pass = RenderStats::MAIN;
    for (const Entry* entry : entries) {
        // Each transparent object's next pass follows it at once, so the pair blends as one.
        for (const Material* material : {entry->material, entry->material->next_pass.get()}) {
            if (!material) continue;
            const ShaderProgram* program = _bind_material(frame, *material, entry->node_transparent);
            if (!program) continue;
            _draw_entry(frame, *entry, *program, entry->instance_buffer ? 0 : entry->first_instance,
                        entry->instance_count);
        }
    }
}

void Renderer::_draw_entry(Frame& frame, const Entry& entry, const ShaderProgram& program, size_t first,
                           int count) {
    _set_draw_transform(frame, program, entry.model);
    if (entry.uniforms) {
        _set_custom_uniforms(*entry.uniforms, program);
        _current_material = nullptr; // the next object sets the material's own values again
    }
    _draw_call(entry, first, count, frame.stats, frame.pass);
}

void Renderer::_draw_call(const Entry& entry, size_t first, int count, RenderStats& stats,
                          RenderStats::Pass pass) {
    const GpuMesh::Surface& surface = *entry.surface;
    glBindVertexArray(surface.vertex_array.id());
    bind_instance_attributes(entry.instance_buffer ? entry.instance_buffer : _stream.id(), first);
    glDrawElementsInstanced(GL_TRIANGLES, surface.element_count, GL_UNSIGNED_INT, nullptr, count);
    stats.count_draw(pass, surface.triangles * count);
}

const ShaderProgram* Renderer::_bind_material(Frame& frame, const Material& material, bool node_transparent) {
    const auto transparency = effective_transparency(material, node_transparent);
    ShaderVariant variant;
    variant.shading = ShaderVariant::Shading(int(material.shading));
    variant.transparent = transparency != Material::Transparency::NONE;
    const bool lit = material.shading != Material::Shading::UNSHADED;
    variant.shadows = lit && frame.shadows;
    const Shader* custom = nullptr;
    if (material.kind() == Material::Kind::STANDARD) {
        const auto& standard = static_cast<const StandardMaterial&>(material);
        variant.vertex_color = standard.vertex_color;
        variant.texture = standard.albedo_texture && !standard.albedo_texture->image().is_empty();
        variant.grow = standard.grow != 0.0f;
        variant.rim = lit && standard.rim > 0.0f;
        variant.specular = lit && standard.specular_highlights && standard.specular > 0.0f;
    } else {
        const auto& shader_material = static_cast<const ShaderMaterial&>(material);
        if (!shader_material.shader) return nullptr;
        custom = shader_material.shader.get();
    }
    const ShaderProgram* program = _shaders.scene_program(variant, custom);
    if (!program) return nullptr;

    if (program != _current_program) {
        program->use();
        _set_frame_uniforms(frame, *program);
        _current_program = program;
        _current_material = nullptr;
    }
    if (&material != _current_material) {
        _set_material_uniforms(material, *program);
        _current_material = &material;
    }

    switch (material.cull) {
    case Material::Cull::BACK:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case Material::Cull::FRONT:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case Material::Cull::NONE:
        glDisable(GL_CULL_FACE);
        break;
    }
    if (material.depth_test)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(transparency == Material::Transparency::NONE && material.depth_write ? GL_TRUE : GL_FALSE);
    switch (transparency) {
    case Material::Transparency::NONE:
        glDisable(GL_BLEND);
        break;
    case Material::Transparency::ALPHA:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case Material::Transparency::ADDITIVE:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
    return program;
}

void Renderer::_set_frame_uniforms(const Frame& frame, const ShaderProgram& program) {
    program.set("u_shadow_bias", frame.shadow_bias);
    program.set("u_light_dir", safe_normalized(frame.light_dir));
    program.set("u_light_color", frame.light_color);
    program.set("u_ambient", frame.ambient);
    if (const int unit = program.texture_unit("u_shadow_map"); unit >= 0) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, frame.shadows ? frame.kept->frame_map().texture() : 0);
    }
}

void Renderer::_set_draw_transform(const Frame& frame, const ShaderProgram& program, const glm::mat4& model) {
    const glm::mat4 model_view = frame.view * model;
    program.set("u_model_clip", frame.projection * model_view);
    program.set("u_model_view", model_view);
    const glm::mat3 m(model);
    const glm::mat3 cofactor(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    const float handed = glm::dot(m[0], cofactor[0]) < 0.0f ? -1.0f : 1.0f;
    program.set("u_normal_view", glm::mat3(frame.view) * cofactor * handed);
    program.set("u_model_shadow", frame.shadow_matrix * model);
}

void Renderer::_set_material_uniforms(const Material& material, const ShaderProgram& program) {
    if (material.kind() == Material::Kind::STANDARD) {
        const auto& m = static_cast<const StandardMaterial&>(material);
        program.set("u_albedo", Vec4(linear_rgb(m.albedo), m.albedo.a));
        program.set("u_roughness", m.roughness);
        program.set("u_specular", m.specular);
        program.set("u_rim", m.rim);
        program.set("u_grow", m.grow);
        if (const int unit = program.texture_unit("u_texture"); unit >= 0 && m.albedo_texture) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, GpuTexture::fetch(*m.albedo_texture));
        }
    } else {
        program.set("u_albedo", Vec4(1.0f));
        _set_custom_uniforms(static_cast<const ShaderMaterial&>(material).uniforms, program);
    }
}

void Renderer::_set_custom_uniforms(const UniformSet& uniforms, const ShaderProgram& program) {
    for (const auto& [name, value] : uniforms.entries()) {
        const int location = program.location(name);
        if (location < 0) continue;
        // The binding reaches the lambda by a named reference: clang 14 cannot capture it.
        std::visit(
            [&, &name = name](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Color>) {
                    program.set(location, Vec4(linear_rgb(v), v.a));
                } else if constexpr (std::is_same_v<T, std::shared_ptr<const Texture2D>>) {
                    if (const int unit = program.texture_unit(name); unit >= 0) {
                        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                        glBindTexture(GL_TEXTURE_2D, v ? GpuTexture::fetch(*v) : 0);
                    }
                } else {
                    program.set(location, v);
                }
            },
            value);
    }
}

void Renderer::_tonemap(const Environment& environment, const RenderTarget& hdr, RenderTarget* out,
                        Vec2i window_size, bool transparent) {
    if (out) {
        out->bind();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window_size.x, window_size.y);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    ShaderLibrary::TonemapVariant variant;
    variant.filmic = environment.tone_map == Environment::ToneMap::FILMIC;
    variant.adjust = environment.saturation != 1.0f || environment.contrast != 1.0f;
    variant.transparent = transparent;
    const ShaderProgram* program = _shaders.tonemap_program(variant);
    if (!program) return;
    program->use();
    _current_program = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, hdr.color_texture());
    // A picture drawn at another size is filtered as it is scaled; one at the same size is read texel for
    // texel, which the software rasteriser's nearest path does faster than a texel fetch.
    const bool scaled = hdr.size() != (out ? out->size() : window_size);
    const GLint filter = scaled ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    program->set("u_hdr", 0);
    program->set("u_exposure", environment.exposure);
    program->set("u_white_scale", 1.0f / filmic(std::max(environment.white, 1e-3f)));
    program->set("u_saturation", environment.saturation);
    program->set("u_contrast", environment.contrast);
    glBindVertexArray(_empty_vertex_array.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

} // namespace plat
