/*
 * Loads the model, animation and texture files through the paths ModelPack builds and checks what
 * users of those files rely on: a common rig, named clips with the right loop mode, grips at the
 * origin and team colours. The first tests go through GltfImport and inspect the resulting node
 * tree, with collect gathering nodes by type. The last test bypasses the importer and reads every
 * model file with tinygltf, to compare the declared bounds with the raw buffer data. Tests share
 * no state, but all need the asset directory on disk.
 */
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>

#include "art/model_pack.h"
#include "platform/core/files.h"
#include "platform/image/image.h"
#include "platform/scene/animation_player.h"
#include "platform/scene/gltf_import.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/skeleton_3d.h"

using namespace plat;

namespace {

// The first entry supplies the bone list that the others are compared with.
const char* const FIGURES[] = {"Rogue", "Rogue_Hooded", "Engineer", "Knight", "Ranger", "Mage", "Druid"};
const char* const ANIM_FILES[] = {"General", "MovementBasic", "MovementAdvanced", "CombatMelee",
                                  "CombatRanged"};
const char* const WEAPONS[] = {"sword_1handed",
                               "sword_2handed_color",
                               "shield_badge_color",
                               "shield_square_color",
                               "bow_withString",
                               "crossbow_2handed",
                               "smokebomb",
                               "dagger",
                               "staff",
                               "wand",
                               "spellbook_open",
                               "druid_staff",
                               "engineer_Wrench"};
const char* const UPPER[] = {"spine", "chest", "upperarm", "lowerarm", "wrist", "hand", "head"};

// Matches by prefix, since rfind with position 0 can only match at the start. "upperarm.l" matches
// "upperarm" and "handslot.r" matches "hand", while "upperleg.l" matches nothing.
bool is_upper(const std::string& bone) {
    for (const char* p : UPPER)
        if (bone.rfind(p, 0) == 0) return true;
    return false;
}

// Walks the tree depth first, parent before children, and counts the starting node itself.
// Subclasses of T match too. The collected pointers are borrowed and stay valid only while the
// tree's owner lives.
template <class T> void collect(Node& n, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(&n)) out.push_back(t);
    for (Node* c : n.children()) collect(*c, out);
}

} // namespace

// Every figure holds one skeleton with the shared rig's bones, arm bones pointing along the arm, and drawn
// meshes with identity transforms; no node is named "Hat".
TEST(ModelPack, FiguresShareOneRig) {
    std::vector<std::string> first_bones;
    for (const char* name : FIGURES) {
        SCOPED_TRACE(name);
        std::string err;
        // Owns the whole tree for this pass of the loop; the skeleton and mesh pointers collected
        // below point into it.
        std::unique_ptr<Node3D> fig = GltfImport::load(ModelPack::figure(name), &err);
        ASSERT_TRUE(fig) << err;
        std::vector<Skeleton3D*> skeletons;
        collect(*fig, skeletons);
        ASSERT_EQ(skeletons.size(), 1u);
        Skeleton3D& sk = *skeletons[0];
        EXPECT_EQ(sk.name(), "Skeleton");
        for (const char* bone : {"handslot.r", "handslot.l", "head", "chest", "upperarm.l", "upperarm.r",
                                 "lowerarm.l", "lowerarm.r"})
            EXPECT_GE(sk.find_bone(bone), 0) << bone;
        std::vector<std::string> bones;
        for (int i = 0; i < sk.bone_count(); ++i) bones.push_back(sk.bone_name(i));
        if (first_bones.empty()) first_bones = bones;
        // Compares names and order together, so a bone must have the same index in every figure.
        // The first figure is compared with itself.
        EXPECT_EQ(bones, first_bones);
        // Legs and hips stay out of the upper half.
        for (const char* lower : {"hips", "upperleg.l", "lowerleg.r", "foot.l"}) {
            EXPECT_GE(sk.find_bone(lower), 0) << lower;
            EXPECT_FALSE(is_upper(lower));
        }
        // The arm bone's +y runs from the shoulder toward the elbow.
        for (const char* side : {"l", "r"}) {
            // Global rest transforms place both joints in the skeleton's space, so subtracting
            // their origins gives the direction of the upper arm.
            Transform3D up = sk.bone_global_rest(sk.find_bone(std::string("upperarm.") + side));
            Transform3D low = sk.bone_global_rest(sk.find_bone(std::string("lowerarm.") + side));
            Vec3 along = glm::normalize(low.origin - up.origin);
            // Normalizing the axis removes any scale from the bone. A dot product above 0.99
            // allows a deviation of about 8 degrees.
            EXPECT_GT(glm::dot(glm::normalize(up.basis.y()), along), 0.99f) << side;
        }
        EXPECT_EQ(fig->find_child("Hat"), nullptr);
        std::vector<MeshInstance3D*> meshes;
        collect(*fig, meshes);
        ASSERT_FALSE(meshes.empty());
        float top = 0.0f;
        for (MeshInstance3D* m : meshes) {
            EXPECT_TRUE(m->transform().is_equal_approx(Transform3D()));
            // Uses the mesh's own bounds without applying a transform, which relies on the
            // identity check just above.
            top = std::max(top, m->mesh()->aabb().end().y);
        }
        // Tall enough for the flair: the head reaches about 1.12 above the head bone.
        Vec3 head = sk.bone_global_rest(sk.find_bone("head")).origin;
        // Accepts a top between 0.97 and 1.27 above the head bone.
        EXPECT_NEAR(top - head.y, 1.12f, 0.15f);
    }
}

