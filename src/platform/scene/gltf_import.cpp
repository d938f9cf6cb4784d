/*
 * Reads glTF text or binary data into a tree of engine nodes with meshes, materials, skeletons,
 * skins and clips. The glTF library parses the data through file and image callbacks that keep it
 * to PNG images and the scene's own folder; an Importer then checks the parsed model and builds
 * the tree. Its stages depend on each other: node links and images, global transforms, grouping
 * joints into skeletons, the node tree, then bone names, skinned meshes and clips. The first error
 * ends the import, and no half-built tree is returned. Trees asked for by path are kept, and
 * callers get copies.
 */
#include "platform/scene/gltf_import.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>

#include "platform/core/files.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/image/image.h"
#include "platform/image/texture_2d.h"
#include "platform/scene/animation_player.h"
#include "platform/scene/bone_attachment_3d.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/scene_duplicate.h"
#include "platform/scene/skeleton_3d.h"
#include "platform/scene/skinned_mesh_instance_3d.h"
#include "platform/scene/standard_material.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

constexpr size_t MAX_NODES = 65536;
// 4,194,304 elements. An accessor without a buffer view takes no data in the file and is still
// filled with zeros, so its count alone decides how much memory it takes.
constexpr size_t MAX_ELEMENTS = size_t(1) << 22;
// Limits the recursion in _walk_globals() and _visit(). Scene roots have depth 0, so
// _walk_globals() accepts a chain of 257 nodes and refuses one of 258.
constexpr int MAX_DEPTH = 256;
// The glTF library parses JSON (extras above all) recursively: deeper text would overflow the stack.
constexpr int MAX_JSON_DEPTH = 64;

// ---------------------------------------------------------------------------------------------------------
// Reading files: only regular files inside the scene's own folder, with a size cap.

bool read_capped(const fs::path& path, std::vector<unsigned char>& out, std::string* err) {
    // Checked and read on one open file, so a pipe or device put in its place cannot block the game.
    std::optional<std::string> bytes = read_file(path.string(), GltfImport::MAX_FILE_BYTES);
    if (!bytes) {
        if (err) *err = "not a readable file of at most 64 MB: " + path.string();
        return false;
    }
    out.assign(bytes->begin(), bytes->end());
    return true;
}

// Compares resolved paths element by element, so `..` and symbolic links are followed first, and
// `/data/scene2` does not count as inside `/data/scene`. A path that cannot be resolved counts as
// outside.
bool is_inside(const std::string& path, const std::string& base) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return false;
    fs::path b = fs::weakly_canonical(fs::path(base.empty() ? "." : base), ec);
    if (ec) return false;
    // The path is inside when the base runs out first: for base `a/b` and path `a/b/c.png` the
    // comparison stops at the end of the base, for `a/x.png` it stops at `b`.
    auto [bi, pi] = std::mismatch(b.begin(), b.end(), p.begin(), p.end());
    // A trailing empty element of the base ("dir/") matches anything.
    return bi == b.end() || (std::next(bi) == b.end() && bi->empty());
}

// Reaches the callbacks as their untyped user pointer, so it must outlive the loader's calls.
struct FsContext {
    std::string base;
};

// A file outside the folder gets the same answer as a missing one. The error code version is used
// so that a failing lookup gives false and does not throw.
bool fs_exists(const std::string& path, void* user) {
    auto* ctx = static_cast<FsContext*>(user);
    std::error_code ec;
    return is_inside(path, ctx->base) && fs::is_regular_file(path, ec);
}

// The path stays as written: a `~` or a variable name in it has no special meaning.
std::string fs_expand(const std::string& path, void*) {
    return path;
}

// Checks the folder itself and does not depend on fs_exists() having been asked first.
bool fs_read(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto* ctx = static_cast<FsContext*>(user);
    if (!is_inside(path, ctx->base)) {
        if (err) *err = "refused a file outside the scene's folder: " + path;
        return false;
    }
    return read_capped(path, *out, err);
}

// The library's set of callbacks has a slot for writing; loading has no use for it.
bool fs_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "writing is not allowed while importing";
    return false;
}

// Images are PNG only, decoded with our own limits; a bad image leaves its material without texture.
// The library hands an image in a buffer view over before any bounds check, so those are decoded later
// by the importer from a checked view, never here.
bool load_image(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                const unsigned char* bytes, int size, void*) {
    // A size of 0 marks the image as not decoded. Each early return below leaves it so, and
    // _load_images() then keeps no image. The result is true even for a bad picture, because false
    // would make the library refuse the whole scene.
    image->image.clear();
    image->width = image->height = 0;
    if (image->bufferView >= 0 || size <= 0) return true;
    std::optional<Image> decoded = Image::load_png_from_memory({bytes, static_cast<size_t>(size)});
    if (!decoded || decoded->is_empty()) return true;
    image->width = decoded->width();
    image->height = decoded->height();
    // Four channels of 8 bits is the one layout _load_images() takes over.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image.assign(decoded->data(), decoded->data() + decoded->data_size());
    return true;
}

// The JSON text of a file: all of a .gltf, the first chunk of a .glb (left to the library to refuse when
// the container is malformed).
std::string_view json_text(std::span<const uint8_t> bytes, bool binary) {
    const char* chars = reinterpret_cast<const char*>(bytes.data());
    if (!binary) return {chars, bytes.size()};
    constexpr size_t HEADER = 12, CHUNK_HEADER = 8;
    // The first chunk's length is at byte 12 and its text starts at byte 20. A length beyond the
    // end is cut to what is there: a file of 100 bytes gives at most 80. A file too short for both
    // headers gives no text.
    if (bytes.size() < HEADER + CHUNK_HEADER) return {};
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + HEADER, sizeof(length)); // little-endian, as the machine
    return {chars + HEADER + CHUNK_HEADER, std::min<size_t>(length, bytes.size() - HEADER - CHUNK_HEADER)};
}

// ---------------------------------------------------------------------------------------------------------

bool extra_bool(const tinygltf::Value& extras, const char* key, bool& out) {
    // Reads an optional flag; numbers count too, so 1 is true and 0 is false. When the key is
    // missing or has another type the result is false and `out` is left untouched.
    if (!extras.IsObject() || !extras.Has(key)) return false;
    const tinygltf::Value& v = extras.Get(key);
    if (v.IsBool())
        out = v.Get<bool>();
    else if (v.IsNumber())
        out = v.GetNumberAsDouble() != 0.0;
    else
        return false;
    return true;
}

