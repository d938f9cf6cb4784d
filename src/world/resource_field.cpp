/*
 * Keeps the stock of trees and ore rocks and mirrors it into shared instance meshes. Adding a
 * record gives it an index in `nodes` and a slot in its mesh; entering the tree creates the meshes
 * and draws all records. After that, whatever changes a record's stock or wobble, be it a strike,
 * regrowth or the host's data, calls `_draw` for that record, since nothing redraws the whole
 * field by itself. Strikes put a record on the wobbling list, which the frame update works off.
 * Indices are stored instead of pointers because `nodes` may move its records when it grows.
 */
#include "world/resource_field.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/arena.h"
#include "game/game_services.h"
#include "platform/core/files.h"
#include "platform/image/image.h"
#include "platform/image/texture_2d.h"
#include "platform/scene/gltf_import.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/standard_material.h"
#include "platform/scene/surface_builder.h"
#include "units/unit.h"
#include "world/map_data.h"

#include <algorithm>
#include <cmath>
#include <optional>

using plat::Basis;
using plat::Color;
using plat::Transform3D;
using plat::Vec2i;
using plat::Vec3;

namespace {

using plat::TAU;
const Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const Color STRAW{0.8f, 0.75f, 0.5f, 1.0f};

bool lan_client(const Arena* arena) {
    return arena && arena->net_client;
}

Transform3D placed(Vec3 scale, Vec3 euler, Vec3 origin) {
    Transform3D t;
    t.basis = Basis::from_euler(euler).scaled(scale);
    t.origin = origin;
    return t;
}

// Three tilted four-sided spikes in white, tinted by the glowing material.
std::shared_ptr<const plat::Mesh> crystal_mesh() {
    // Built on the first call and shared by every later one.
    static std::shared_ptr<const plat::Mesh> mesh = [] {
        plat::SurfaceBuilder s;
        auto spike = Meshes::cylinder(4, 0.0f, 0.5f);
        Meshes::append(s, *spike,
                       placed(Vec3(0.35f, 0.9f, 0.35f), Vec3(0.0f, 0.0f, 0.3f), Vec3(-0.2f, 1.2f, 0.1f)),
                       WHITE);
        Meshes::append(s, *spike,
                       placed(Vec3(0.28f, 0.7f, 0.28f), Vec3(-0.4f, 0.0f, 0.0f), Vec3(0.35f, 1.25f, -0.1f)),
                       WHITE);
        Meshes::append(s, *spike,
                       placed(Vec3(0.22f, 0.55f, 0.22f), Vec3(0.0f, 0.0f, -0.5f), Vec3(0.1f, 1.0f, 0.45f)),
                       WHITE);
        return std::shared_ptr<const plat::Mesh>(s.commit());
    }();
    return mesh;
}

// The geometry-kit stand-ins for the pack's nature models, standing on their origin.
std::shared_ptr<plat::Mesh> stand_in(const std::string& name) {
    plat::SurfaceBuilder s;
    const Color bark = Color::hex("6b4a2e");
    auto piece = [&](const Meshes::MeshPtr& mesh, Vec3 scale, Vec3 at, Color c, Vec3 euler = Vec3(0.0f)) {
        Meshes::append(s, *mesh, placed(scale, euler, at), c);
    };
    if (name == "pine" || name == "Pine") {
        piece(Meshes::cylinder(6), Vec3(0.22f, 0.8f, 0.22f), Vec3(0.0f, 0.4f, 0.0f), bark);
        // Three cones stacked 0.55 apart, each narrower and darker than the one below: widths 1.5,
        // 1.15 and 0.8 at heights 1.05, 1.6 and 2.15.
        for (int i = 0; i < 3; ++i) {
            float w = 1.5f - 0.35f * float(i);
            piece(Meshes::cone(7), Vec3(w, 1.1f, w), Vec3(0.0f, 1.05f + 0.55f * float(i), 0.0f),
                  Color::hex("3f8f3a").darkened(0.08f * float(i)));
        }
    } else if (name == "tree" || name == "Tree_Round") {
        piece(Meshes::cylinder(6), Vec3(0.24f, 1.0f, 0.24f), Vec3(0.0f, 0.5f, 0.0f), bark);
        piece(Meshes::sphere(7, 5), Vec3(1.6f, 1.3f, 1.6f), Vec3(0.0f, 1.55f, 0.0f), Color::hex("5aa83f"));
        piece(Meshes::sphere(7, 5), Vec3(1.0f, 0.9f, 1.0f), Vec3(0.35f, 2.05f, 0.2f),
              Color::hex("5aa83f").lightened(0.1f));
    } else if (name == "rock" || name == "Rock") {
        piece(Meshes::sphere(7, 4), Vec3(1.4f, 1.0f, 1.2f), Vec3(0.0f, 0.45f, 0.0f), Color::hex("8d8478"));
        piece(Meshes::sphere(6, 4), Vec3(0.7f, 0.6f, 0.7f), Vec3(0.45f, 0.3f, 0.3f),
              Color::hex("8d8478").darkened(0.1f));
    } else if (name == "bush" || name == "Bush") {
        piece(Meshes::sphere(7, 4), Vec3(1.0f, 0.75f, 1.0f), Vec3(0.0f, 0.35f, 0.0f), Color::hex("4f9a3c"));
        piece(Meshes::sphere(6, 4), Vec3(0.7f, 0.55f, 0.7f), Vec3(0.35f, 0.5f, 0.15f), Color::hex("5aa83f"));
    } else if (name == "dead" || name == "Tree_Bare") {
        piece(Meshes::cylinder(5, 0.08f, 0.12f), Vec3(1.0f, 2.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f), bark);
        piece(Meshes::cylinder(5, 0.04f, 0.06f), Vec3(1.0f, 0.9f, 1.0f), Vec3(0.3f, 1.5f, 0.0f), bark,
              Vec3(0.0f, 0.0f, -0.7f));
        piece(Meshes::cylinder(5, 0.04f, 0.06f), Vec3(1.0f, 0.7f, 1.0f), Vec3(-0.25f, 1.3f, 0.1f), bark,
              Vec3(0.0f, 0.0f, 0.8f));
    } else {
        return nullptr;
    }
    return s.commit();
}

// The first mesh of the pack's model, when its file is there.
std::shared_ptr<const plat::Mesh> pack_mesh(const std::string& name) {
    // The imported scene lives only inside this function; the shared pointer keeps the mesh alive
    // after the scene is gone.
    std::unique_ptr<plat::Node3D> scene =
        plat::GltfImport::instantiate(plat::asset_path("models/nature/" + name + ".gltf"));
    if (!scene) return nullptr;
    auto* mi = scene->find_child_of_type<plat::MeshInstance3D>();
    return mi ? mi->mesh() : nullptr;
}

} // namespace