// Together the animation files hold every clip the figure plays, each with its loop mode; every file has
// its player named "AnimationPlayer".
TEST(ModelPack, AnimationFilesHoldEveryClip) {
    // Clips from all files, by name. The shared pointers keep each clip alive after its scene is
    // destroyed at the end of the loop pass, and emplace keeps the first clip when a name appears
    // in more than one file.
    std::map<std::string, std::shared_ptr<const Animation>> clips;
    for (const char* file : ANIM_FILES) {
        SCOPED_TRACE(file);
        std::string err;
        std::unique_ptr<Node3D> scene = GltfImport::load(ModelPack::animation(file), &err);
        ASSERT_TRUE(scene) << err;
        // The cast gives null both when the node is missing and when it has another type, so the
        // assertion below covers both cases.
        auto* player = dynamic_cast<AnimationPlayer*>(scene->find_child("AnimationPlayer"));
        ASSERT_TRUE(player && player->library());
        for (const std::string& name : player->library()->animation_names())
            clips.emplace(name, player->library()->get_animation(name));
    }
    struct Want {
        const char* name;
        bool loops;
    };
    // The loop flag is part of what is checked: a one-shot clip imported as looping fails just as
    // a looping clip imported as one-shot does.
    const Want wanted[] = {{"Idle_A", true},
                           {"Idle_B", true},
                           {"Running_A", true},
                           {"Running_B", true},
                           {"Walking_A", true},
                           {"Melee_Blocking", true},
                           {"Ranged_Magic_Spellcasting", true},
                           {"Melee_2H_Attack_Spinning", true},
                           {"Hit_A", true},
                           {"Ranged_Bow_Aiming_Idle", true},
                           {"Ranged_2H_Aiming", true},
                           {"Death_A", false},
                           {"Melee_Unarmed_Attack_Punch_A", false},
                           {"Melee_1H_Attack_Chop", false},
                           {"Melee_1H_Attack_Slice_Diagonal", false},
                           {"Melee_1H_Attack_Slice_Horizontal", false},
                           {"Melee_2H_Attack_Chop", false},
                           {"Melee_Unarmed_Attack_Kick", false},
                           {"Melee_1H_Attack_Stab", false},
                           {"Ranged_2H_Shoot", false},
                           {"Ranged_Bow_Release", false},
                           {"Ranged_Bow_Draw", false},
                           {"Throw", false},
                           {"Ranged_Magic_Shoot", false},
                           {"Ranged_Magic_Raise", false},
                           {"Jump_Full_Short", false},
                           {"Interact", false},
                           {"Use_Item", false}};
    for (const Want& w : wanted) {
        SCOPED_TRACE(w.name);
        auto it = clips.find(w.name);
        ASSERT_NE(it, clips.end());
        const Animation& a = *it->second;
        // Any mode other than LINEAR counts as not looping.
        EXPECT_EQ(a.loop_mode() == Animation::LoopMode::LINEAR, w.loops);
        EXPECT_GT(a.length(), 0.2f);
        // Looping clips end where they began.
        if (w.loops)
            for (int t = 0; t < a.track_count(); ++t) {
                // Only rotation tracks are compared, since sample_rotation is meant for them;
                // position and scale at the seam are not checked.
                if (a.track_type(t) != Animation::TrackType::ROTATION) continue;
                Quat q0 = a.sample_rotation(t, 0.0f), q1 = a.sample_rotation(t, a.length());
                // A quaternion and its negative describe the same rotation, hence the absolute
                // value. The limit of 0.9999 allows about 1.6 degrees between the first and last
                // pose.
                EXPECT_GT(std::abs(glm::dot(q0, q1)), 0.9999f) << a.track_bone(t);
            }
    }
    // The death clip moves the whole body: the hips sink.
    const Animation& death = *clips.at("Death_A");
    int hips = death.find_track("hips", Animation::TrackType::POSITION);
    ASSERT_GE(hips, 0);
    // The hips must end more than 0.4 units lower than they start; a clip that only bends the
    // upper body would fail.
    EXPECT_LT(death.sample_vec3(hips, death.length()).y, death.sample_vec3(hips, 0.0f).y - 0.4f);
}