// Writes `out` only on success. A caller can therefore pass a field that holds its default and
// ignore the result.
bool extra_number(const tinygltf::Value& extras, const char* key, float& out) {
    if (!extras.IsObject() || !extras.Has(key)) return false;
    const tinygltf::Value& v = extras.Get(key);
    if (!v.IsNumber()) return false;
    double d = v.GetNumberAsDouble();
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

// A missing key or a value of another type gives an empty string, which matches none of the names
// the callers compare it with.
std::string extra_string(const tinygltf::Value& extras, const char* key) {
    if (!extras.IsObject() || !extras.Has(key)) return {};
    const tinygltf::Value& v = extras.Get(key);
    return v.IsString() ? v.Get<std::string>() : std::string();
}

// True for an empty list, so a transform part left out of the file passes.
bool all_finite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// Builds one tree from a parsed model. It keeps a reference to the model, which must outlive it.
// The lists indexed by node are sized in _check_nodes() and _build_skeletons(), so those run
// before the code that reads them. The lists are not emptied between runs: one object serves one
// import.
class Importer {
public:
    explicit Importer(const tinygltf::Model& model) : m(model) {}

    std::unique_ptr<Node3D> run(const std::string& fallback_name);
    const std::string& error() const { return _err; }

private:
    // One skeleton to be made from a group of connected joints. `node` is null until _add_bones()
    // runs, which is how _visit() knows that the skeleton still has to be created.
    struct Skel {
        std::vector<int> joints; // node indices in bone order
        int host = -1;           // the node that becomes the skeleton, or -1
        std::string name;
        Skeleton3D* node = nullptr;
    };

    // Keeps the first message. Returning false lets a check fail in one statement; run() writes
    // `_fail(...), nullptr`, which records the message and returns null.
    bool _fail(const std::string& e) {
        if (_err.empty()) _err = e;
        return false;
    }
    bool _check_nodes();
    bool _walk_globals(int node, const Transform3D& parent_global, int depth);
    bool _build_skeletons();
    bool _read_floats(int accessor, std::initializer_list<int> types, int comps, std::vector<float>& out,
                      size_t& count);
    bool _read_uints(int accessor, std::initializer_list<int> types, int comps, std::vector<uint32_t>& out,
                     size_t& count);
    // The bytes of a buffer view, checked to lie inside its buffer.
    bool _view_bytes(int view, std::span<const unsigned char>& out);
    // Decodes the images kept in buffer views and takes those the loader read from files.
    bool _load_images();
    bool _element_source(int accessor, std::initializer_list<int> types, int comps,
                         const unsigned char*& base, size_t& stride, size_t& count, int& ctype,
                         bool& normalized);
    std::shared_ptr<const Mesh> _mesh(int index, int& max_joint);
    std::shared_ptr<const Material> _material(int index, bool has_colors);
    std::shared_ptr<const Texture2D> _texture(int index);
    bool _visit(int node, Node* out, int depth);
    void _add_bones(int set, Skeleton3D& sk, int anchor);
    bool _attach(int child, int set, int bone, int depth);
    bool _place_skinned();
    bool _animations(Node3D& root);
    std::string _node_name(int node) const;

    const tinygltf::Model& m;
    std::string _err;
    std::vector<int> _parent;
    std::vector<Transform3D> _local, _global;
    // Set for the nodes that a scene root leads to. A joint without this mark is refused, and such
    // a node is not chosen as a skeleton.
    std::vector<char> _visited;
    std::vector<int> _set_of;  // node -> skeleton set or -1
    std::vector<int> _bone_of; // node -> bone index in its set
    std::vector<Skel> _skels;
    std::vector<int> _set_of_skin;
    std::vector<std::shared_ptr<const Mesh>> _meshes;
    // The highest joint number that carries weight, by mesh, or -1. It is kept because each node
    // using the mesh must compare it with its own skin.
    std::vector<int> _mesh_max_joint;
    std::vector<char> _mesh_done;
    std::map<std::pair<int, bool>, std::shared_ptr<const Material>> _materials;
    std::map<int, std::shared_ptr<const Texture2D>> _textures;
    std::vector<std::optional<Image>> _images; // by image index; none for an image that did not decode
    // Made by run() before the tree, with the bone names filled in after it.
    std::vector<std::shared_ptr<const Skin>> _skins;
    // Skinned meshes and the skeleton set each belongs to, for _place_skinned(). The tree owns the
    // nodes; these pointers only refer to them.
    std::vector<std::pair<SkinnedMeshInstance3D*, int>> _skinned;
};

// An unnamed node is called by its index: node 7 becomes `Node7`.
std::string Importer::_node_name(int node) const {
    const std::string& n = m.nodes[node].name;
    return n.empty() ? "Node" + std::to_string(node) : n;
}

// Checks the links and numbers of the nodes and turns their transforms into `_local`. It comes
// before the recursive steps, which use child, mesh and skin numbers without checking them again.
bool Importer::_check_nodes() {
    size_t n = m.nodes.size();
    if (n > MAX_NODES) return _fail("too many nodes");
    _parent.assign(n, -1);
    _local.assign(n, Transform3D());
    _global.assign(n, Transform3D());
    _visited.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const tinygltf::Node& node = m.nodes[i];
        for (int c : node.children) {
            if (c < 0 || static_cast<size_t>(c) >= n || static_cast<size_t>(c) == i)
                return _fail("node child out of range");
            // With one parent per node, the links form trees or closed loops. A loop has no node
            // without a parent, so no scene root can lead into it and the recursive walks come to
            // an end.
            if (_parent[c] != -1) return _fail("node with two parents");
            _parent[c] = static_cast<int>(i);
        }
        if (node.mesh < -1 || node.mesh >= static_cast<int>(m.meshes.size()))
            return _fail("node mesh out of range");
        if (node.skin < -1 || node.skin >= static_cast<int>(m.skins.size()))
            return _fail("node skin out of range");
        Transform3D t;
        if (!node.matrix.empty()) {
            if (node.matrix.size() != 16 || !all_finite(node.matrix)) return _fail("bad node matrix");
            glm::mat3 b;
            // glTF matrices are stored by column: element c * 4 + r is row r of column c, and
            // elements 12 to 14 are the translation. The bottom row (3, 7, 11 and 15) is not read.
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) b[c][r] = static_cast<float>(node.matrix[c * 4 + r]);
            t = Transform3D(Basis(b), Vec3(node.matrix[12], node.matrix[13], node.matrix[14]));
        } else {
            // Each part may be missing and then keeps its default, but a part that is there must
            // be complete.
            if ((!node.translation.empty() && node.translation.size() != 3) ||
                (!node.rotation.empty() && node.rotation.size() != 4) ||
                (!node.scale.empty() && node.scale.size() != 3) || !all_finite(node.translation) ||
                !all_finite(node.rotation) || !all_finite(node.scale))
                return _fail("bad node transform");
            Vec3 pos(0.0f), scale(1.0f);
            Quat rot(1.0f, 0.0f, 0.0f, 0.0f);
            if (!node.translation.empty())
                pos = Vec3(node.translation[0], node.translation[1], node.translation[2]);
            // glTF stores x, y, z, w, while Quat takes w first.
            if (!node.rotation.empty())
                rot = glm::normalize(
                    Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                         static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
            if (!node.scale.empty()) scale = Vec3(node.scale[0], node.scale[1], node.scale[2]);
            t = Transform3D(Basis::from_quat(rot).scaled(scale), pos);
        }
        _local[i] = t;
    }
    return true;
}