// The generator is read six times in this order: x offset, z offset, kind, scale, turn, colour.
// Swapping, adding or dropping a draw changes this tree and everything drawn after it from the
// same generator.
void ResourceField::add_tree(const MapData& map, Vec2i cell, plat::Rng& rng) {
    Node_ n;
    n.cell = cell;
    // The offsets are drawn in statements of their own because C++ leaves the order of evaluating
    // function arguments open; drawn inside a call, x and z could swap between compilers.
    float ox = rng.randf_range(-0.3f, 0.3f);
    float oz = rng.randf_range(-0.3f, 0.3f);
    n.pos = map.to_world(cell) + Vec3(ox, 0.0f, oz);
    n.is_tree = true;
    n.pine = rng.randf() < 0.55f;
    float scale = rng.randf_range(0.85f, 1.2f);
    float turn = rng.randf() * TAU;
    n.base.basis = Basis::from_euler(Vec3(0.0f, turn, 0.0f)).scaled(Vec3(scale));
    n.base.origin = n.pos;
    n.color = Color::hex(n.pine ? "3f8f3a" : "5aa83f").lerp(Color::hex("2f7a3a"), rng.randf() * 0.6f);
    n.stock = n.max_stock = TREE_STOCK;
    // The slot counts within one mesh, not within `nodes`: a pine, a leafy tree and another pine
    // get slots 0, 0 and 1.
    n.slot = n.pine ? _pine_count++ : _round_count++;
    // The size before the push is the new record's index. A second record on the same cell would
    // take over this entry, and `at_cell` would no longer find the first.
    _by_cell[{cell.x, cell.y}] = nodes.size();
    nodes.push_back(n);
    // With the meshes already made, their instance counts must grow before the new slot can be
    // drawn.
    if (_shown) _show();
}

