#pragma once

#include "core/defs.h"
#include "platform/core/rng.h"
#include "platform/core/value.h"
#include "platform/math/math.h"
#include "platform/scene/material.h"
#include "platform/scene/mesh.h"
#include "platform/scene/multi_mesh_instance_3d.h"
#include "platform/scene/node_3d.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Arena;
class MapData;
class Unit;

// Every harvestable tree and ore rock of the map: one record per TREE and ROCK cell with its stock, its
// strike counter and its regrowth, the rule by which a tinker's strike gathers a log or a piece of ore,
// and the drawing of all of them as four multi-instance meshes. The level adds the records during its
// chunk pass, in chunk order, before the field enters the tree; a record's position in `nodes` is its
// identity on the wire (stock bytes, the "shake" event).
class ResourceField : public plat::Node3D {
public:
    using Vec2i = plat::Vec2i;
    using Vec3 = plat::Vec3;
    using Carry = Defs::Carry;

    static constexpr int HITS_PER_ITEM = 3;
    static constexpr int TREE_STOCK = 3;
    static constexpr int ORE_STOCK = 3;
    static constexpr float TREE_REGROW = 22.0f;
    static constexpr float ORE_REGROW = 26.0f;
    static constexpr float SHAKE_TIME = 0.35f;
    static constexpr float PINE_HEIGHT = 2.6f;
    static constexpr float ROUND_HEIGHT = 2.4f;
    static constexpr float ROCK_HEIGHT = 1.1f;
    // The models of the nature pack that stand for the three kinds.
    static constexpr const char* PINE_MODEL = "Pine";
    static constexpr const char* ROUND_MODEL = "Tree_Round";
    static constexpr const char* ROCK_MODEL = "Rock";

    struct Node_ {
        Vec2i cell{0};
        Vec3 pos{0.0f}; // foot point
        bool is_tree = true;
        bool pine = false;
        int stock = 0;
        int max_stock = 0;
        int hits = 0;
        float regrow = 0.0f;
        float shake = 0.0f;
        plat::Transform3D base; // turn and scale at pos
        plat::Color color{1.0f, 1.0f, 1.0f, 1.0f};
        int slot = 0; // instance in the pine, leafy-tree or rock mesh
        bool wobbling = false;
    };

    ResourceField() : plat::Node3D("Resources") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    // Records in the order add_tree and add_ore were called.
    std::vector<Node_> nodes;

    // Each draws the record's look from the level's generator, in a fixed order, and stands it on the map's
    // ground; call them before the field enters the tree.
    void add_tree(const MapData& map, Vec2i cell, plat::Rng& rng);
    void add_ore(const MapData& map, Vec2i cell, plat::Rng& rng);

    // The record of least flat distance strictly within the radius (the earlier one on a tie), or null.
    // want_tree 1 takes trees only, 0 rocks only, -1 both; need_stock skips empty ones.
    Node_* nearest(Vec3 point, float radius, int want_tree = -1, bool need_stock = false);
    Node_* at_cell(Vec2i cell);
    int index_of(const Node_* n) const;

    // A melee strike that reached the record: wobble, sound and chips for everybody; an unladen tinker's
    // third counted strike takes an item (LOG or ORE), everything else gives NONE.
    Carry strike(Node_* n, const Unit* u);

    // One byte per record, in `nodes` order: its stock.
    plat::Bytes net_stocks() const;
    // A client takes the host's stocks over the shorter of both lengths; bytes above a record's full
    // stock count as full.
    void net_apply_stocks(std::span<const uint8_t> stocks);
    // A replayed "shake": the wobble only. Indices outside the list are ignored.
    void shake_index(int index);

    plat::MultiMeshInstance3D* pines() const { return _pines; }
    plat::MultiMeshInstance3D* rounds() const { return _rounds; }
    plat::MultiMeshInstance3D* rocks() const { return _rocks; }
    plat::MultiMeshInstance3D* crystals() const { return _crystals; }

    void on_enter_tree() override;
    // Regrowth runs in the fixed tick; the wobble of a struck record is drawn per frame.
    void on_tick(double delta) override;
    void on_frame(double delta) override;

    // The pack's nature material: its forest texture with the vertex colours as base colour.
    static std::shared_ptr<const plat::Material> _nature_material();
    // The pack's model of that name scaled uniformly to stand `height` tall; without the pack's file, a
    // stand-in built from the geometry kit for "Pine", "Tree_Round", "Rock", "Bush" and "Tree_Bare" (also
    // named "pine", "tree", "rock", "bush" and "dead"); null for any other name.
    static std::shared_ptr<const plat::Mesh> _nature_mesh(const std::string& name, float height);

private:
    void _start_shake(Node_& n);
    void _draw(const Node_& n);
    void _show();

    std::map<std::pair<int, int>, size_t> _by_cell;
    std::vector<size_t> _wobbling;
    int _pine_count = 0;
    int _round_count = 0;
    int _rock_count = 0;
    bool _shown = false;
    plat::MultiMeshInstance3D* _pines = nullptr;
    plat::MultiMeshInstance3D* _rounds = nullptr;
    plat::MultiMeshInstance3D* _rocks = nullptr;
    plat::MultiMeshInstance3D* _crystals = nullptr;
};