// Computes global transforms from the root down, each from its parent's. As a node has one parent
// at most and roots have none, a node is reached twice only when the scene lists the same root
// twice.
bool Importer::_walk_globals(int node, const Transform3D& parent_global, int depth) {
    if (depth > MAX_DEPTH) return _fail("node tree too deep");
    if (_visited[node]) return _fail("node reached twice");
    _visited[node] = 1;
    _global[node] = parent_global * _local[node];
    for (int c : m.nodes[node].children)
        if (!_walk_globals(c, _global[node], depth + 1)) return false;
    return true;
}

// Sorts the joints of the skins into sets, one skeleton each, and numbers their bones. Skins with
// joints (5, 6) and (6, 7) share joint 6, so they form one set with nodes 5, 6 and 7 as bones 0, 1
// and 2.
bool Importer::_build_skeletons() {
    size_t n = m.nodes.size();
    _set_of.assign(n, -1);
    _bone_of.assign(n, -1);
    // Union-find over the joints: a skin's joints belong together, and so do a joint and its joint parent.
    std::vector<int> uf(n);
    std::iota(uf.begin(), uf.end(), 0);
    // Returns the node that stands for x's group, shortening the chain on the way. Two joints
    // belong together exactly when this gives the same node for both.
    auto find = [&](int x) {
        while (uf[x] != x) x = uf[x] = uf[uf[x]];
        return x;
    };
    std::vector<char> is_joint(n, 0);
    for (const tinygltf::Skin& skin : m.skins) {
        if (skin.joints.empty()) return _fail("skin without joints");
        if (skin.joints.size() > static_cast<size_t>(SkinnedMeshInstance3D::MAX_BONES))
            return _fail("skin with more than 64 joints");
        std::set<int> seen;
        // The first round checks joints[0] itself, so it is known to be in range when the joints
        // are joined to it.
        for (int j : skin.joints) {
            if (j < 0 || static_cast<size_t>(j) >= n || !_visited[j]) return _fail("skin joint out of range");
            if (!seen.insert(j).second) return _fail("skin names a joint twice");
            is_joint[j] = 1;
            uf[find(j)] = find(skin.joints[0]);
        }
    }
    for (size_t j = 0; j < n; ++j)
        if (is_joint[j] && _parent[j] != -1 && is_joint[_parent[j]])
            uf[find(static_cast<int>(j))] = find(_parent[j]);

    // Sets in order of first appearance, bones in skin and joint order.
    std::map<int, int> set_of_root;
    _set_of_skin.assign(m.skins.size(), -1);
    for (size_t s = 0; s < m.skins.size(); ++s) {
        for (int j : m.skins[s].joints) {
            int root = find(j);
            auto [it, added] = set_of_root.emplace(root, static_cast<int>(_skels.size()));
            if (added) _skels.emplace_back();
            Skel& skel = _skels[it->second];
            // A joint that a later skin lists again keeps its first bone number. The exporter's
            // skin of all bones relies on this to keep the bone order.
            if (_set_of[j] == -1) {
                _set_of[j] = it->second;
                _bone_of[j] = static_cast<int>(skel.joints.size());
                skel.joints.push_back(j);
            }
            _set_of_skin[s] = it->second;
        }
    }
    for (size_t k = 0; k < _skels.size(); ++k) {
        Skel& skel = _skels[k];
        // Joints whose parent lies outside the set. There can be several, and they need not share
        // a parent.
        std::vector<int> roots;
        for (int j : skel.joints)
            if (_parent[j] == -1 || _set_of[_parent[j]] != static_cast<int>(k)) roots.push_back(j);
        // The node a skin names as its skeleton root becomes the skeleton when it is the parent of every
        // root joint and holds nothing else a skeleton cannot be.
        for (size_t s = 0; s < m.skins.size() && skel.host < 0; ++s) {
            int h = m.skins[s].skeleton;
            if (_set_of_skin[s] != static_cast<int>(k) || h < 0 || static_cast<size_t>(h) >= n) continue;
            if (_set_of[h] != -1 || m.nodes[h].mesh >= 0 || !_visited[h]) continue;
            if (std::all_of(roots.begin(), roots.end(), [&](int r) { return _parent[r] == h; }))
                skel.host = h;
        }
        if (skel.host >= 0) {
            skel.name = _node_name(skel.host);
        } else {
            // Without a host the skeleton becomes an extra node, named after the first of its
            // skins that has a name.
            for (size_t s = 0; s < m.skins.size() && skel.name.empty(); ++s)
                if (_set_of_skin[s] == static_cast<int>(k)) skel.name = m.skins[s].name;
            if (skel.name.empty()) skel.name = "Skeleton3D";
        }
    }
    return true;
}

// Finds where an accessor's elements start and how far apart they are, after checking that the
// caller can read their type. Returning true with a null `base` means that there is no data and
// the elements are zeros. The readers below fill their output with zeros first and stop there in
// that case.
bool Importer::_element_source(int accessor, std::initializer_list<int> types, int comps,
                               const unsigned char*& base, size_t& stride, size_t& count, int& ctype,
                               bool& normalized) {
    if (accessor < 0 || static_cast<size_t>(accessor) >= m.accessors.size())
        return _fail("accessor out of range");
    const tinygltf::Accessor& a = m.accessors[accessor];
    if (std::find(types.begin(), types.end(), a.componentType) == types.end())
        return _fail("accessor of the wrong component type");
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != comps)
        return _fail("accessor of the wrong element type");
    if (a.sparse.isSparse) return _fail("sparse accessors are not supported");
    if (a.count > MAX_ELEMENTS) return _fail("accessor too large");
    int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (csize <= 0) return _fail("bad component type");
    size_t elem = static_cast<size_t>(csize) * static_cast<size_t>(comps);
    count = a.count;
    ctype = a.componentType;
    normalized = a.normalized;
    base = nullptr;
    stride = elem;
    if (a.bufferView < 0) return true; // all zeros
    std::span<const unsigned char> view;
    if (!_view_bytes(a.bufferView, view)) return false;
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    if (v.byteStride != 0) {
        // With a stride below the element size the elements would overlap; 252 is the largest
        // stride glTF allows.
        if (v.byteStride < elem || v.byteStride > 252) return _fail("bad byte stride");
        stride = v.byteStride;
    }
    // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes at
    // stride 16 end at 2 * 16 + 12 = 44. A count of 0 is kept out because count - 1 would wrap
    // around.
    if (count > 0) {
        uint64_t need =
            static_cast<uint64_t>(a.byteOffset) + static_cast<uint64_t>(count - 1) * stride + elem;
        if (need > view.size()) return _fail("accessor outside its buffer view");
    }
    base = view.data() + a.byteOffset;
    return true;
}

