// Feeds arbitrary model files, text and binary, to the glTF importer, from a folder that holds nothing
// else: a file either loads into a scene or is refused with a reason, and never reads outside its bytes.
#include <cstdint>
#include <cstdlib>

#include "fuzz_files.h"
#include "platform/anim/fixture_figure.h"
#include "platform/core/log.h"
#include "platform/image/texture_2d.h"
#include "platform/scene/gltf_export.h"
#include "platform/scene/gltf_import.h"
#include "platform/scene/mesh_instance_3d.h"
#include "seed_corpus.h"

namespace {

// The fixture figure holding a textured box, so that images, skins and clips all have seeds.
std::unique_ptr<plat::Node3D> seed_scene() {
    fixture::Figure f = fixture::make_figure();
    auto* box = f.root->add_child(std::make_unique<plat::MeshInstance3D>("Box"));
    plat::MeshSurface s;
    fixture::add_box(s, {-0.1f, 0.0f, -0.1f}, {0.1f, 0.2f, 0.1f}, 0);
    s.joints.clear();
    s.weights.clear();
    for (size_t i = 0; i < s.positions.size(); ++i) s.uvs.emplace_back(float(i % 2), float(i % 3) * 0.5f);
    auto mat = std::make_shared<plat::StandardMaterial>();
    plat::Image img = plat::Image::create(2, 2);
    img.fill(plat::Color::hex("c0c8d0"));
    mat->albedo_texture = std::make_shared<plat::Texture2D>(std::move(img));
    s.material = mat;
    auto mesh = std::make_shared<plat::Mesh>();
    mesh->add_surface(std::move(s));
    box->set_mesh(mesh);
    return std::move(f.root);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    plat::set_log_enabled(false);
    std::unique_ptr<plat::Node3D> scene = seed_scene();
    std::vector<plat::Bytes> corpus;
    for (bool binary : {false, true})
        if (auto bytes = plat::GltfExport::encode(*scene, binary)) corpus.push_back(*bytes);
    write_seed_corpus(*argc, *argv, corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = (fuzz_dir() / "models").string();
    std::string error;
    auto scene = plat::GltfImport::load_from_memory({data, size}, folder, "fuzz", &error);
    if (!scene && error.empty()) std::abort();
    return 0;
}