// Reads the generator three times: x offset, z offset, turn. Rocks have no random scale or colour.
void ResourceField::add_ore(const MapData& map, Vec2i cell, plat::Rng& rng) {
    Node_ n;
    n.cell = cell;
    float ox = rng.randf_range(-0.2f, 0.2f);
    float oz = rng.randf_range(-0.2f, 0.2f);
    n.pos = map.to_world(cell) + Vec3(ox, 0.0f, oz);
    n.is_tree = false;
    float turn = rng.randf() * TAU;
    n.base.basis = Basis::from_euler(Vec3(0.0f, turn, 0.0f));
    n.base.origin = n.pos;
    n.stock = n.max_stock = ORE_STOCK;
    // One slot serves both the rock and its crystals, so their two meshes must have the same
    // number of instances.
    n.slot = _rock_count++;
    _by_cell[{cell.x, cell.y}] = nodes.size();
    nodes.push_back(n);
    if (_shown) _show();
}

// The best distance starts at the radius, so a record exactly on the edge is not found. The result
// points into `nodes` and goes stale when a record is added.
ResourceField::Node_* ResourceField::nearest(Vec3 point, float radius, int want_tree, bool need_stock) {
    Node_* best = nullptr;
    float best_d = radius;
    for (Node_& n : nodes) {
        if (want_tree == 1 && !n.is_tree) continue;
        if (want_tree == 0 && n.is_tree) continue;
        if (need_stock && n.stock <= 0) continue;
        float d = plat::flat_dist(n.pos, point);
        if (d < best_d) {
            best_d = d;
            best = &n;
        }
    }
    return best;
}

ResourceField::Node_* ResourceField::at_cell(Vec2i cell) {
    auto it = _by_cell.find({cell.x, cell.y});
    return it == _by_cell.end() ? nullptr : &nodes[it->second];
}

// Works from the address, so null and a copy of a record both give -1; only a pointer into the
// present list has an index.
int ResourceField::index_of(const Node_* n) const {
    if (nodes.empty() || n < nodes.data() || n >= nodes.data() + nodes.size()) return -1;
    return int(n - nodes.data());
}

Defs::Carry ResourceField::strike(Node_* n, const Unit* u) {
    int index = index_of(n);
    if (index < 0) return Carry::NONE;
    GameServices& sv = GameServices::get();
    // Sends the index rather than the record; `shake_index` is the counterpart that takes it.
    sv.net_capture(plat::Array{plat::Value("shake"), plat::Value(int64_t(index))});
    _start_shake(*n);
    _draw(*n);

    const Vec3 fx_point = n->pos + Vec3(0.0f, 1.2f, 0.0f);
    if (n->is_tree) {
        sv.play_at("chop", n->pos);
        sv.fx_burst(fx_point, Color::hex("c08a52"), 6, 3.0f);
        sv.fx_burst(n->pos + Vec3(0.0f, 2.6f, 0.0f), n->color, 5, 2.0f);
    } else {
        sv.play_at("mine", n->pos);
        sv.fx_burst(fx_point, Color::hex("c7b8ff"), 7, 3.5f);
    }
    // The effects above are for any striker, null included. From here on only a tinker with free
    // hands counts; a laden one does not advance the counter.
    if (!u || u->cls != Defs::Cls::TINKER || u->carry != Carry::NONE) return Carry::NONE;
    if (n->stock <= 0) {
        sv.fx_text(fx_point, Defs::t("leer"), Color{1.0f, 1.0f, 1.0f, 0.8f});
        return Carry::NONE;
    }
    // The counter belongs to the record, not to the striker, so blows by different tinkers add up.
    // From a full stock of 3, blows one and two give NONE, the third gives an item and leaves 2;
    // without regrowth the ninth empties it.
    n->hits += 1;
    if (n->hits < HITS_PER_ITEM) return Carry::NONE;
    n->hits = 0;
    n->stock -= 1;
    // Every item taken restarts the regrowth: a tree 20 s into its wait has the full 22 s ahead of
    // it again.
    n->regrow = 0.0f;
    _draw(*n);
    return n->is_tree ? Carry::LOG : Carry::ORE;
}