// `out` points into the model's buffer and copies nothing, so it is valid only while the model
// lives.
bool Importer::_view_bytes(int view, std::span<const unsigned char>& out) {
    if (view < 0 || static_cast<size_t>(view) >= m.bufferViews.size())
        return _fail("buffer view out of range");
    const tinygltf::BufferView& v = m.bufferViews[view];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
        return _fail("buffer out of range");
    const std::vector<unsigned char>& data = m.buffers[v.buffer].data;
    // Comparing the length with what is left after the offset avoids a sum that could overflow:
    // offset 90 and length 20 in a buffer of 100 give 20 > 10 and fail.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        return _fail("buffer view outside its buffer");
    out = std::span<const unsigned char>(data.data() + v.byteOffset, v.byteLength);
    return true;
}

// Fills `_images` before any material asks for a texture. A picture that does not decode leaves
// its slot empty without an error, but a buffer view that does not fit its buffer fails the
// import.
bool Importer::_load_images() {
    _images.assign(m.images.size(), std::nullopt);
    for (size_t i = 0; i < m.images.size(); ++i) {
        const tinygltf::Image& img = m.images[i];
        if (img.bufferView >= 0) {
            std::span<const unsigned char> bytes;
            if (!_view_bytes(img.bufferView, bytes)) return false;
            if (!bytes.empty()) _images[i] = Image::load_png_from_memory(bytes);
            continue;
        }
        size_t size =
            static_cast<size_t>(std::max(img.width, 0)) * static_cast<size_t>(std::max(img.height, 0));
        // Accepts just what load_image() leaves behind: four 8-bit channels and a byte count that
        // matches the size. A picture it could not decode has size 0 and is passed over.
        if (img.component == 4 && img.bits == 8 && size > 0 && img.image.size() == size * 4) {
            Image image = Image::create(img.width, img.height);
            // The copy takes its length from the source, so the target must be exactly as large.
            if (image.data_size() != img.image.size()) continue;
            std::memcpy(image.data(), img.image.data(), img.image.size());
            _images[i] = std::move(image);
        }
    }
    return true;
}

// Reads an accessor into a flat list: component c of element i lands at i * comps + c. Integers
// become floats, scaled to 0 to 1 or -1 to 1 when the accessor is normalised. NaN and infinity are
// refused, which keeps them out of meshes, binds and keys.
bool Importer::_read_floats(int accessor, std::initializer_list<int> types, int comps,
                            std::vector<float>& out, size_t& count) {
    const unsigned char* base;
    size_t stride;
    int ctype;
    bool normalized;
    if (!_element_source(accessor, types, comps, base, stride, count, ctype, normalized)) return false;
    out.assign(count * static_cast<size_t>(comps), 0.0f);
    if (!base) return true;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* e = base + i * stride;
        for (int c = 0; c < comps; ++c) {
            float v = 0.0f;
            switch (ctype) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                // The bytes may start at any address, so they are copied; reading a float there
                // directly could be misaligned.
                std::memcpy(&v, e + c * 4, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // Normalised, 255 becomes 1; otherwise it stays 255.
                v = e[c] / (normalized ? 255.0f : 1.0f);
                break;
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                int8_t s;
                std::memcpy(&s, e + c, 1);
                // Signed bytes reach one step further below zero: -128 / 127 is about -1.008,
                // which is cut to -1. The 16-bit case is alike.
                v = normalized ? std::max(s / 127.0f, -1.0f) : s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t u;
                std::memcpy(&u, e + c * 2, 2);
                v = u / (normalized ? 65535.0f : 1.0f);
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, e + c * 2, 2);
                v = normalized ? std::max(s / 32767.0f, -1.0f) : s;
                break;
            }
            default:
                return _fail("bad component type");
            }
            if (!std::isfinite(v)) return _fail("value not finite");
            out[i * comps + c] = v;
        }
    }
    return true;
}

// The whole-number twin of _read_floats(), for joint numbers and indices. Floats would not do:
// they hold whole numbers exactly only up to 16,777,216, while an index can use 32 bits. The
// normalised flag has no meaning here and is ignored.
bool Importer::_read_uints(int accessor, std::initializer_list<int> types, int comps,
                           std::vector<uint32_t>& out, size_t& count) {
    const unsigned char* base;
    size_t stride;
    int ctype;
    bool normalized;
    if (!_element_source(accessor, types, comps, base, stride, count, ctype, normalized)) return false;
    out.assign(count * static_cast<size_t>(comps), 0u);
    if (!base) return true;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* e = base + i * stride;
        for (int c = 0; c < comps; ++c) {
            uint32_t v = 0;
            switch (ctype) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                v = e[c];
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t u;
                std::memcpy(&u, e + c * 2, 2);
                v = u;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                std::memcpy(&v, e + c * 4, 4);
                break;
            default:
                return _fail("bad component type");
            }
            out[i * comps + c] = v;
        }
    }
    return true;
}

// Materials naming the same texture share one object. A bad number or a picture that did not
// decode gives null, which is remembered as well and is not an error: the material goes without a
// texture.
std::shared_ptr<const Texture2D> Importer::_texture(int index) {
    auto it = _textures.find(index);
    if (it != _textures.end()) return it->second;
    std::shared_ptr<const Texture2D> tex;
    if (index >= 0 && static_cast<size_t>(index) < m.textures.size()) {
        const tinygltf::Texture& t = m.textures[index];
        if (t.source >= 0 && static_cast<size_t>(t.source) < _images.size() && _images[t.source] &&
            !_images[t.source]->is_empty()) {
            // The magnifying filter alone decides; a missing or unknown sampler means linear.
            Texture2D::Filter filter = Texture2D::Filter::LINEAR;
            if (t.sampler >= 0 && static_cast<size_t>(t.sampler) < m.samplers.size() &&
                m.samplers[t.sampler].magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST)
                filter = Texture2D::Filter::NEAREST;
            tex = std::make_shared<Texture2D>(*_images[t.source], filter);
        }
    }
    _textures[index] = tex;
    return tex;
}