// Weapons load with one drawn mesh each; the grip sits at the file's origin (inside the item's bounds).
TEST(ModelPack, WeaponsHoldTheirGripAtTheOrigin) {
    for (const char* item : WEAPONS) {
        SCOPED_TRACE(item);
        std::string err;
        std::unique_ptr<Node3D> w = GltfImport::load(ModelPack::weapon(item), &err);
        ASSERT_TRUE(w) << err;
        std::vector<MeshInstance3D*> meshes;
        collect(*w, meshes);
        ASSERT_EQ(meshes.size(), 1u);
        // The margin of 0.08 on each side accepts a grip that lies on the surface or slightly
        // outside the bounds, as with a thin or hollow item.
        AABB box = meshes[0]->mesh()->aabb().grown(0.08f);
        EXPECT_TRUE(box.has_point(Vec3(0.0f)));
    }
}

// 6 palettes x 6 skin tags x 3 teams of textures, each carrying its team's colour.
TEST(ModelPack, TeamTexturesForEveryPaletteSkinAndTeam) {
    const char* palettes[] = {"rogue", "engineer", "knight", "ranger", "mage", "druid"};
    const char* tags[] = {"", "_A", "_B", "_C", "_D", "_E"};
    // Indexed by team number, so the order must match the one team_texture uses.
    const char* team_colors[] = {"3c8ce8", "ec6a2c", "4fb85a"};
    for (const char* p : palettes)
        for (const char* tag : tags)
            for (int team = 0; team < 3; ++team) {
                // Empty when the file cannot be loaded, so the assertion stops the test before the
                // pixel is read. The pixel at (4, 12) suits cells of 8 pixels: 4 / 8 gives column
                // 0 and 12 / 8 gives row 1.
                std::optional<Image> img = Image::load_png(ModelPack::team_texture(p, tag, team));
                ASSERT_TRUE(img) << p << tag << team;
                // The team cell (row 1, column 0 of the 8 x 8 grid).
                EXPECT_EQ(img->get_pixel(4, 12).to_hex(), team_colors[team]);
            }
}

// A tower must come as at least two drawn meshes, while each nature model must be exactly one.
TEST(ModelPack, TowersAndNatureLoad) {
    for (bool red : {true, false}) {
        std::unique_ptr<Node3D> t = GltfImport::load(ModelPack::tower(red));
        ASSERT_TRUE(t);
        std::vector<MeshInstance3D*> meshes;
        collect(*t, meshes);
        EXPECT_GE(meshes.size(), 2u);
    }
    for (const char* m : {"Pine", "Tree_Round", "Tree_Bare", "Rock", "Bush"}) {
        std::unique_ptr<Node3D> n = GltfImport::load(ModelPack::nature(m));
        ASSERT_TRUE(n) << m;
        std::vector<MeshInstance3D*> meshes;
        collect(*n, meshes);
        EXPECT_EQ(meshes.size(), 1u) << m;
    }
    EXPECT_TRUE(Image::load_png(ModelPack::forest_texture()));
}

