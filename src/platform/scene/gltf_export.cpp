/*
 * Turns a node tree into a tinygltf model and writes that model out as glTF bytes or a file. The
 * tree is walked depth first: nodes are added as they are met, and the meshes, materials, textures
 * and skeletons they use are added on first use. Binary data is appended to one buffer, and the
 * parts of the model refer to each other by their index in its arrays. Animation players are only
 * collected during the walk; their clips are written afterwards, when the joints have node
 * indices. The first error is kept and makes the whole export fail.
 */
#include "platform/scene/gltf_export.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/files.h"
#include "platform/image/texture_2d.h"
#include "platform/scene/animation_player.h"
#include "platform/scene/bone_attachment_3d.h"
#include "platform/scene/cpu_particles_3d.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skeleton_modifier_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"
#include "platform/scene/standard_material.h"

namespace plat {

namespace {

// Holds the state of one export: run() fills `model` or leaves the reason in `error`. Nothing is
// reset between runs, so each export needs a fresh one. The maps are keyed by address, so the tree
// must stay alive and unchanged until run() returns.
class Exporter {
public:
    bool run(const Node3D& root);
    tinygltf::Model model;
    std::string error;

private:
    // Where a skeleton ended up in the model: `host` is the glTF node of the skeleton itself.
    // Skins, attachments and animation channels look up their joints here.
    struct SkeletonOut {
        int host = -1;
        std::vector<int> joints; // bone -> node
    };

    // Keeps the first message, as later ones may only follow from it. Methods that return an index
    // give -1 on failure, which can also mean a skipped node, so their callers look at `error` to
    // tell the two apart.
    bool _fail(const std::string& e) {
        if (error.empty()) error = e;
        return false;
    }
    int _view(const void* data, size_t bytes);
    int _accessor(const void* data, size_t count, int ctype, int type, size_t elem_bytes);
    int _node(const Node& n);
    void _set_transform(tinygltf::Node& g, const Transform3D& t);
    int _mesh(const MeshInstance3D& mi);
    int _material(const Material* material);
    int _texture(const Texture2D* texture);
    void _skeleton(const Skeleton3D& sk, int host);
    int _skin_for(const SkinnedMeshInstance3D& mi, const Skeleton3D& sk);
    bool _animations();