// Gives null for a missing material. Values that are absent or not finite leave the new material's
// defaults in place.
std::shared_ptr<const Material> Importer::_material(int index, bool has_colors) {
    if (index < 0 || static_cast<size_t>(index) >= m.materials.size()) return nullptr;
    // One glTF material may need two versions: without a `vertex_color` extra, vertex colours are
    // used exactly when the primitive has them. So that choice is part of the key.
    auto key = std::make_pair(index, has_colors);
    auto it = _materials.find(key);
    if (it != _materials.end()) return it->second;
    const tinygltf::Material& g = m.materials[index];
    auto mat = std::make_shared<StandardMaterial>();
    const auto& pbr = g.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4 && all_finite(pbr.baseColorFactor))
        mat->albedo =
            Color{static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                  static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
    if (std::isfinite(pbr.roughnessFactor)) mat->roughness = static_cast<float>(pbr.roughnessFactor);
    if (pbr.baseColorTexture.index >= 0) mat->albedo_texture = _texture(pbr.baseColorTexture.index);
    if (g.alphaMode == "BLEND") mat->transparency = Material::Transparency::ALPHA;
    if (g.doubleSided) mat->cull = Material::Cull::NONE;
    // Our own settings that glTF has no words for travel in the material's extras.
    const tinygltf::Value& ex = g.extras;
    // Has no value until extra_bool() returns true, so it is read only after that test.
    bool flag;
    // Must follow the alphaMode line: the exporter writes additive materials as BLEND with this
    // flag, and the later assignment wins. The same goes for `cull` after doubleSided.
    if (extra_bool(ex, "additive", flag) && flag) mat->transparency = Material::Transparency::ADDITIVE;
    if (extra_string(ex, "cull") == "front") mat->cull = Material::Cull::FRONT;
    std::string shading = extra_string(ex, "shading");
    if (g.extensions.count("KHR_materials_unlit") || shading == "unshaded")
        mat->shading = Material::Shading::UNSHADED;
    else if (shading == "toon")
        mat->shading = Material::Shading::TOON;
    else if (shading == "wrap")
        mat->shading = Material::Shading::WRAP;
    mat->vertex_color = extra_bool(ex, "vertex_color", flag) ? flag : has_colors;
    extra_number(ex, "specular", mat->specular);
    if (extra_bool(ex, "specular_highlights", flag)) mat->specular_highlights = flag;
    extra_number(ex, "rim", mat->rim);
    extra_number(ex, "grow", mat->grow);
    _materials[key] = mat;
    return mat;
}

// Builds a mesh once and remembers it together with `max_joint`, so nodes with the same mesh
// number share it. Null means failure with the reason recorded; the whole import then stops, so an
// entry marked as done but left null is not met again. The caller passes a number that
// _check_nodes() has accepted.
std::shared_ptr<const Mesh> Importer::_mesh(int index, int& max_joint) {
    if (_mesh_done[index]) {
        max_joint = _mesh_max_joint[index];
        return _meshes[index];
    }
    _mesh_done[index] = 1;
    max_joint = -1;
    auto mesh = std::make_shared<Mesh>();
    for (const tinygltf::Primitive& prim : m.meshes[index].primitives) {
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
            continue; // lines and points are not drawn
        // Gives the accessor of an attribute, or -1 if the primitive lacks it.
        auto attr = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        const int F = TINYGLTF_COMPONENT_TYPE_FLOAT, UB = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                  US = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, UI = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        MeshSurface s;
        std::vector<float> f;
        size_t n = 0, c = 0;
        if (attr("POSITION") < 0) {
            _fail("primitive without positions");
            return nullptr;
        }
        if (!_read_floats(attr("POSITION"), {F}, 3, f, n)) return nullptr;
        for (size_t i = 0; i < n; ++i) s.positions.emplace_back(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]);
        // The positions set the vertex count, and each further attribute needs one value per
        // vertex. The error is recorded here, so the callers only have to return.
        auto same = [&](size_t count) {
            if (count != n) _fail("attribute count differs from the positions'");
            return count == n;
        };
        if (attr("NORMAL") >= 0) {
            if (!_read_floats(attr("NORMAL"), {F}, 3, f, c) || !same(c)) return nullptr;
            for (size_t i = 0; i < n; ++i) s.normals.emplace_back(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]);
        }
        if (attr("TEXCOORD_0") >= 0) {
            if (!_read_floats(attr("TEXCOORD_0"), {F, UB, US}, 2, f, c) || !same(c)) return nullptr;
            for (size_t i = 0; i < n; ++i) s.uvs.emplace_back(f[i * 2], f[i * 2 + 1]);
        }
        if (int ca = attr("COLOR_0"); ca >= 0) {
            // Colours may have three or four components; with three, alpha is 1. An accessor
            // number beyond the list is taken as four here and then refused by _read_floats().
            int comps =
                ca < static_cast<int>(m.accessors.size()) &&
                        tinygltf::GetNumComponentsInType(static_cast<uint32_t>(m.accessors[ca].type)) == 3
                    ? 3
                    : 4;
            if (!_read_floats(ca, {F, UB, US}, comps, f, c) || !same(c)) return nullptr;
            for (size_t i = 0; i < n; ++i)
                s.colors.push_back(Color{f[i * comps], f[i * comps + 1], f[i * comps + 2],
                                         comps == 4 ? f[i * comps + 3] : 1.0f});
        }
        if (attr("JOINTS_0") >= 0 || attr("WEIGHTS_0") >= 0) {
            std::vector<uint32_t> j;
            if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0) {
                _fail("joints without weights or weights without joints");
                return nullptr;
            }
            if (!_read_uints(attr("JOINTS_0"), {UB, US}, 4, j, c) || !same(c)) return nullptr;
            if (!_read_floats(attr("WEIGHTS_0"), {F, UB, US}, 4, f, c) || !same(c)) return nullptr;
            for (size_t i = 0; i < n; ++i) {
                glm::u16vec4 jv(j[i * 4], j[i * 4 + 1], j[i * 4 + 2], j[i * 4 + 3]);
                Vec4 wv(f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]);
                // A slot with weight 0 does not move the vertex, so its joint number is not
                // counted: joints (2, 9, 0, 0) with weights (1, 0, 0, 0) give 2.
                for (int k = 0; k < 4; ++k)
                    if (wv[k] > 0.0f) max_joint = std::max(max_joint, static_cast<int>(jv[k]));
                s.joints.push_back(jv);
                s.weights.push_back(wv);
            }
        }
        if (prim.indices >= 0) {
            if (!_read_uints(prim.indices, {UB, US, UI}, 1, s.indices, c)) return nullptr;
        } else {
            // Without an index list the vertices are used in order, three to a triangle: 6
            // vertices give the indices 0 to 5.
            s.indices.resize(n);
            std::iota(s.indices.begin(), s.indices.end(), 0u);
        }
        if (s.indices.size() % 3 != 0) {
            _fail("index count not a multiple of three");
            return nullptr;
        }
        // With n positions the valid indices are 0 to n - 1, so a primitive with indices but no
        // vertices fails here too.
        for (uint32_t i : s.indices) {
            if (i >= n) {
                _fail("index out of range");
                return nullptr;
            }
        }
        // glTF's front faces run counter-clockwise, ours clockwise.
        for (size_t t = 0; t + 2 < s.indices.size(); t += 3) std::swap(s.indices[t + 1], s.indices[t + 2]);
        // A number of -1 means no material and passes.
        if (prim.material >= static_cast<int>(m.materials.size())) {
            _fail("material out of range");
            return nullptr;
        }
        s.material = _material(prim.material, !s.colors.empty());
        if (!s.is_valid()) {
            _fail("inconsistent primitive");
            return nullptr;
        }
        mesh->add_surface(std::move(s));
    }
    _meshes[index] = mesh;
    _mesh_max_joint[index] = max_joint;
    return mesh;
}

