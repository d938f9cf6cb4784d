#pragma once

#include "platform/core/scene_tree.h"
#include "platform/physics/physics_space_3d.h"
#include "units/kits/class_kit.h"
#include "units/recording_services.h"
#include "units/unit.h"
#include "world/fake_arena.h"
#include "world/map_data.h"

#include <cmath>
#include <memory>

// A small grass field and a physics space for fighters, stepped tick by tick without a match.
struct UnitWorld {
    RecordingServices services;
    FakeArena ground; // an arena holding nothing but the map
    plat::SceneTree tree;
    std::shared_ptr<MapData> map;
    plat::PhysicsSpace3D* space = nullptr;

    explicit UnitWorld(int w = 20, int h = 20) : map(std::make_shared<MapData>(w, h)) {
        space = tree.root()->add_child(std::make_unique<plat::PhysicsSpace3D>("Space"));
        ground.map = map;
        ground.actors = space;
    }

    Unit* add(int team, plat::Vec3 pos, Defs::Cls cls = Defs::Cls::SQUIRE, uint32_t seed = 7) {
        auto u = std::make_unique<Unit>();
        u->setup(team, "T" + std::to_string(team), false, seed);
        Unit* raw = space->add_child(std::move(u));
        raw->set_global_position(pos);
        if (cls != Defs::Cls::SQUIRE) raw->set_class(cls, false);
        return raw;
    }
    // The fighter walks on the map's ground and tiles; the others stand on flat ground of their own.
    void on_map(Unit* u) { u->arena = &ground; }
    void step(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) tree.step_tick();
    }
    static constexpr float DT = 1.0f / 60.0f;
};