    // A glTF primitive carries its material, while here an instance can draw a mesh with other
    // materials. So the key pairs the mesh with the drawn materials: one mesh drawn in red and in
    // blue gives two glTF meshes, and two red ones share one.
    std::map<std::pair<const Mesh*, std::vector<const Material*>>, int> _meshes;
    std::map<const Material*, int> _materials;
    std::map<const Texture2D*, int> _textures;
    std::map<const Skeleton3D*, SkeletonOut> _skeletons;
    // Collected in tree order, which decides whose clip is kept when names clash.
    std::vector<const AnimationPlayer*> _players;
};

// Copies the bytes to the end of the buffer and returns the index of a new view of them. The
// padding keeps the start on a multiple of 4, as glTF wants data aligned to its component size and
// 4 is the largest used here: after 10 bytes two zeros are added and the view starts at 12.
int Exporter::_view(const void* data, size_t bytes) {
    std::vector<unsigned char>& buf = model.buffers[0].data;
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = buf.size();
    v.byteLength = bytes;
    const auto* p = static_cast<const unsigned char*>(data);
    buf.insert(buf.end(), p, p + bytes);
    model.bufferViews.push_back(v);
    return static_cast<int>(model.bufferViews.size()) - 1;
}

// Stores elements packed without gaps. `elem_bytes` must match `ctype` and `type`: 12 for three
// floats, 8 for four 16-bit joint numbers. 100 positions thus take 1200 bytes.
int Exporter::_accessor(const void* data, size_t count, int ctype, int type, size_t elem_bytes) {
    tinygltf::Accessor a;
    a.bufferView = _view(data, count * elem_bytes);
    a.componentType = ctype;
    a.type = type;
    a.count = count;
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size()) - 1;
}

// Splits a transform into the three parts a glTF node holds. Parts equal to glTF's defaults are
// left out, so an identity transform writes nothing. Shear fits none of the parts and is not kept.
void Exporter::_set_transform(tinygltf::Node& g, const Transform3D& t) {
    Vec3 scale = t.basis.get_scale();
    // A mirrored basis has a negative determinant, which no rotation can have. Negating all three
    // factors moves the mirroring into the scale: a mirrored x is a scale of (-1, -1, -1) followed
    // by a half turn about x.
    if (glm::determinant(t.basis.m) < 0.0f) scale = -scale;
    Quat rot(1.0f, 0.0f, 0.0f, 0.0f);
    // A scale near zero cannot be divided out, so a flattened basis keeps the identity rotation.
    if (std::abs(scale.x) > CMP_EPSILON && std::abs(scale.y) > CMP_EPSILON && std::abs(scale.z) > CMP_EPSILON)
        rot = glm::normalize(t.basis.scaled(Vec3(1.0f) / scale).orthonormalized().get_quat());
    if (t.origin != Vec3(0.0f)) g.translation = {t.origin.x, t.origin.y, t.origin.z};
    if (rot != Quat(1.0f, 0.0f, 0.0f, 0.0f)) g.rotation = {rot.x, rot.y, rot.z, rot.w};
    if (scale != Vec3(1.0f)) g.scale = {scale.x, scale.y, scale.z};
}

// Adds the image, its sampler and the texture on first use. A null, empty or unencodable texture
// gives -1, which glTF reads as no texture, so a bad picture does not fail the export.
int Exporter::_texture(const Texture2D* texture) {
    if (!texture || texture->image().is_empty()) return -1;
    auto it = _textures.find(texture);
    if (it != _textures.end()) return it->second;
    // The PNG goes into the buffer, as a binary file must keep it (not as a text URI).
    std::vector<uint8_t> png = texture->image().encode_png();
    if (png.empty()) return -1;
    tinygltf::Image img;
    img.width = texture->width();
    img.height = texture->height();
    img.mimeType = "image/png";
    img.bufferView = _view(png.data(), png.size());
    model.images.push_back(std::move(img));
    tinygltf::Sampler smp;
    bool nearest = texture->filter() == Texture2D::Filter::NEAREST;
    smp.magFilter = nearest ? TINYGLTF_TEXTURE_FILTER_NEAREST : TINYGLTF_TEXTURE_FILTER_LINEAR;
    smp.minFilter = smp.magFilter;
    model.samplers.push_back(smp);
    tinygltf::Texture t;
    t.source = static_cast<int>(model.images.size()) - 1;
    t.sampler = static_cast<int>(model.samplers.size()) - 1;
    model.textures.push_back(t);
    int index = static_cast<int>(model.textures.size()) - 1;
    _textures[texture] = index;
    return index;
}

// Null or a material of another kind gives -1, and the primitive then has glTF's default material.
// The keys put in `extras` are the ones Importer::_material reads, so a key renamed here must be
// renamed there.
int Exporter::_material(const Material* material) {
    auto* sm = dynamic_cast<const StandardMaterial*>(material);
    if (!sm) return -1;
    auto it = _materials.find(material);
    if (it != _materials.end()) return it->second;
    tinygltf::Material g;
    // glTF limits the base colour to 0 to 1, so a red of 1.5 is written as 1.
    auto c01 = [](float v) { return static_cast<double>(clamp(v, 0.0f, 1.0f)); };
    g.pbrMetallicRoughness.baseColorFactor = {c01(sm->albedo.r), c01(sm->albedo.g), c01(sm->albedo.b),
                                              c01(sm->albedo.a)};
    g.pbrMetallicRoughness.metallicFactor = 0.0;
    g.pbrMetallicRoughness.roughnessFactor = sm->roughness;
    g.pbrMetallicRoughness.baseColorTexture.index = _texture(sm->albedo_texture.get());
    // Additive materials are written as BLEND too, the nearest mode glTF has; the `additive` flag
    // below lets the importer restore them.
    if (sm->transparency != Material::Transparency::NONE) g.alphaMode = "BLEND";
    g.doubleSided = sm->cull == Material::Cull::NONE;
    tinygltf::Value::Object ex;
    ex["vertex_color"] = tinygltf::Value(sm->vertex_color);
    ex["specular"] = tinygltf::Value(static_cast<double>(sm->specular));
    ex["specular_highlights"] = tinygltf::Value(sm->specular_highlights);
    if (sm->rim != 0.0f) ex["rim"] = tinygltf::Value(static_cast<double>(sm->rim));
    if (sm->grow != 0.0f) ex["grow"] = tinygltf::Value(static_cast<double>(sm->grow));
    if (sm->transparency == Material::Transparency::ADDITIVE) ex["additive"] = tinygltf::Value(true);
    if (sm->cull == Material::Cull::FRONT) ex["cull"] = tinygltf::Value(std::string("front"));
    switch (sm->shading) {
    case Material::Shading::TOON:
        ex["shading"] = tinygltf::Value(std::string("toon"));
        break;
    case Material::Shading::WRAP:
        ex["shading"] = tinygltf::Value(std::string("wrap"));
        break;
    case Material::Shading::UNSHADED:
        // Unlit has a glTF extension of its own and needs no `shading` extra. The extension's name
        // must be listed in the model once, however many materials use it.
        g.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
        if (std::find(model.extensionsUsed.begin(), model.extensionsUsed.end(), "KHR_materials_unlit") ==
            model.extensionsUsed.end())
            model.extensionsUsed.push_back("KHR_materials_unlit");
        break;
    case Material::Shading::DIFFUSE:
        break;
    }
    g.extras = tinygltf::Value(std::move(ex));
    model.materials.push_back(std::move(g));
    int index = static_cast<int>(model.materials.size()) - 1;
    _materials[material] = index;
    return index;
}

// Writes one primitive per surface that has vertices. The instance must have a mesh, which _node()
// checks. Normals, UVs, colours, joints and weights, where present, must be as long as the
// positions, since `n` elements are read from each.
int Exporter::_mesh(const MeshInstance3D& mi) {
    const Mesh& mesh = *mi.mesh();
    std::vector<const Material*> mats;
    for (int i = 0; i < mesh.surface_count(); ++i) mats.push_back(mi.active_material(i));
    auto key = std::make_pair(&mesh, mats);
    auto it = _meshes.find(key);
    if (it != _meshes.end()) return it->second;
    tinygltf::Mesh g;
    for (int si = 0; si < mesh.surface_count(); ++si) {
        const MeshSurface& s = mesh.surface(si);
        // Skipping a surface makes primitive and surface numbers drift apart, so the material is
        // looked up by `si` and not by the primitive's place.
        if (s.positions.empty()) continue;
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        size_t n = s.positions.size();
        int pos = _accessor(s.positions.data(), n, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 12);
        // The bounds must equal stored components exactly: taken from the floats themselves.
        Vec3 lo = s.positions[0], hi = s.positions[0];
        for (const Vec3& v : s.positions) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        // glTF requires bounds on positions. The accessor is reached by index, as a reference
        // could go stale when the array grows.
        model.accessors[pos].minValues = {lo.x, lo.y, lo.z};
        model.accessors[pos].maxValues = {hi.x, hi.y, hi.z};
        p.attributes["POSITION"] = pos;
        if (!s.normals.empty())
            p.attributes["NORMAL"] =
                _accessor(s.normals.data(), n, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 12);
        if (!s.uvs.empty())
            p.attributes["TEXCOORD_0"] =
                _accessor(s.uvs.data(), n, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 8);
        if (!s.colors.empty())
            p.attributes["COLOR_0"] =
                _accessor(s.colors.data(), n, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 16);
        // The joint numbers are written unchanged, because _skin_for() lists the joints in the
        // order of the binds. Weights are read whenever joints are present, so a surface must fill
        // both.
        if (!s.joints.empty()) {
            p.attributes["JOINTS_0"] =
                _accessor(s.joints.data(), n, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, 8);
            p.attributes["WEIGHTS_0"] =
                _accessor(s.weights.data(), n, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 16);
        }
        // Our front faces run clockwise, glTF's counter-clockwise.
        std::vector<uint32_t> idx(static_cast<size_t>(s.triangle_count()) * 3);
        for (int t = 0; t < s.triangle_count(); ++t) {
            // Corners 1 and 2 trade places: a triangle 4, 5, 6 is stored as 4, 6, 5.
            idx[t * 3] = s.corner(t, 0);
            idx[t * 3 + 1] = s.corner(t, 2);
            idx[t * 3 + 2] = s.corner(t, 1);
        }
        p.indices =
            _accessor(idx.data(), idx.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, 4);
        p.material = _material(mats[si]);
        g.primitives.push_back(std::move(p));
    }
    model.meshes.push_back(std::move(g));
    int index = static_cast<int>(model.meshes.size()) - 1;
    _meshes[key] = index;
    return index;
}

// Adds a joint node per bone, then links them. With all nodes made before the first link, a bone
// may come before its parent. Root bones are left for _node() to hang under the host.
void Exporter::_skeleton(const Skeleton3D& sk, int host) {
    SkeletonOut& out = _skeletons[&sk];
    out.host = host;
    out.joints.assign(static_cast<size_t>(sk.bone_count()), -1);
    for (int b = 0; b < sk.bone_count(); ++b) {
        tinygltf::Node j;
        j.name = sk.bone_name(b);
        _set_transform(j, sk.bone_rest(b));
        model.nodes.push_back(std::move(j));
        out.joints[b] = static_cast<int>(model.nodes.size()) - 1;
    }
    for (int b = 0; b < sk.bone_count(); ++b)
        if (int p = sk.bone_parent(b); p >= 0) model.nodes[out.joints[p]].children.push_back(out.joints[b]);
    // The skin that lists every bone in order at rest, so the importer finds the same bones in the same
    // order.
    std::vector<glm::mat4> ibm;
    for (int b = 0; b < sk.bone_count(); ++b)
        ibm.push_back(sk.bone_global_rest(b).affine_inverse().to_mat4());
    // This skin precedes the skins of the meshes, since _node() calls _skeleton() before it visits
    // the children. The importer numbers bones by first appearance in the skins; without this one
    // the order would follow the first mesh's binds, and bones no mesh uses would be lost as
    // bones.
    tinygltf::Skin skin;
    skin.name = sk.name();
    skin.skeleton = host;
    skin.joints = out.joints;
    if (!ibm.empty())
        skin.inverseBindMatrices =
            _accessor(ibm.data(), ibm.size(), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 64);
    // glTF allows no skin without joints, so an empty skeleton gets none.
    if (!skin.joints.empty()) model.skins.push_back(std::move(skin));
}

// Makes a skin for one mesh. A bind naming an unknown bone fails the export; a skin without binds
// gives -1 with no error, and the mesh is then written unskinned.
int Exporter::_skin_for(const SkinnedMeshInstance3D& mi, const Skeleton3D& sk) {
    const SkeletonOut& out = _skeletons[&sk];
    tinygltf::Skin skin;
    skin.name = sk.name();
    skin.skeleton = out.host;
    std::vector<glm::mat4> ibm;
    for (const Skin::Bind& bind : mi.skin()->binds) {
        int b = sk.find_bone(bind.bone);
        if (b < 0) {
            _fail("skin names a bone the skeleton lacks: " + bind.bone);
            return -1;
        }
        skin.joints.push_back(out.joints[b]);
        ibm.push_back(bind.inverse_bind.to_mat4());
    }
    if (skin.joints.empty()) return -1;
    skin.inverseBindMatrices =
        _accessor(ibm.data(), ibm.size(), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 64);
    model.skins.push_back(std::move(skin));
    return static_cast<int>(model.skins.size()) - 1;
}

// Writes a node and what lies below it, and returns its index. For a skipped kind it returns -1
// before the recursion, so the children of such a node are left out too.
int Exporter::_node(const Node& n) {
    if (auto* p = dynamic_cast<const AnimationPlayer*>(&n)) {
        _players.push_back(p);
        return -1;
    }
    if (dynamic_cast<const SkeletonModifier3D*>(&n) || dynamic_cast<const MultiMeshInstance3D*>(&n))
        return -1;
    tinygltf::Node g;
    g.name = n.name();
    auto* n3 = dynamic_cast<const Node3D*>(&n);
    // An attachment goes under its bone's joint and needs no offset there, so its transform is
    // left out for now; the parent's loop below puts it back when no bone is found.
    if (n3 && !dynamic_cast<const BoneAttachment3D*>(&n)) _set_transform(g, n3->transform());
    if (auto* mi = dynamic_cast<const MeshInstance3D*>(&n); mi && mi->mesh()) g.mesh = _mesh(*mi);
    // From here on the node is reached by index only: the recursion adds nodes, which can move the
    // array.
    model.nodes.push_back(std::move(g));
    int index = static_cast<int>(model.nodes.size()) - 1;

    auto* sk = dynamic_cast<const Skeleton3D*>(&n);
    // Must come before the children, because attachments and skinned meshes among them look up the
    // joints.
    if (sk) _skeleton(*sk, index);
    std::vector<int> children;
    for (int i = 0; i < n.child_count(); ++i) {
        const Node* c = n.get_child(i);
        if (c->is_queued_for_deletion()) continue;
        int ci = _node(*c);
        if (ci < 0) continue;
        auto* attachment = dynamic_cast<const BoneAttachment3D*>(c);
        int bone = sk && attachment ? sk->find_bone(attachment->bone_name()) : -1;
        if (bone >= 0) {
            model.nodes[_skeletons[sk].joints[bone]].children.push_back(ci);
            continue;
        }
        // An attachment without its bone stays where it is.
        if (attachment) _set_transform(model.nodes[ci], attachment->transform());
        auto* skinned = dynamic_cast<const SkinnedMeshInstance3D*>(c);
        // Only a mesh directly under the skeleton gets a skin; one further down is written as a
        // plain mesh.
        if (sk && skinned && skinned->skin() && model.nodes[ci].mesh >= 0) {
            int skin = _skin_for(*skinned, *sk);
            if (skin < 0 && !error.empty()) return -1;
            model.nodes[ci].skin = skin;
            // The importer ignores a skinned mesh's own transform.
            model.nodes[ci].translation.clear();
            model.nodes[ci].rotation.clear();
            model.nodes[ci].scale.clear();
        }
        children.push_back(ci);
    }
    if (sk) {
        for (int b = 0; b < sk->bone_count(); ++b)
            if (sk->bone_parent(b) < 0) children.push_back(_skeletons[sk].joints[b]);
    }
    model.nodes[index].children = children;
    return index;
}

// Passes over a player without a library or skeleton, or whose skeleton was not written in the
// walk.
bool Exporter::_animations() {
    std::set<std::string> written;
    for (const AnimationPlayer* player : _players) {
        const auto& lib = player->library();
        Skeleton3D* sk = player->skeleton();
        if (!lib || !sk || !_skeletons.count(sk)) continue;
        const SkeletonOut& out = _skeletons[sk];
        for (const std::string& name : lib->animation_names()) {
            // Clip names are shared by the whole file: if two players both have `walk`, the first
            // one met is written.
            if (!written.insert(name).second) continue;
            const Animation& a = *lib->get_animation(name);
            tinygltf::Animation g;
            g.name = name;
            tinygltf::Value::Object ex;
            // A clip may run on after its last key, say 1 s long with the last key at 0.8 s. glTF
            // has only the keys, so the length is kept as an extra.
            ex["length"] = tinygltf::Value(static_cast<double>(a.length()));
            ex["loop"] = tinygltf::Value(a.loop_mode() == Animation::LoopMode::LINEAR);
            g.extras = tinygltf::Value(std::move(ex));
            for (int t = 0; t < a.track_count(); ++t) {
                int bone = sk->find_bone(a.track_bone(t));
                int keys = a.key_count(t);
                // A track for an unknown bone is dropped without an error. One without keys must
                // be dropped, as the bounds below need at least one time.
                if (bone < 0 || keys == 0) continue;
                std::vector<float> times(static_cast<size_t>(keys));
                std::vector<float> values;
                bool rotation = a.track_type(t) == Animation::TrackType::ROTATION;
                for (int k = 0; k < keys; ++k) {
                    times[k] = a.key_time(t, k);
                    if (rotation) {
                        Quat q = a.key_rotation(t, k);
                        values.insert(values.end(), {q.x, q.y, q.z, q.w});
                    } else {
                        Vec3 v = a.key_vec3(t, k);
                        values.insert(values.end(), {v.x, v.y, v.z});
                    }
                }
                tinygltf::AnimationSampler smp;
                smp.input = _accessor(times.data(), times.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                      TINYGLTF_TYPE_SCALAR, 4);
                model.accessors[smp.input].minValues = {*std::min_element(times.begin(), times.end())};
                model.accessors[smp.input].maxValues = {*std::max_element(times.begin(), times.end())};
                smp.output =
                    _accessor(values.data(), static_cast<size_t>(keys), TINYGLTF_COMPONENT_TYPE_FLOAT,
                              rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, rotation ? 16 : 12);
                smp.interpolation =
                    a.track_interpolation(t) == Animation::Interpolation::STEP ? "STEP" : "LINEAR";
                g.samplers.push_back(std::move(smp));
                tinygltf::AnimationChannel ch;
                ch.sampler = static_cast<int>(g.samplers.size()) - 1;
                ch.target_node = out.joints[bone];
                ch.target_path = rotation                                            ? "rotation"
                                 : a.track_type(t) == Animation::TrackType::POSITION ? "translation"
                                                                                     : "scale";
                g.channels.push_back(std::move(ch));
            }
            model.animations.push_back(std::move(g));
        }
    }
    return true;
}

// The buffer is created before the walk, because _view() appends to buffer 0.
bool Exporter::run(const Node3D& root) {
    model.asset.version = "2.0";
    model.asset.generator = "Quillvarton";
    model.buffers.emplace_back();
    tinygltf::Scene scene;
    scene.name = root.name();
    for (int i = 0; i < root.child_count(); ++i) {
        const Node* c = root.get_child(i);
        if (c->is_queued_for_deletion()) continue;
        int ci = _node(*c);
        if (!error.empty()) return false;
        if (ci >= 0) scene.nodes.push_back(ci);
    }
    if (!_animations()) return false;
    model.scenes.push_back(std::move(scene));
    model.defaultScene = 0;
    // A glTF buffer may not be empty, so a scene without binary data has none.
    if (model.buffers[0].data.empty()) model.buffers.clear();
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> GltfExport::encode(const Node3D& root, bool binary, std::string* error) {
    Exporter ex;
    if (!ex.run(root)) {
        if (error) *error = ex.error;
        return std::nullopt;
    }
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    // The last two arguments are pretty printing and binary: JSON is indented, a .glb is not.
    if (!writer.WriteGltfSceneToStream(&ex.model, stream, !binary, binary)) {
        if (error) *error = "cannot write glTF";
        return std::nullopt;
    }
    std::string s = stream.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The container follows from the path's exact lower-case ending. Encoding comes first, so a failed
// export does not touch the file at `path`.
bool GltfExport::save(const Node3D& root, const std::string& path, std::string* error) {
    bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    auto bytes = encode(root, binary, error);
    if (!bytes) return false;
    if (!write_file_atomic(path,
                           std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace plat