// Fills a new skeleton with the bones of a set. The bones are all added before the first is
// linked, because a parent can have a higher number than its child. `anchor` is the file's node
// that the skeleton stands for or hangs under, or -1 at the top of the scene.
void Importer::_add_bones(int set, Skeleton3D& sk, int anchor) {
    Skel& skel = _skels[set];
    skel.node = &sk;
    // Root bones rest relative to the node the skeleton takes the place of (or hangs under).
    Transform3D to_skeleton = anchor >= 0 ? _global[anchor].affine_inverse() : Transform3D();
    std::set<std::string> taken;
    for (int j : skel.joints) {
        std::string name = m.nodes[j].name;
        // Skins, attachments and clips find bones by name, so a name may occur only once in a
        // skeleton. An unnamed or repeated one is replaced by its node number, as in `bone_12`,
        // with underscores added while that is taken too.
        if (name.empty() || taken.count(name)) name = "bone_" + std::to_string(j);
        while (taken.count(name)) name += "_";
        taken.insert(name);
        sk.add_bone(name);
    }
    for (int j : skel.joints) {
        int b = _bone_of[j];
        int p = _parent[j];
        bool child = p != -1 && _set_of[p] == set;
        if (child) sk.set_bone_parent(b, _bone_of[p]);
        // A child's local transform is already relative to its parent bone. A root's rest goes
        // through the global transforms, so nodes between it and the skeleton, or a root in
        // another branch, are accounted for.
        sk.set_bone_rest(b, child ? _local[j] : to_skeleton * _global[j]);
    }
    sk.reset_bone_poses();
}

// Hangs a node that is no bone itself, but the child of one, on the skeleton. The exporter writes
// an attachment as a plain node without a transform under the joint; absorbing it gives the one
// attachment back, where nesting would add another with each export and import.
bool Importer::_attach(int child, int set, int bone, int depth) {
    const tinygltf::Node& c = m.nodes[child];
    Skeleton3D* sk = _skels[set].node;
    bool host = false;
    // A node chosen as a skeleton must be made by _visit(), so it cannot be absorbed.
    for (const Skel& s : _skels) host = host || s.host == child;
    // A bare node at the bone becomes the attachment itself; anything else hangs below one.
    bool absorb = c.mesh < 0 && c.skin < 0 && _set_of[child] < 0 && !host &&
                  _local[child].is_equal_approx(Transform3D(), 1e-6f);
    auto att = std::make_unique<BoneAttachment3D>(absorb ? _node_name(child) : sk->bone_name(bone));
    BoneAttachment3D* a = sk->add_child(std::move(att));
    a->set_bone_name(sk->bone_name(bone));
    if (!absorb) return _visit(child, a, depth + 1);
    // No engine node stands for the absorbed one, so its children go straight under the
    // attachment.
    for (int g : c.children)
        if (!_visit(g, a, depth + 1)) return false;
    return true;
}

// Makes the engine node for a glTF node under `out` and goes on with its children. A joint makes
// no node of its own, as it is a bone: `out` is passed on unchanged to the joints below it, and
// its other children go to _attach().
bool Importer::_visit(int node, Node* out, int depth) {
    if (depth > MAX_DEPTH) return _fail("node tree too deep");
    const tinygltf::Node& g = m.nodes[node];
    if (int set = _set_of[node]; set >= 0) {
        // A skeleton without a node of its own appears where its first joint hangs.
        if (!_skels[set].node)
            _add_bones(set, *out->add_child(std::make_unique<Skeleton3D>(_skels[set].name)), _parent[node]);
        for (int c : g.children) {
            bool ok = _set_of[c] == set ? _visit(c, out, depth + 1) : _attach(c, set, _bone_of[node], depth);
            if (!ok) return false;
        }
        return true;
    }
    std::unique_ptr<Node3D> made;
    int host_of = -1;
    for (size_t k = 0; k < _skels.size(); ++k)
        if (_skels[k].host == node) host_of = static_cast<int>(k);
    // A host carries no mesh, by the choice made in _build_skeletons(), so testing for it first
    // hides no mesh.
    if (host_of >= 0) {
        made = std::make_unique<Skeleton3D>(_node_name(node));
    } else if (g.mesh >= 0) {
        int max_joint = -1;
        std::shared_ptr<const Mesh> mesh = _mesh(g.mesh, max_joint);
        if (!mesh) return false;
        if (g.skin >= 0) {
            // Checked per node and not in _mesh(), since nodes may use one mesh with different
            // skins. Joint numbers start at 0, so a skin of 3 joints allows up to 2.
            if (max_joint >= static_cast<int>(m.skins[g.skin].joints.size()))
                return _fail("vertex joint beyond the skin's joints");
            auto s = std::make_unique<SkinnedMeshInstance3D>(_node_name(node));
            s->set_mesh(mesh);
            s->set_skin(_skins[g.skin]);
            // Only noted for now: the skeleton this mesh belongs to may not exist yet.
            _skinned.emplace_back(s.get(), _set_of_skin[g.skin]);
            made = std::move(s);
        } else {
            auto mi = std::make_unique<MeshInstance3D>(_node_name(node));
            mi->set_mesh(mesh);
            made = std::move(mi);
        }
    } else {
        made = std::make_unique<Node3D>(_node_name(node));
    }
    made->set_transform(_local[node]);
    Node3D* placed = out->add_child(std::move(made));
    // Must come before the children are visited. Otherwise the first joint among them would find
    // no skeleton for its set and create a second one.
    if (host_of >= 0) _add_bones(host_of, *static_cast<Skeleton3D*>(placed), node);
    for (int c : g.children)
        if (!_visit(c, placed, depth + 1)) return false;
    return true;
}