plat::Bytes ResourceField::net_stocks() const {
    plat::Bytes out;
    out.reserve(nodes.size());
    // The clamp keeps the stock within one byte; without it a value outside 0 to 255 would wrap
    // around.
    for (const Node_& n : nodes) out.push_back(uint8_t(std::clamp(n.stock, 0, 255)));
    return out;
}

void ResourceField::net_apply_stocks(std::span<const uint8_t> stocks) {
    size_t count = std::min(stocks.size(), nodes.size());
    for (size_t i = 0; i < count; ++i) {
        Node_& n = nodes[i];
        int stock = std::min(int(stocks[i]), n.max_stock);
        // Unchanged records are skipped, so only real changes cost a redraw.
        if (stock == n.stock) continue;
        n.stock = stock;
        _draw(n);
    }
}

void ResourceField::shake_index(int index) {
    if (index < 0 || index >= int(nodes.size())) return;
    _start_shake(nodes[size_t(index)]);
    _draw(nodes[size_t(index)]);
}

// Striking a record that still wobbles only restarts its time. The flag keeps it on the list once;
// a second entry would run its time down twice per frame. The record must lie in `nodes`, as its
// index comes from its address.
void ResourceField::_start_shake(Node_& n) {
    n.shake = SHAKE_TIME;
    if (n.wobbling) return;
    n.wobbling = true;
    _wobbling.push_back(size_t(&n - nodes.data()));
}

void ResourceField::on_enter_tree() {
    if (!_shown) _show();
}

// The mesh nodes are created on the first call only; later calls adjust the instance counts and
// draw everything again.
void ResourceField::_show() {
    auto make = [&](plat::MultiMeshInstance3D*& node, const char* name,
                    std::shared_ptr<const plat::Mesh> mesh, std::shared_ptr<const plat::Material> material) {
        if (!node) {
            node = add_child(std::make_unique<plat::MultiMeshInstance3D>(name));
            node->set_mesh(std::move(mesh));
            node->set_material_override(std::move(material));
        }
    };
    make(_pines, "Pines", _nature_mesh(PINE_MODEL, PINE_HEIGHT), _nature_material());
    make(_rounds, "Rounds", _nature_mesh(ROUND_MODEL, ROUND_HEIGHT), _nature_material());
    make(_rocks, "Rocks", _nature_mesh(ROCK_MODEL, ROCK_HEIGHT), _nature_material());
    make(_crystals, "Crystals", crystal_mesh(), Mats::glow(Color::hex("b58cff"), 1.3f));
    _crystals->set_cast_shadow(false);
    _pines->set_instance_count(_pine_count);
    _rounds->set_instance_count(_round_count);
    _rocks->set_instance_count(_rock_count);
    // The counts must be set before the loop below, which writes to every slot handed out so far.
    _crystals->set_instance_count(_rock_count);
    // Must come before the loop, because `_draw` does nothing while this is false.
    _shown = true;
    for (const Node_& n : nodes) _draw(n);
}

