#pragma once

// A small headless arena for kit and projectile tests: a flat map, a match that builds nothing, fighters
// placed by hand with scripted hands on their buttons, and dummies that record every blow.

#include "combat/projectile.h"
#include "core/match_config.h"
#include "game/game_services.h"
#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/scene_tree.h"
#include "units/controller.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"
#include "world/map_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kit_test {

using plat::Vec2;
using plat::Vec3;
using Cls = Defs::Cls;
using Rune = Defs::Rune;

constexpr float DT = 1.0f / 60.0f;

// Whole ticks for a time, rounded to the nearest.
inline int ticks(float seconds) {
    return int(std::lround(seconds / DT));
}

// Ticks held, the press tick included, that give a charge of `power` for a kit's charge_max (rounded up).
inline int held_for(float power, float charge_max) {
    return int(std::ceil((ClassKit::HOLD + power * (charge_max - ClassKit::HOLD)) / DT - 1e-3f));
}

// Records what the game asks of sound, effects, vibration and the LAN capture.
class RecordingServices : public GameServices {
public:
    struct Sound {
        std::string name;
        Vec3 pos;
        float db;
    };
    struct Effect {
        std::string op;
        Vec3 pos;
        float radius = 0.0f;
        std::string text = {};
    };

    std::vector<Sound> sounds;
    std::vector<Effect> effects;
    std::vector<int> buzzes;
    std::vector<plat::Array> captured;

    void play_at(const std::string& name, Vec3 pos, float db, float, float) override {
        sounds.push_back({name, pos, db});
    }
    void fx_burst(Vec3 pos, Color, int, float, Vec3) override { effects.push_back({"burst", pos}); }
    void fx_puff(Vec3 pos, Color) override { effects.push_back({"puff", pos}); }
    void fx_fire(Vec3 pos) override { effects.push_back({"fire", pos}); }
    void fx_frost(Vec3 pos) override { effects.push_back({"frost", pos}); }
    void fx_heal(Vec3 pos, Color) override { effects.push_back({"heal", pos}); }
    void fx_magic(Vec3 pos, Color) override { effects.push_back({"magic", pos}); }
    void fx_explosion(Vec3 pos, float radius) override { effects.push_back({"explosion", pos, radius}); }
    void fx_ring(Vec3 pos, float radius, Color, float) override { effects.push_back({"ring", pos, radius}); }
    void fx_text(Vec3 pos, const std::string& message, Color, float) override {
        effects.push_back({"text", pos, 0.0f, message});
    }
    void buzz(int msec) override { buzzes.push_back(msec); }
    void net_capture(const plat::Array& event) override { captured.push_back(event); }

    int count_sound(const std::string& name) const {
        return int(
            std::count_if(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.name == name; }));
    }
    int count_fx(const std::string& op) const {
        return int(
            std::count_if(effects.begin(), effects.end(), [&](const Effect& e) { return e.op == op; }));
    }
    bool has_text(const std::string& text) const {
        return std::any_of(effects.begin(), effects.end(), [&](const Effect& e) { return e.text == text; });
    }
    void clear() {
        sounds.clear();
        effects.clear();
        buzzes.clear();
        captured.clear();
    }
};

// A match that builds nothing and runs no clock: the tests place every fighter themselves.
class TestMatch : public Match {
public:
    void on_enter_tree() override {
        instance = this;
        if (!config) config = MatchConfig{};
        team_count = 3;
        for (int t = 0; t < team_count; ++t) teams.push_back(std::make_unique<TeamState>(t, 0));
        state = State::PLAYING;
    }
    void on_tick(double delta) override { (void)delta; }
};

// Buttons and sticks of a fighter, set by the test between ticks.
class Hands : public Controller {
public:
    Vec2 move{0.0f};
    Vec3 aim{0.0f, 0.0f, 1.0f};
    bool primary = false;
    bool special = false;

    void drive(Unit& u, float delta) override {
        (void)delta;
        u.move_input = move;
        u.aim_dir = aim;
        u.primary_held = primary;
        u.special_held = special;
    }
};