// Moves each skinned mesh directly under its skeleton. It runs once the whole tree is built,
// because a mesh can be visited before its joints. remove_child() hands the node over to
// add_child(), so the pointer in `_skinned` stays valid.
bool Importer::_place_skinned() {
    for (auto [mesh, set] : _skinned) {
        Skeleton3D* sk = set >= 0 ? _skels[set].node : nullptr;
        if (!sk) return _fail("skinned mesh whose skeleton is not in the scene");
        // glTF ignores a skinned mesh's own place: its vertices go by the joints alone.
        if (mesh->parent() != sk) sk->add_child(mesh->parent()->remove_child(mesh));
        mesh->set_transform(Transform3D());
    }
    return true;
}

// Turns each glTF animation into a clip of one library and adds a single player for it under the
// root. Channels for other properties, such as morph weights, are passed over, and a file without
// animations gets no player.
bool Importer::_animations(Node3D& root) {
    if (m.animations.empty()) return true;
    auto lib = std::make_shared<AnimationLibrary>();
    for (size_t ai = 0; ai < m.animations.size(); ++ai) {
        const tinygltf::Animation& ga = m.animations[ai];
        auto a = std::make_shared<Animation>();
        float last = 0.0f;
        for (const tinygltf::AnimationChannel& ch : ga.channels) {
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= m.nodes.size())
                return _fail("animation target out of range");
            if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= ga.samplers.size())
                return _fail("animation sampler out of range");
            Animation::TrackType type;
            if (ch.target_path == "translation")
                type = Animation::TrackType::POSITION;
            else if (ch.target_path == "rotation")
                type = Animation::TrackType::ROTATION;
            else if (ch.target_path == "scale")
                type = Animation::TrackType::SCALE;
            else
                continue;
            int set = _set_of[ch.target_node];
            if (set < 0 || !_skels[set].node) continue; // only bones are animated
            const tinygltf::AnimationSampler& smp = ga.samplers[ch.sampler];
            std::vector<float> times, values;
            size_t n = 0, vn = 0;
            if (!_read_floats(smp.input, {TINYGLTF_COMPONENT_TYPE_FLOAT}, 1, times, n)) return false;
            bool rotation = type == Animation::TrackType::ROTATION;
            int comps = rotation ? 4 : 3;
            // glTF allows rotations to be stored as normalised integers, which _read_floats()
            // turns into -1 to 1 or 0 to 1. The other tracks must be floats.
            std::initializer_list<int> rot_types = {
                TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE,
                TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_SHORT,
                TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT};
            std::initializer_list<int> vec_types = {TINYGLTF_COMPONENT_TYPE_FLOAT};
            if (!_read_floats(smp.output, rotation ? rot_types : vec_types, comps, values, vn)) return false;
            bool cubic = smp.interpolation == "CUBICSPLINE";
            // A cubic spline has three outputs per time: 4 times need 12 values, where the other
            // modes need 4.
            if (vn != (cubic ? 3 * n : n)) return _fail("animation output count does not match its times");
            // Equal neighbouring times pass; only a step back is refused.
            for (size_t k = 1; k < n; ++k)
                if (times[k] < times[k - 1]) return _fail("animation times out of order");
            auto interp = smp.interpolation == "STEP" ? Animation::Interpolation::STEP
                                                      : Animation::Interpolation::LINEAR;
            int t = a->add_track(type, _skels[set].node->bone_name(_bone_of[ch.target_node]), interp);
            // For cubic positions, key 2 is element 3 * 2 + 1 = 7, and its floats start at 7 * 3 =
            // 21.
            for (size_t k = 0; k < n; ++k) {
                // A cubic spline key is (in-tangent, value, out-tangent): the value is taken, as a line.
                const float* v = &values[(cubic ? 3 * k + 1 : k) * comps];
                if (rotation)
                    a->insert_rotation_key(t, times[k], Quat(v[3], v[0], v[1], v[2]));
                else
                    a->insert_position_key(t, times[k], Vec3(v[0], v[1], v[2]));
                last = std::max(last, times[k]);
            }
        }
        // The clip ends at its last key unless the `length` extra says otherwise: with the last
        // key at 0.8 s and a length of 1, it lasts 1 s. A negative length becomes 0.
        float length = last;
        extra_number(ga.extras, "length", length);
        a->set_length(std::max(length, 0.0f));
        bool loop = false;
        if (extra_bool(ga.extras, "loop", loop) && loop) a->set_loop_mode(Animation::LoopMode::LINEAR);
        // Clips are looked up by name, so each needs its own. An unnamed one is called by its
        // place, the third being `Animation2`, and a repeated name gets underscores until it is
        // free.
        std::string name = ga.name.empty() ? "Animation" + std::to_string(ai) : ga.name;
        while (lib->has_animation(name)) name += "_";
        lib->add_animation(name, a);
    }
    auto player = std::make_unique<AnimationPlayer>("AnimationPlayer");
    player->set_library(lib);
    root.add_child(std::move(player));
    return true;
}

