#pragma once

#include "core/defs.h"
#include "platform/core/signal.h"
#include "platform/math/math.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"

#include <array>
#include <vector>

class Arena;
class Unit;

// A castle's rack of one class: fighters of its team take their class here from a small stock of kits that
// refills over time, and hand the old kit back to the rack of their former class. The team's tinkers hammer
// wood and ore into it, one piece per blow; the blow that completes the upgrade upgrades the rack for good,
// fills it and gives every living fighter of that team and class the upgraded kit at once. Stock and
// upgrade rules run where the rules run; a LAN client takes the rack's row with net_apply.
class WeaponRack : public plat::Node3D {
public:
    using Vec3 = plat::Vec3;
    using Cls = Defs::Cls;

    static constexpr int MAX_STOCK = 3;
    static constexpr int START_STOCK = 2;
    static constexpr float RESTOCK_TIME = 8.0f;

    WeaponRack() : plat::Node3D("WeaponRack") {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    int team = 0;
    Cls cls = Cls::KNIGHT;
    int stock = START_STOCK;
    int level = 0;
    std::array<int, 2> invested{0, 0}; // wood, ore

    // Emitted after an upgrade was completed and handed out, with the tinker whose blow completed it.
    plat::Signal<WeaponRack*, Unit*> upgraded;

    // Fills team and class, places the rack and builds its visuals. Called once, before it enters the level.
    void setup(int team_id, Cls rack_cls, Vec3 position);

    std::array<int, 2> cost() const;
    bool is_upgraded() const { return level > 0; }
    float progress() const;
    // Hands out a kit: false when the rack is empty.
    bool take();
    void give_back();
    // A melee blow of u (the damage does not matter): true when the rack used it.
    bool on_struck(Unit* u, float damage);
    // One investing blow: true when a piece of wood or ore went in.
    bool invest(Unit* u);
    // Drops the display (freed at the end of the frame) and builds it anew for the class and level.
    void _build_display();
    // The host's row on a LAN client: [stock, level, invested wood, invested ore].
    void net_apply(int row_stock, int row_level, int row_wood, int row_ore);

    float restock_time() const { return _restock_t; }
    bool pip_shown(int i) const;
    bool star_shown() const;
    plat::Node3D* display() const { return _display; }

    // Restocking runs in the fixed tick; the turning display is drawn per frame.
    void on_tick(double delta) override;
    void on_frame(double delta) override;

private:
    void _refresh();
    void _complete(Unit* u);

    float _restock_t = 0.0f;
    float _spin_t = 0.0f;
    plat::Node3D* _display = nullptr;
    std::array<plat::MeshInstance3D*, MAX_STOCK> _pips{};
    plat::MeshInstance3D* _star = nullptr;
};
