/*
 * Exercises glTF export and import as a pair, and the importer alone. Round trips encode a figure,
 * load the bytes back and compare the parts, then encode again. For refusals, a small valid
 * triangle scene is built as JSON, damaged by an edit and loaded, which must give null and a
 * message. Further tests cover winding, nesting depth, the cache for files on disk and random byte
 * damage. The helpers report failures themselves but cannot end the calling test, so callers check
 * what they get back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fixture_figure.h"
#include "platform/core/files.h"
#include "platform/core/rng.h"
#include "platform/image/texture_2d.h"
#include "platform/scene/bone_attachment_3d.h"
#include "platform/scene/gltf_export.h"
#include "platform/scene/gltf_import.h"
#include "platform/scene/scene_duplicate.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// The fixture figure with a textured sword hanging from the arm.
fixture::Figure figure_with_sword() {
    // The root pointer owns the nodes. Returning the figure by value moves that ownership but not
    // the nodes, so the raw pointers beside it stay valid.
    fixture::Figure f = fixture::make_figure();
    BoneAttachment3D* hand = BoneAttachment3D::attach(f.skeleton, "upperarm.l", "Hand");
    auto sword = hand->add_child(std::make_unique<MeshInstance3D>("Sword"));
    MeshSurface s;
    fixture::add_box(s, {0.4f, -0.02f, -0.02f}, {0.9f, 0.02f, 0.02f}, 0);
    // add_box also writes joints and weights, but the sword is a plain mesh that follows its bone
    // through the attachment and not through a skin.
    s.joints.clear();
    s.weights.clear();
    // Varied coordinates, so that swapped or shifted UVs would show: vertex 4 gets (0, 0.5) and
    // vertex 5 gets (1, 1).
    for (size_t i = 0; i < s.positions.size(); ++i) s.uvs.emplace_back(i % 2, i % 3 * 0.5f);
    auto mat = std::make_shared<StandardMaterial>();
    Image img = Image::create(2, 2);
    img.fill(Color::hex("c0c8d0"));
    mat->albedo_texture = std::make_shared<Texture2D>(std::move(img), Texture2D::Filter::NEAREST);
    // The core glTF material has no field for toon shading or for this highlight switch, so the
    // round trip shows that the exporter keeps them by other means.
    mat->shading = Material::Shading::TOON;
    mat->specular_highlights = false;
    s.material = mat;
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(std::move(s));
    sword->set_mesh(mesh);
    sword->set_position(Vec3(0, 0.05f, 0));
    return f;
}

std::unique_ptr<Node3D> round_trip(const Node3D& root, bool binary, std::vector<uint8_t>* bytes = nullptr) {
    std::string err;
    // Failures here use EXPECT and an early return, because the ASSERT macros work only in
    // functions that return void. The caller gets null and has to check for it.
    auto data = GltfExport::encode(root, binary, &err);
    EXPECT_TRUE(data) << err;
    if (!data) return nullptr;
    if (bytes) *bytes = *data;
    // The name given here must not replace one stored in the file: the figure is expected back as
    // "Figure".
    auto back = GltfImport::load_from_memory(*data, ".", "fallback", &err);
    EXPECT_TRUE(back) << err;
    return back;
}

void expect_same_surface(const MeshSurface& a, const MeshSurface& b) {
    // Keeps the loop from indexing b past its end. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(a.positions.size(), b.positions.size());
    // The index order must match, not just the set of triangles. Front faces are counter-clockwise
    // in glTF and clockwise in the engine, so the flips on export and import have to cancel
    // exactly.
    EXPECT_EQ(a.indices, b.indices) << "same triangles with the same (clockwise) winding";
    for (size_t i = 0; i < a.positions.size(); ++i) {
        // Compared without tolerance: the floats must pass through the file unrounded.
        EXPECT_EQ(a.positions[i], b.positions[i]);
        if (!a.normals.empty()) {
            EXPECT_EQ(a.normals[i], b.normals[i]);
        }
    }
    EXPECT_EQ(a.joints, b.joints);
    EXPECT_EQ(a.weights, b.weights);
    EXPECT_EQ(a.uvs, b.uvs);
}

} // namespace

TEST(Gltf, TheFixtureFigureComesBackTheSame) {
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        fixture::Figure f = figure_with_sword();
        std::vector<uint8_t> first;
        std::unique_ptr<Node3D> back = round_trip(*f.root, binary, &first);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name(), "Figure");
        // Asserted because both children are then fetched by position, which also pins down their
        // order.
        ASSERT_EQ(back->child_count(), 2);
        auto* sk = dynamic_cast<Skeleton3D*>(back->get_child(0));
        ASSERT_NE(sk, nullptr);
        EXPECT_EQ(sk->name(), "Skeleton");
        EXPECT_EQ(back->get_child(1)->name(), "AnimationPlayer");

        // Bones: names, order, parents and rest poses.
        ASSERT_EQ(sk->bone_count(), f.skeleton->bone_count());
        for (int b = 0; b < sk->bone_count(); ++b) {
            EXPECT_EQ(sk->bone_name(b), f.skeleton->bone_name(b));
            EXPECT_EQ(sk->bone_parent(b), f.skeleton->bone_parent(b));
            EXPECT_TRUE(sk->bone_rest(b).is_equal_approx(f.skeleton->bone_rest(b), 1e-6f))
                << sk->bone_name(b);
            // The fixture leaves its bones at rest, so the imported pose is held against the
            // source's rest transform.
            EXPECT_TRUE(sk->bone_pose(b).is_equal_approx(f.skeleton->bone_rest(b), 1e-6f));
        }

        // The skinned body under the skeleton, its skin and its material.
        auto* body = dynamic_cast<SkinnedMeshInstance3D*>(sk->find_child("Body", false));
        ASSERT_NE(body, nullptr);
        expect_same_surface(body->mesh()->surface(0), f.body->mesh()->surface(0));
        ASSERT_EQ(body->skin()->binds.size(), f.body->skin()->binds.size());
        for (size_t j = 0; j < body->skin()->binds.size(); ++j) {
            // Vertex joints are indices into this list, so the order of the binds matters as much
            // as their content.
            EXPECT_EQ(body->skin()->binds[j].bone, f.body->skin()->binds[j].bone);
            EXPECT_TRUE(
                body->skin()->binds[j].inverse_bind.is_equal_approx(f.body->skin()->binds[j].inverse_bind));
        }
        auto* body_mat = dynamic_cast<const StandardMaterial*>(body->mesh()->surface(0).material.get());
        ASSERT_NE(body_mat, nullptr);
        // Comparing 8-bit hex values tolerates small float differences in the colour.
        EXPECT_EQ(body_mat->albedo.to_hex(), "d08040");

        // The attachment on its bone with the sword below it, texture and all.
        auto* hand = dynamic_cast<BoneAttachment3D*>(sk->find_child("Hand", false));
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->bone_name(), "upperarm.l");
        auto* sword = dynamic_cast<MeshInstance3D*>(hand->find_child("Sword", false));
        ASSERT_NE(sword, nullptr);
        EXPECT_TRUE(sword->transform().is_equal_approx(Transform3D(Basis(), Vec3(0, 0.05f, 0))));
        auto* sword_mat = dynamic_cast<const StandardMaterial*>(sword->mesh()->surface(0).material.get());
        ASSERT_NE(sword_mat, nullptr);
        ASSERT_TRUE(sword_mat->albedo_texture);
        EXPECT_EQ(sword_mat->albedo_texture->filter(), Texture2D::Filter::NEAREST);
        EXPECT_EQ(sword_mat->albedo_texture->image().get_pixel(1, 1).to_hex(), "c0c8d0");
        EXPECT_EQ(sword_mat->shading, Material::Shading::TOON);
        EXPECT_FALSE(sword_mat->specular_highlights);

        // Clips: names in order, lengths, loop modes and keys.
        auto* player = dynamic_cast<AnimationPlayer*>(back->get_child(1));
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->library()->animation_names(), f.player->library()->animation_names());
        // Wave is a looping clip with rotation and position tracks; Kick plays once and has a
        // scale track and a STEP track. Between them, loop mode, track type and interpolation each
        // take more than one value, so a reader that fell back to defaults would be noticed.
        for (const std::string& name : f.player->library()->animation_names()) {
            const Animation& a = *f.player->library()->get_animation(name);
            const Animation& b = *player->library()->get_animation(name);
            EXPECT_EQ(b.length(), a.length()) << name;
            EXPECT_EQ(b.loop_mode(), a.loop_mode()) << name;
            ASSERT_EQ(b.track_count(), a.track_count());
            for (int t = 0; t < a.track_count(); ++t) {
                EXPECT_EQ(b.track_bone(t), a.track_bone(t));
                EXPECT_EQ(b.track_type(t), a.track_type(t));
                EXPECT_EQ(b.track_interpolation(t), a.track_interpolation(t));
                ASSERT_EQ(b.key_count(t), a.key_count(t));
                for (int k = 0; k < a.key_count(t); ++k) EXPECT_EQ(b.key_time(t, k), a.key_time(t, k));
            }
        }
        // The player must point at the skeleton of its own imported tree.
        EXPECT_EQ(player->skeleton(), sk);

        // Writing the imported scene again gives the very same file.
        std::vector<uint8_t> second;
        // Equal bytes mean that the import lost nothing the exporter writes, and that the exporter
        // puts nodes, tracks and buffers in the same order each time.
        ASSERT_TRUE(round_trip(*back, binary, &second));
        EXPECT_EQ(first, second);
    }
}

TEST(Gltf, ImportedSkinnedVerticesMoveWithTheirBone) {
    fixture::Figure f = fixture::make_figure();
    std::unique_ptr<Node3D> back = round_trip(*f.root, true);
    ASSERT_TRUE(back);
    auto* player = dynamic_cast<AnimationPlayer*>(back->find_child("AnimationPlayer"));
    auto* body = dynamic_cast<SkinnedMeshInstance3D*>(back->find_child("Body"));
    ASSERT_TRUE(player && body);
    // No scene tree steps this figure, so the clip's time moves only through the advance call
    // below.
    player->set_process(AnimationPlayer::Process::MANUAL);
    ASSERT_TRUE(player->play("Wave", 0.0f));
    player->advance(0.5); // arm up 90 degrees, hips 0.1 up
    std::vector<Transform3D> joints;
    body->compute_joint_transforms(joints);
    const MeshSurface& rest = body->mesh()->surface(0);
    MeshSurface posed = SkinnedMeshInstance3D::skin_surface(rest, joints);
    for (size_t v = 0; v < rest.positions.size(); ++v) {
        Vec3 p = rest.positions[v];
        // Spine, arm and leg all hang under the hips, so the whole body rises by 0.1; the arm
        // turns as well.
        Vec3 want = p + Vec3(0, 0.1f, 0);
        // Joint 2 is upperarm.l in the skin's order. Its rest pivot is (0.3, 1.6, 0): hips 1.0
        // plus spine 0.3 plus arm 0.3 up. A quarter turn about z maps (x, y) to (-y, x), then the
        // hips add 0.1. The corner (0.75, 1.5, 0.06) has d = (0.45, -0.1, 0.06) and ends at (0.4,
        // 2.15, 0.06).
        if (rest.joints[v][0] == 2) {
            Vec3 d = p - Vec3(0.3f, 1.6f, 0);
            want = Vec3(0.3f - d.y, 1.7f + d.x, d.z);
        }
        EXPECT_NEAR(glm::distance(posed.positions[v], want), 0.0f, 1e-4f) << v;
    }
}

namespace {

// The buffer of a one-triangle glTF: positions (0,0,0) (1,0,0) (0,1,0), indices 0 1 2 (uint16, padded),
// and for skinning tests joints (3,0,0,0) as bytes and weights (1,0,0,0) per vertex.
std::vector<uint8_t> triangle_buffer() {
    // Positions take bytes 0 to 35, indices 36 to 41 plus two of padding, joints 44 to 55 and
    // weights 56 to 103. The buffer views in triangle_gltf repeat these offsets, so the two must
    // change together.
    std::vector<uint8_t> bytes(104, 0);
    float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(bytes.data(), pos, 36);
    uint16_t idx[3] = {0, 1, 2};
    std::memcpy(bytes.data() + 36, idx, 6);
    for (int v = 0; v < 3; ++v) {
        bytes[44 + v * 4] = 3;
        float w[4] = {1, 0, 0, 0};
        std::memcpy(bytes.data() + 56 + v * 16, w, 16);
    }
    return bytes;
}

std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indices, with missing bytes counted as
        // zero. The 104 bytes of the triangle give 34 full groups and one of two bytes: 140
        // characters, the last of them a single padding sign.
        uint32_t v = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                     (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += B64[v >> 18 & 63];
        out += B64[v >> 12 & 63];
        out += i + 1 < bytes.size() ? B64[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? B64[v & 63] : '=';
    }
    return out;
}

// A one-triangle glTF, counter-clockwise seen from +z, with its buffer as a data URI.
nlohmann::json triangle_gltf() {
    // Accessors 2 and 3, the joints and weights, are not used by the primitive here. The case with
    // a vertex joint beyond the skin hooks them up by these indices.
    nlohmann::json j = nlohmann::json::parse(R"({
      "asset": {"version": "2.0"},
      "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "Tri", "mesh": 0}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "buffers": [{"byteLength": 104, "uri": ""}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 36, "byteLength": 8},
                      {"buffer": 0, "byteOffset": 44, "byteLength": 12},
                      {"buffer": 0, "byteOffset": 56, "byteLength": 48}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                     "min": [0, 0, 0], "max": [1, 1, 0]},
                    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"},
                    {"bufferView": 2, "componentType": 5121, "count": 3, "type": "VEC4"},
                    {"bufferView": 3, "componentType": 5126, "count": 3, "type": "VEC4"}]
    })");
    // With the buffer inside the JSON, the scene needs no other file, whatever folder it is loaded
    // from.
    j["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(triangle_buffer());
    return j;
}

std::unique_ptr<Node3D> load_json(const nlohmann::json& j, std::string* err, const std::string& dir = ".") {
    // The importer gets a view into this string, so it has to stay alive until the call returns.
    // The name "t" becomes the root's, as the scene has none of its own.
    std::string text = j.dump();
    return GltfImport::load_from_memory({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, dir,
                                        "t", err);
}

} // namespace

TEST(Gltf, CounterClockwiseTrianglesBecomeClockwise) {
    std::string err;
    auto root = load_json(triangle_gltf(), &err);
    ASSERT_TRUE(root) << err;
    auto* tri = dynamic_cast<MeshInstance3D*>(root->find_child("Tri"));
    ASSERT_NE(tri, nullptr);
    const MeshSurface& s = tri->mesh()->surface(0);
    ASSERT_EQ(s.triangle_count(), 1);
    Vec3 a = s.positions[s.corner(0, 0)], b = s.positions[s.corner(0, 1)], c = s.positions[s.corner(0, 2)];
    // In the file's order the cross product is (1,0,0) x (0,1,0) = (0,0,1), a dot product of +1.
    // Swapping two corners turns it into -1.
    EXPECT_LT(glm::dot(glm::cross(b - a, c - a), Vec3(0, 0, 1)), 0.0f)
        << "clockwise seen from the front (+z)";
    EXPECT_EQ(root->name(), "t");
    AABB box = tri->mesh()->aabb();
    EXPECT_EQ(box.size, Vec3(1, 1, 0));
}

TEST(Gltf, BrokenFilesFailCleanly) {
    // One way to damage the valid triangle scene: edit changes the JSON in place, and what labels
    // a failure.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
    };
    // The numbers are chosen against the base scene. A count of 2 leaves index 2 without a vertex,
    // a count of 30 needs 360 bytes from a view of 36, and a view of 400 bytes exceeds the
    // buffer's 104. Accessor 7 and mesh 3 do not exist.
    const Case cases[] = {
        {"index beyond the vertices", [](nlohmann::json& j) { j["accessors"][0]["count"] = 2; }},
        {"accessor beyond its view", [](nlohmann::json& j) { j["accessors"][0]["count"] = 30; }},
        {"view beyond its buffer", [](nlohmann::json& j) { j["bufferViews"][0]["byteLength"] = 400; }},
        {"accessor out of range", [](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["indices"] = 7; }},
        {"wrong element type", [](nlohmann::json& j) { j["accessors"][0]["type"] = "VEC2"; }},
        {"mesh out of range", [](nlohmann::json& j) { j["nodes"][0]["mesh"] = 3; }},
        {"node its own child", [](nlohmann::json& j) { j["nodes"][0]["children"] = {0}; }},
        {"node with two parents",
         [](nlohmann::json& j) {
             // Nodes 0 and 1 both claim node 2, while glTF allows a node one parent at most.
             j["nodes"] = nlohmann::json::parse(R"([{"children": [2]}, {"children": [2]}, {"mesh": 0}])");
             j["scenes"][0]["nodes"] = {0, 1};
         }},
        {"node cycle",
         [](nlohmann::json& j) {
             // Nodes 1 and 2 are each other's child and the scene starts at 1, so a walk that did
             // not check for this would never end.
             j["nodes"] = nlohmann::json::parse(R"([{"mesh": 0}, {"children": [2]}, {"children": [1]}])");
             j["scenes"][0]["nodes"] = {1};
         }},
        {"skin joint out of range",
         [](nlohmann::json& j) { j["skins"] = nlohmann::json::parse(R"([{"joints": [5]}])"); }},
        {"too many joints",
         [](nlohmann::json& j) {
             // The 65 bones are made first; the parent then goes in at index 0 and pushes them to
             // 1 to 65, hence i + 1. The joints all name real nodes, so only their number is left
             // as a reason to refuse.
             nlohmann::json nodes = nlohmann::json::array(), joints = nlohmann::json::array();
             for (int i = 0; i < 65; ++i) {
                 nodes.push_back({{"name", "b" + std::to_string(i)}});
                 joints.push_back(i + 1);
             }
             nodes.insert(nodes.begin(), nlohmann::json{{"children", joints}});
             j["nodes"] = nodes;
             j["skins"] = {{{"joints", joints}}};
         }},
        {"vertex joint beyond the skin",
         [](nlohmann::json& j) {
             // Every vertex on joint 3 of a one-joint skin.
             j["nodes"] = nlohmann::json::parse(R"([{"mesh": 0, "skin": 0}, {"name": "bone"}])");
             j["scenes"][0]["nodes"] = {0, 1};
             j["skins"] = nlohmann::json::parse(R"([{"joints": [1]}])");
             j["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] = 2;
             j["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] = 3;
         }},
        {"buffer outside the folder", [](nlohmann::json& j) { j["buffers"][0]["uri"] = "../outside.bin"; }},
        {"buffer by absolute path", [](nlohmann::json& j) { j["buffers"][0]["uri"] = "/etc/hostname"; }},
        {"not a scene at all", [](nlohmann::json& j) { j = nlohmann::json::parse(R"({"nodes": 3})"); }},
        {"image beyond its buffer",
         [](nlohmann::json& j) {
             // The new view gets index 4, after the four of the base scene, and starts far past
             // the end of the 104-byte buffer.
             j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 1000000}, {"byteLength", 64}});
             j["images"] = {{{"bufferView", 4}}};
         }},
        {"image in a view out of range",
         [](nlohmann::json& j) {
             j["images"] = {{{"bufferView", 9}}};
         }},
    };
    // A buffer file beside the scene loads; the same file one folder up is refused.
    fs::path dir = fs::path(QV_ARTIFACT_DIR) / "gltf_broken_test" / "scene";
    fs::create_directories(dir);
    std::vector<uint8_t> bin = triangle_buffer();
    std::string bin_text(bin.begin(), bin.end());
    ASSERT_TRUE(write_file_atomic((dir / "inside.bin").string(), bin_text));
    // This file exists and holds valid bytes, so the case that names it can be refused only for
    // where the path leads, not for want of a file.
    ASSERT_TRUE(write_file_atomic((dir.parent_path() / "outside.bin").string(), bin_text));
    std::string err;
    nlohmann::json beside = triangle_gltf();
    beside["buffers"][0]["uri"] = "inside.bin";
    ASSERT_TRUE(load_json(beside, &err, dir.string())) << err;
    // The unedited scene must load from the same folder, or the failures below would say nothing
    // about the edits.
    ASSERT_TRUE(load_json(triangle_gltf(), &err, dir.string())) << err;
    for (const Case& c : cases) {
        // A fresh scene for each case keeps the edits from adding up, and clearing the message
        // makes this load set its own.
        nlohmann::json j = triangle_gltf();
        c.edit(j);
        err.clear();
        EXPECT_EQ(load_json(j, &err, dir.string()), nullptr) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }

    // Bytes that are no glTF, and a binary file cut short.
    fixture::Figure f = fixture::make_figure();
    auto glb = GltfExport::encode(*f.root, true);
    ASSERT_TRUE(glb);
    // The right magic and version, followed by a length far beyond the 12 bytes that are there.
    const std::vector<uint8_t> garbage = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 255, 255, 255, 255};
    // The header still states the full length, but only half of the bytes follow.
    std::vector<uint8_t> cut(glb->begin(), glb->begin() + static_cast<std::ptrdiff_t>(glb->size() / 2));
    for (const auto& bytes : {garbage, cut, std::vector<uint8_t>{}}) {
        EXPECT_EQ(GltfImport::load_from_memory(bytes, ".", "x", &err), nullptr);
        EXPECT_FALSE(err.empty());
    }
    EXPECT_EQ(GltfImport::load("no/such/file.glb", &err), nullptr);
}

TEST(Gltf, DeeplyNestedJsonIsRefusedBeforeParsing) {
    // Nesting the library's recursive parser could not survive, as text and inside a binary container.
    auto with_extras = [](int depth) {
        // The brackets go into the node as extras, where glTF allows free content, so depth is
        // what decides the outcome. The text searched for has no space after the colon, because
        // dump without an indent writes none.
        std::string text = triangle_gltf().dump();
        std::string extras =
            "\"extras\": " + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') + ", ";
        text.insert(text.find("\"name\":\"Tri\""), extras);
        return text;
    };
    auto glb = [](const std::string& json) {
        // A chunk's length must be a multiple of four, and JSON is padded with spaces: 10 bytes
        // gain 2, 8 gain none. The 20 added below is the 12-byte file header plus the 8-byte chunk
        // header. No binary chunk is needed, as the buffer is a data URI.
        std::string chunk = json + std::string((4 - json.size() % 4) % 4, ' ');
        auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
        return "glTF" + u32(2) + u32(uint32_t(20 + chunk.size())) + u32(uint32_t(chunk.size())) + "JSON" +
               chunk;
    };
    // A nesting depth and whether a scene with it must load.
    struct Case {
        int depth;
        bool loads;
    };
    // Depth 8 shows that nested extras are accepted as such, so the refusal at 100000 comes from
    // the depth.
    for (Case c : {Case{8, true}, Case{100000, false}}) {
        for (const std::string& bytes : {with_extras(c.depth), glb(with_extras(c.depth))}) {
            std::string err;
            auto root = GltfImport::load_from_memory(
                {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, ".", "t", &err);
            EXPECT_EQ(root != nullptr, c.loads) << c.depth << " " << err;
        }
    }
}

TEST(Gltf, FilesOnDiskWithTheCacheSharingMeshes) {
    fs::path dir = fs::path(QV_ARTIFACT_DIR) / "gltf_cache_test";
    fs::create_directories(dir);
    fixture::Figure f = fixture::make_figure();
    std::string path = (dir / "figure.gltf").string();
    std::string err;
    ASSERT_TRUE(GltfExport::save(*f.root, path, &err)) << err;

    // Starting from an empty cache makes the first instantiate read the file just written.
    GltfImport::clear_cache();
    auto a = GltfImport::instantiate(path);
    auto b = GltfImport::instantiate(path);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Figure");
    auto* body_a = dynamic_cast<SkinnedMeshInstance3D*>(a->find_child("Body"));
    auto* body_b = dynamic_cast<SkinnedMeshInstance3D*>(b->find_child("Body"));
    ASSERT_TRUE(body_a && body_b);
    EXPECT_NE(body_a, body_b);
    EXPECT_EQ(body_a->mesh(), body_b->mesh()) << "instances share the imported mesh";
    // A copy still bound to another instance's skeleton would move with the wrong figure.
    EXPECT_EQ(body_a->skeleton(), a->find_child("Skeleton")) << "each copy is bound to its own skeleton";

    // The file is read once: removing it changes nothing for the cached scene.
    fs::remove(path);
    // The order matters: with the file gone, success can come only from the cache, and once that
    // is cleared the same call has nothing left to read.
    EXPECT_TRUE(GltfImport::instantiate(path));
    GltfImport::clear_cache();
    EXPECT_EQ(GltfImport::instantiate(path), nullptr);
}

TEST(Gltf, CorruptedBytesFailOrLoadButNeverCrash) {
    fixture::Figure f = figure_with_sword();
    for (bool binary : {true, false}) {
        auto good = GltfExport::encode(*f.root, binary);
        ASSERT_TRUE(good);
        // A fixed seed for each format repeats the same damage on every run, so a failure can be
        // reproduced.
        Rng rng(binary ? 5 : 6);
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> bytes = *good;
            // Each pass overwrites one byte at a random place; two passes may hit the same one.
            for (int k = rng.randi_range(1, 8); k > 0; --k)
                bytes[rng.below(static_cast<uint32_t>(bytes.size()))] = static_cast<uint8_t>(rng.randi());
            std::string err;
            auto root = GltfImport::load_from_memory(bytes, ".", "x", &err);
            // Both outcomes are allowed, but a refusal has to give a reason.
            if (!root) {
                EXPECT_FALSE(err.empty());
                continue;
            }
            // Whatever loaded can be used: copied, animated and skinned.
            auto copy = duplicate_subtree(*root);
            // Damage can change a name or drop a node, so the player and the body are used only
            // where they are found.
            if (auto* player = dynamic_cast<AnimationPlayer*>(copy->find_child("AnimationPlayer"))) {
                for (const std::string& name : player->library()->animation_names()) {
                    player->play(name, 0.1f);
                    player->advance(0.3);
                }
            }
            if (auto* body = dynamic_cast<SkinnedMeshInstance3D*>(copy->find_child("Body"))) {
                std::vector<Transform3D> joints;
                body->compute_joint_transforms(joints);
                // The skinned surface is discarded, since running through is the check: damaged
                // joint indices or weights would do their harm here. The mesh is tested first
                // because a damaged file may leave the body without one.
                for (int i = 0; body->mesh() && i < body->mesh()->surface_count(); ++i)
                    SkinnedMeshInstance3D::skin_surface(body->mesh()->surface(i), joints);
            }
        }
    }
}