// A fighter that stands where it is put (no tick of its own) and records every blow it is dealt before
// taking it as a fighter does.
class Dummy : public Unit {
public:
    struct Blow {
        float amount;
        Combatant* src;
        Vec3 dir;
        float knock;
        Rune element;
    };
    std::vector<Blow> blows;
    bool flying = false;

    bool is_flying() const override { return flying; }
    void take_damage(float amount, Combatant* src, Vec3 dir = Vec3(0.0f), float knock = 0.0f,
                     Rune element = Rune::NONE) override {
        blows.push_back({amount, src, dir, knock, element});
        Unit::take_damage(amount, src, dir, knock, element);
    }
    void on_tick(double delta) override { (void)delta; }

    float dealt() const {
        float sum = 0.0f;
        for (const Blow& b : blows) sum += b.amount;
        return sum;
    }
};

// Dies like a slain whelp: on death it leaves the match's lists and frees itself, in the middle of
// whatever loop dealt the blow.
class Whelpish : public Dummy {
public:
    void take_damage(float amount, Combatant* src, Vec3 dir = Vec3(0.0f), float knock = 0.0f,
                     Rune element = Rune::NONE) override {
        Dummy::take_damage(amount, src, dir, knock, element);
        if (alive) return;
        Match* m = Match::instance;
        m->units.erase(std::find(m->units.begin(), m->units.end(), this));
        m->refresh_combatants();
        queue_free();
    }
};

class KitWorld : public ::testing::Test {
protected:
    void SetUp() override {
        map = std::make_shared<MapData>(40, 40);
        auto made = std::make_unique<TestMatch>();
        made->map = map;
        match = tree.root()->add_child(std::move(made));
    }
    void TearDown() override {
        tree.root()->remove_child(match);
        Match::instance = nullptr;
    }

    // A fighter of the class at pos facing +z (or `facing`), added to the match's fighters.
    template <class T = Unit>
    T* add(int team, Vec3 pos, Cls cls = Cls::SQUIRE, bool upgraded = false, Vec3 facing = Vec3(0, 0, 1)) {
        auto u = std::make_unique<T>();
        u->setup(team, "F" + std::to_string(match->units.size()), false, uint32_t(match->units.size()));
        T* raw = match->add_actor(std::move(u));
        raw->set_global_position(map->on_ground(pos));
        raw->set_class(cls, upgraded);
        raw->facing = glm::normalize(facing);
        match->units.push_back(raw);
        match->refresh_combatants();
        return raw;
    }
    // A fighter with scripted hands, aiming along its facing.
    Unit* fighter(int team, Vec3 pos, Cls cls = Cls::SQUIRE, bool upgraded = false,
                  Vec3 facing = Vec3(0, 0, 1)) {
        Unit* u = add(team, pos, cls, upgraded, facing);
        auto h = std::make_unique<Hands>();
        h->aim = u->facing;
        hands = h.get();
        u->controller = std::move(h);
        return u;
    }
    Dummy* dummy(int team, Vec3 pos, Vec3 facing = Vec3(0, 0, 1)) {
        return add<Dummy>(team, pos, Cls::KNIGHT, false, facing);
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tree.step_tick();
    }
    // Holds the attack for `held` ticks, the press tick included, then releases it.
    void press(int held = 1) {
        hands->primary = true;
        step(held);
        hands->primary = false;
        step();
    }
    void special(int held = 1) {
        hands->special = true;
        step(held);
        hands->special = false;
        step();
    }
    template <class K> K* kit(Unit* u) { return dynamic_cast<K*>(u->kit.get()); }

    // Every projectile flying in the match.
    std::vector<Projectile*> shots() {
        std::vector<Projectile*> out;
        for (plat::Node* n : match->children())
            if (auto* p = dynamic_cast<Projectile*>(n); p && !p->is_queued_for_deletion()) out.push_back(p);
        return out;
    }

    RecordingServices services;
    std::shared_ptr<MapData> map;
    plat::SceneTree tree;
    TestMatch* match = nullptr;
    Hands* hands = nullptr;
};

} // namespace kit_test