void ResourceField::_draw(const Node_& n) {
    if (!_shown) return;
    Basis wobble;
    if (n.shake > 0.0f)
        wobble = Basis().rotated(Vec3(0.0f, 0.0f, 1.0f), std::sin(n.shake * 40.0f) * n.shake * 0.25f);
    // The lower bound of 1 prevents a division by zero for a record without a full stock.
    const float full = float(n.stock) / float(std::max(n.max_stock, 1));
    Transform3D t;
    t.origin = n.pos;
    if (n.is_tree) {
        // Trees thin out more than they shrink. With 1 of 3 left, the width is 0.55 + 0.45 / 3 =
        // 0.7 and the height 0.8 + 0.2 * 0.7 = 0.94; an empty one keeps 0.55 and 0.91 and turns
        // straw-coloured.
        float f = 0.55f + 0.45f * full;
        t.basis = wobble * n.base.basis.scaled(Vec3(f, 0.8f + 0.2f * f, f));
        plat::MultiMeshInstance3D* mm = n.pine ? _pines : _rounds;
        mm->set_instance_transform(n.slot, t);
        mm->set_instance_color(n.slot, n.stock > 0 ? WHITE : STRAW);
        return;
    }
    t.basis = wobble * n.base.basis;
    _rocks->set_instance_transform(n.slot, t);
    _rocks->set_instance_color(n.slot, WHITE);
    Transform3D c;
    // The crystals alone show the ore's stock. With 1 of 3 left they have a third of their size
    // and sit 0.4 lower; empty ones are 0.6 lower, and the tiny minimum keeps the basis from
    // collapsing to zero.
    c.basis = wobble * n.base.basis.scaled(Vec3(std::max(full, 0.001f)));
    c.origin = n.pos - Vec3(0.0f, 0.6f * (1.0f - full), 0.0f);
    _crystals->set_instance_transform(n.slot, c);
    _crystals->set_instance_color(n.slot, WHITE);
}

void ResourceField::on_tick(double delta) {
    // A client's stocks come through `net_apply_stocks`; regrowing here as well would let them
    // drift from the host's.
    if (lan_client(arena)) return;
    const float dt = float(delta);
    for (Node_& n : nodes) {
        if (n.stock >= n.max_stock) continue;
        n.regrow += dt;
        // One item per full wait, so an untouched empty tree is full again after 3 * 22 = 66 s and
        // an ore rock after 3 * 26 = 78 s.
        if (n.regrow >= (n.is_tree ? TREE_REGROW : ORE_REGROW)) {
            n.regrow = 0.0f;
            n.stock += 1;
            _draw(n);
        }
    }
}

void ResourceField::on_frame(double delta) {
    const float dt = float(delta);
    for (size_t i = 0; i < _wobbling.size();) {
        Node_& n = nodes[_wobbling[i]];
        n.shake = std::max(0.0f, n.shake - dt);
        // Drawn after the time is lowered and before the record leaves the list, so its last
        // drawing has no tilt and it stands upright again.
        _draw(n);
        if (n.shake <= 0.0f) {
            n.wobbling = false;
            // Erasing moves the next entry to this position, so `i` advances only in the other
            // branch.
            _wobbling.erase(_wobbling.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

std::shared_ptr<const plat::Material> ResourceField::_nature_material() {
    // Loaded once; without the file the vertex colours alone colour the models.
    static const std::shared_ptr<const plat::Texture2D> forest =
        []() -> std::shared_ptr<const plat::Texture2D> {
        std::optional<plat::Image> image =
            plat::Image::load_png(plat::asset_path("models/nature/forest_texture.png"));
        if (!image) return nullptr;
        return std::make_shared<const plat::Texture2D>(std::move(*image));
    }();
    // Each call makes a material of its own; only the texture is shared.
    auto m = std::make_shared<plat::StandardMaterial>();
    m->albedo_texture = forest;
    m->vertex_color = true;
    m->roughness = 0.9f;
    m->shading = plat::Material::Shading::WRAP;
    return m;
}

std::shared_ptr<const plat::Mesh> ResourceField::_nature_mesh(const std::string& name, float height) {
    std::shared_ptr<const plat::Mesh> source = pack_mesh(name);
    if (!source) source = stand_in(name);
    if (!source || source->surface_count() == 0) return nullptr;
    const plat::AABB box = source->aabb();
    // The same factor for all axes keeps the proportions: a model 5.2 high wanted at 2.6 gets 0.5.
    // The floor of 0.1 keeps a flat model from causing a division by zero or a huge factor.
    const float k = height / std::max(box.size.y, 0.1f);
    auto out = std::make_shared<plat::Mesh>();
    for (int i = 0; i < source->surface_count(); ++i) {
        // Works on a copy of the surface, so the source mesh stays as it was. Scaling is about the
        // origin, so a foot at height 0 stays there, and normals need no change because a uniform
        // scale keeps their directions.
        plat::MeshSurface s = source->surface(i);
        for (Vec3& p : s.positions) p *= k;
        out->add_surface(std::move(s));
    }
    return out;
}
