/*
 * Loads the pack scenes and derives from them what figures have in common: animation clips with
 * upper and lower halves, shadow meshes and fit scales. The clip library, the shadow meshes and
 * the scales are each worked out on first request and kept in function statics, so later figures
 * only look them up. Scenes themselves are handed out as separate instances owned by the caller.
 */
#include "art/figure_library.h"

#include <algorithm>
#include <map>

#include "art/model_pack.h"
#include "platform/core/log.h"
#include "platform/scene/animation_player.h"
#include "platform/scene/gltf_import.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/mesh_simplifier.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"

using plat::Animation;

std::unique_ptr<plat::Node3D> FigureLibrary::instantiate(const std::string& path) {
    return plat::GltfImport::instantiate(path);
}

// The mesh must not be null and the scale must not be zero.
std::shared_ptr<const plat::Mesh>
FigureLibrary::shadow_stand_in(const std::shared_ptr<const plat::Mesh>& mesh, float scale) {
    struct Made {
        std::weak_ptr<const plat::Mesh> source; // a mesh later made at the same address is another mesh
        std::shared_ptr<const plat::Mesh> stand_in;
    };
    static std::map<std::pair<const plat::Mesh*, float>, Made> made;
    Made& entry = made[{mesh.get(), scale}];
    // A new entry has an empty weak pointer, which also counts as expired, so this one test covers
    // both the first request and a reused address.
    if (entry.source.expired()) {
        entry.source = mesh;
        // The grid is applied in mesh units, so the cell is divided by the drawing scale: at scale
        // 0.5 it is 0.18 units, which is 0.09 m once drawn.
        entry.stand_in = plat::MeshSimplifier::clustered(*mesh, SHADOW_CELL / scale);
    }
    return entry.stand_in;
}

void FigureLibrary::add_shadow_stand_ins(plat::Node& figure, float scale) {
    if (auto* skinned = dynamic_cast<plat::SkinnedMeshInstance3D*>(&figure); skinned && skinned->mesh())
        skinned->set_shadow_mesh(shadow_stand_in(skinned->mesh(), scale));
    for (plat::Node* c : figure.children()) add_shadow_stand_ins(*c, scale);
}

bool FigureLibrary::loops(std::string_view clip) {
    return std::find(LOOPS.begin(), LOOPS.end(), clip) != LOOPS.end();
}

// The match is by prefix and case-sensitive, so "handslot.r" counts as upper through "hand".
bool FigureLibrary::is_upper_bone(std::string_view bone) {
    for (const char* prefix : UPPER)
        if (!bone.empty() && bone.starts_with(prefix)) return true;
    return false;
}

std::shared_ptr<Animation> FigureLibrary::make_variant(const Animation& clip, bool upper) {
    auto half = std::make_shared<Animation>(clip);
    // Runs backwards because removing a track shifts the indices of those after it.
    for (int t = half->track_count() - 1; t >= 0; --t)
        if (is_upper_bone(half->track_bone(t)) != upper) half->remove_track(t);
    return half;
}

std::shared_ptr<plat::AnimationLibrary> FigureLibrary::build_library(const std::vector<plat::Node*>& scenes) {
    auto lib = std::make_shared<plat::AnimationLibrary>();
    for (plat::Node* scene : scenes) {
        auto* player =
            scene ? dynamic_cast<plat::AnimationPlayer*>(scene->find_child("AnimationPlayer")) : nullptr;
        if (!player || !player->library()) continue;
        for (const std::string& name : player->library()->animation_names()) {
            if (lib->has_animation(name)) continue;
            // The loop mode is set on a copy, leaving the scene's own clip unchanged.
            auto copy = std::make_shared<Animation>(*player->library()->get_animation(name));
            copy->set_loop_mode(loops(name) ? Animation::LoopMode::LINEAR : Animation::LoopMode::NONE);
            lib->add_animation(name, copy);
        }
    }
    // The names are copied before the halves go in, so no half is halved again. The halves are
    // made after the loop modes are set and inherit them.
    std::vector<std::string> names = lib->animation_names();
    for (const std::string& name : names) {
        const Animation& clip = *lib->get_animation(name);
        lib->add_animation("up_" + name, make_variant(clip, true));
        lib->add_animation("lo_" + name, make_variant(clip, false));
    }
    return lib;
}

const std::shared_ptr<const plat::AnimationLibrary>& FigureLibrary::library() {
    static const std::shared_ptr<const plat::AnimationLibrary> lib = [] {
        // The scenes must outlive build_library, which sees them through raw pointers; the library
        // holds copies, so they can go afterwards. A missing file leaves a null that is skipped.
        std::vector<std::unique_ptr<plat::Node3D>> scenes;
        std::vector<plat::Node*> raw;
        for (const char* file : ANIM_FILES) {
            scenes.push_back(instantiate(ModelPack::animation(file)));
            if (!scenes.back()) plat::log_warning(std::string("animation file missing: ") + file);
            raw.push_back(scenes.back().get());
        }
        return std::shared_ptr<const plat::AnimationLibrary>(build_library(raw));
    }();
    return lib;
}

namespace {

void top_of(const plat::Node& n, float& top) {
    // Reads the mesh's own box and ignores node transforms.
    if (auto* mi = dynamic_cast<const plat::MeshInstance3D*>(&n); mi && mi->mesh())
        top = std::max(top, mi->mesh()->aabb().end().y);
    for (plat::Node* c : n.children()) top_of(*c, top);
}

} // namespace

float FigureLibrary::fit_scale(const std::string& figure) {
    static std::map<std::string, float> cache;
    auto it = cache.find(figure);
    if (it != cache.end()) return it->second;
    float top = 0.0f;
    if (std::unique_ptr<plat::Node3D> probe = instantiate(ModelPack::figure(figure))) top_of(*probe, top);
    // A top of 2.5 gives 1.75 / 2.5 = 0.7. A figure that fails to load keeps top 0, is treated as
    // 0.5 high and is cached at 3.5.
    float scale = HEIGHT / std::max(top, 0.5f);
    cache.emplace(figure, scale);
    return scale;
}