namespace {

// The components of a float accessor, as stored; none when the accessor is not a plain float one.
std::optional<std::vector<float>> float_components(const tinygltf::Model& m, const tinygltf::Accessor& a) {
    // An accessor may have no buffer view, which tinygltf reports as a negative index; there are
    // then no stored bytes to read.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.bufferView < 0) return std::nullopt;
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
    const int comps = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    // A stride of 0 means tightly packed elements, so a three-component vector takes 3 * 4 = 12
    // bytes. Interleaved data states its own, larger stride.
    const size_t stride = v.byteStride ? v.byteStride : size_t(comps) * 4;
    std::vector<float> out;
    for (size_t i = 0; i < a.count; ++i) {
        for (int c = 0; c < comps; ++c) {
            // View offset, accessor offset, element and component add up to one byte position.
            // With a view at 100, an accessor offset of 0 and a stride of 12, component 1 of
            // element 2 is at 100 + 24 + 4 = 128.
            size_t at = v.byteOffset + a.byteOffset + i * stride + size_t(c) * 4;
            // Data that runs past the buffer gives no result at all, so the caller never compares
            // bounds with a partial list.
            if (at + 4 > data.size()) return std::nullopt;
            float f;
            // Copying the bytes avoids reading a float through a pointer that may be misaligned.
            std::memcpy(&f, data.data() + at, 4);
            out.push_back(f);
        }
    }
    // The list is flat: component c of element i is at i * comps + c, which the caller's stepping
    // depends on.
    return out;
}

// Stands in for tinygltf's image decoder. It decodes and stores nothing, and returns true because
// a false result would make the whole file fail to load. The test needs only the image's buffer
// view index and URI.
bool keep_image_bytes(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*,
                      int, void*) {
    return true;
}

} // namespace

// Every generated model file is valid glTF 2.0 in the points other tools check: accessor bounds equal
// the stored extremes exactly, and images live in buffer views, not in text URIs.
TEST(ModelPack, GeneratedFilesHaveExactBoundsAndImagesInBuffers) {
    // Both counts are checked at the end, because the loops would pass silently if no file or no
    // bounded accessor were found.
    int files = 0, bounded = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(plat::asset_dir() + "/models")) {
        const std::string ext = e.path().extension().string();
        if (ext != ".glb" && ext != ".gltf") continue;
        ++files;
        tinygltf::TinyGLTF loader;
        loader.SetImageLoader(&keep_image_bytes, nullptr);
        tinygltf::Model m;
        std::string err, warn;
        const std::string path = e.path().string();
        bool ok = ext == ".glb" ? loader.LoadBinaryFromFile(&m, &err, &warn, path)
                                : loader.LoadASCIIFromFile(&m, &err, &warn, path);
        ASSERT_TRUE(ok) << path << ": " << err;
        for (size_t i = 0; i < m.accessors.size(); ++i) {
            const tinygltf::Accessor& a = m.accessors[i];
            // Skips only accessors with neither bound. One that has just a minimum or just a
            // maximum goes on and fails the size checks below.
            if (a.minValues.empty() && a.maxValues.empty()) continue;
            // Every accessor with bounds must hold plain floats; bounds on an integer accessor
            // fail the test here.
            std::optional<std::vector<float>> values = float_components(m, a);
            ASSERT_TRUE(values) << path << " accessor " << i;
            const size_t comps = size_t(tinygltf::GetNumComponentsInType(uint32_t(a.type)));
            ASSERT_EQ(a.minValues.size(), comps) << path << " accessor " << i;
            ASSERT_EQ(a.maxValues.size(), comps) << path << " accessor " << i;
            for (size_t c = 0; c < comps; ++c) {
                // Starts from the first stored value and not from 0, which would be wrong for data
                // on one side of zero: for 2, 5, 3 the minimum must be 2.
                float lo = (*values)[c], hi = lo;
                // Steps over whole elements to stay on one component: with three components and c
                // = 1 it visits 1, 4, 7 and so on.
                for (size_t k = c; k < values->size(); k += comps) {
                    lo = std::min(lo, (*values)[k]);
                    hi = std::max(hi, (*values)[k]);
                }
                // Widening a float to double is exact, so the declared number must carry the
                // float's full value. A bound written as 0.1 fails against a stored 0.1f, which
                // widens to about 0.10000000149.
                EXPECT_EQ(a.minValues[c], double(lo)) << path << " accessor " << i << " component " << c;
                EXPECT_EQ(a.maxValues[c], double(hi)) << path << " accessor " << i << " component " << c;
            }
            ++bounded;
        }
        for (const tinygltf::Image& img : m.images) {
            // The index is negative when an image has no buffer view, for example when it refers
            // to a separate file.
            EXPECT_GE(img.bufferView, 0) << path;
            EXPECT_TRUE(img.uri.empty()) << path << ": an image as a URI";
        }
    }
    // A lower limit, so adding models does not break the test, while a mostly empty model
    // directory does.
    EXPECT_GE(files, 30);
    EXPECT_GT(bounded, files) << "positions and key times carry bounds";
}