// Returns the finished tree, or null with the reason in error(). Its root is an extra node above
// the scene's own roots, named after the scene or, if that has no name, `fallback_name`.
std::unique_ptr<Node3D> Importer::run(const std::string& fallback_name) {
    if (!_check_nodes() || !_load_images()) return nullptr;
    std::vector<int> roots;
    std::string scene_name;
    if (!m.scenes.empty()) {
        // A default scene that is missing or out of range falls back to the first.
        int si =
            m.defaultScene >= 0 && static_cast<size_t>(m.defaultScene) < m.scenes.size() ? m.defaultScene : 0;
        roots = m.scenes[si].nodes;
        scene_name = m.scenes[si].name;
        for (int r : roots) {
            if (r < 0 || static_cast<size_t>(r) >= m.nodes.size())
                return _fail("scene node out of range"), nullptr;
            // Such a node would be reached twice, from this list and through its parent.
            if (_parent[r] != -1) return _fail("scene root with a parent"), nullptr;
        }
    } else {
        // With no scene in the file, the nodes without a parent serve as roots.
        for (size_t i = 0; i < m.nodes.size(); ++i)
            if (_parent[i] == -1) roots.push_back(static_cast<int>(i));
    }
    for (int r : roots)
        if (!_walk_globals(r, Transform3D(), 0)) return nullptr;
    if (!_build_skeletons()) return nullptr;

    // _visit() hands the skins to the meshes, so they must exist before it. The final bone names
    // are known only after it, when _add_bones() has made them unique. The binds are therefore
    // made here in joint order, without names.
    for (size_t s = 0; s < m.skins.size(); ++s) {
        const tinygltf::Skin& gs = m.skins[s];
        std::vector<float> ibm;
        if (gs.inverseBindMatrices >= 0) {
            size_t count = 0;
            if (!_read_floats(gs.inverseBindMatrices, {TINYGLTF_COMPONENT_TYPE_FLOAT}, 16, ibm, count))
                return nullptr;
            // Surplus matrices are ignored. A skin without an accessor for them keeps the identity
            // for each bind, as glTF defines.
            if (count < gs.joints.size()) return _fail("too few inverse bind matrices"), nullptr;
        }
        auto skin = std::make_shared<Skin>();
        for (size_t j = 0; j < gs.joints.size(); ++j) {
            Transform3D inv;
            if (!ibm.empty()) {
                // Joint j owns floats 16j to 16j + 15, stored by column. Each fourth float belongs
                // to the bottom row and is skipped.
                const float* f = &ibm[j * 16];
                inv = Transform3D(
                    Basis(Vec3(f[0], f[1], f[2]), Vec3(f[4], f[5], f[6]), Vec3(f[8], f[9], f[10])),
                    Vec3(f[12], f[13], f[14]));
            }
            skin->binds.push_back({std::string(), inv});
        }
        _skins.push_back(skin);
    }
    // Sized before the walk, since _mesh() indexes these lists by mesh number.
    _meshes.assign(m.meshes.size(), nullptr);
    _mesh_max_joint.assign(m.meshes.size(), -1);
    _mesh_done.assign(m.meshes.size(), 0);

    auto root = std::make_unique<Node3D>(scene_name.empty() ? fallback_name : scene_name);
    for (int r : roots)
        if (!_visit(r, root.get(), 0)) return nullptr;
    // Skeletons exist now: bind each skin's joints by bone name.
    for (size_t s = 0; s < m.skins.size(); ++s) {
        Skeleton3D* sk = _skels[_set_of_skin[s]].node;
        if (!sk) continue;
        // The meshes were given shared pointers to these skins, so names set here reach them too.
        // The skins were created non-const above, which makes changing them through the cast
        // allowed.
        auto skin = std::const_pointer_cast<Skin>(_skins[s]);
        for (size_t j = 0; j < m.skins[s].joints.size(); ++j)
            skin->binds[j].bone = sk->bone_name(_bone_of[m.skins[s].joints[j]]);
    }
    // Both need the skeleton nodes that the walk has made.
    if (!_place_skinned() || !_animations(*root)) return nullptr;
    return root;
}

// The map is created on first use. A null entry stands for a path whose import failed.
std::map<std::string, std::unique_ptr<Node3D>>& cache() {
    static std::map<std::string, std::unique_ptr<Node3D>> scenes;
    return scenes;
}

} // namespace

// `base_dir` is the folder that separate buffers and images may be read from, and `name` is the
// root's fallback name. On failure the result is null and `error`, if given, holds the reason.
std::unique_ptr<Node3D> GltfImport::load_from_memory(std::span<const uint8_t> bytes,
                                                     const std::string& base_dir, const std::string& name,
                                                     std::string* error) {
    auto fail = [&](const std::string& e) -> std::unique_ptr<Node3D> {
        if (error) *error = e;
        return nullptr;
    };
    if (bytes.size() > MAX_FILE_BYTES) return fail("file too large");
    // A binary file starts with these four letters; anything else is taken as JSON text. The
    // file's ending plays no part.
    bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    // Has to come before the loader gets the text, as its parser is what the limit protects.
    if (json_nesting_depth(json_text(bytes, binary)) > MAX_JSON_DEPTH) return fail("JSON nested too deep");
    FsContext ctx{base_dir};
    tinygltf::TinyGLTF loader;
    // The callbacks get a pointer to the local `ctx`; the loader does not leave this function, so
    // the pointer stays valid for its calls.
    loader.SetFsCallbacks(tinygltf::FsCallbacks{&fs_exists, &fs_expand, &fs_read, &fs_write, &ctx});
    loader.SetImageLoader(&load_image, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok =
        binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                             static_cast<unsigned int>(bytes.size()), base_dir)
               : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<unsigned int>(bytes.size()), base_dir);
    if (!ok) return fail(err.empty() ? "not a glTF file" : err);
    Importer importer(model);
    std::unique_ptr<Node3D> root = importer.run(name);
    if (!root) return fail(importer.error());
    return root;
}

// `models/tree.glb` gives the folder `models` and the fallback name `tree`. A bare file name has
// no folder part, so the current one is used.
std::unique_ptr<Node3D> GltfImport::load(const std::string& path, std::string* error) {
    std::vector<unsigned char> bytes;
    std::string err;
    if (!read_capped(path, bytes, &err)) {
        if (error) *error = err;
        return nullptr;
    }
    fs::path p(path);
    std::string base = p.parent_path().string();
    return load_from_memory(bytes, base.empty() ? "." : base, p.stem().string(), error);
}

// Imports a path on first use, keeps that tree as a pattern and returns a copy, so callers do not
// change the kept one. A failure is kept as well: the warning is logged once, and later calls
// return null without reading the file again until clear_cache().
std::unique_ptr<Node3D> GltfImport::instantiate(const std::string& path) {
    auto& scenes = cache();
    auto it = scenes.find(path);
    if (it == scenes.end()) {
        std::string err;
        std::unique_ptr<Node3D> scene = load(path, &err);
        if (!scene) log_warning("cannot import " + path + ": " + err);
        it = scenes.emplace(path, std::move(scene)).first;
    }
    if (!it->second) return nullptr;
    std::unique_ptr<Node> copy = duplicate_subtree(*it->second);
    // The copy comes back as a plain Node; the kept root was made as a Node3D by run(), hence the
    // cast.
    return std::unique_ptr<Node3D>(static_cast<Node3D*>(copy.release()));
}

// Frees the kept trees and forgets failed paths, so the next instantiate() reads the file again.
void GltfImport::clear_cache() {
    cache().clear();
}

} // namespace plat
