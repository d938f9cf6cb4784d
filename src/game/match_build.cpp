/*
 * Sets a match up once when its node enters the scene tree, and undoes its hold on the shared
 * services when it leaves. The steps of the build depend on each other: the config is settled
 * first, the map is made from it, the level from the map, and then teams, eggs, structures and
 * units are placed on the level. Signals from gates, racks and outposts are tied to the match's
 * own handlers here, so later play comes back as calls on the match. The network link is
 * registered near the end, when there is a whole match to speak for.
 */
#include "ai/team_director.h"
#include "game/camera_rig.h"
#include "game/game_services.h"
#include "game/match.h"
#include "game/match_net_link.h"
#include "game/net_sync.h"
#include "game/team_state.h"
#include "platform/core/format.h"
#include "platform/core/scene_tree.h"
#include "platform/scene/directional_light_3d.h"
#include "platform/scene/environment.h"
#include "platform/scene/world_environment.h"
#include "units/unit.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/map_catalog.h"
#include "world/outpost.h"
#include "world/stockpile.h"
#include "world/weapon_rack.h"

#include <algorithm>

using plat::Color;

void Match::on_enter_tree() {
    // A node can enter the tree again after leaving it; without the flag a second entry would add
    // another level and another set of teams.
    if (_built) return;
    _built = true;
    _build();
}

void Match::on_exit_tree() {
    // A newer match may have put itself into instance already, so the old one clears it only while
    // it still points here.
    if (instance == this) instance = nullptr;
    if (_net_link) GameServices::get().net_unset_match(_net_link.get());
    // A slow motion still running ends with the match.
    if (tree()) tree()->set_slow_motion(1.0);
    GameServices::get().set_world_muted(false);
}

void Match::_build() {
    GameServices& sv = GameServices::get();
    instance = this;
    // A config set before the node entered the tree wins, then the one waiting in the services,
    // then the defaults. From here on config holds a value.
    if (!config) config = sv.take_config();
    if (!config) config = MatchConfig{};
    config->fix_map();
    // Seed 0 stands for no fixed seed; any other value makes the random draws repeatable.
    if (config->seed != 0)
        rng.set_seed(config->seed);
    else
        rng.randomize();
    team_count = config->team_count();
    // The loop below reads all MAX_TEAMS entries, not just the first team_count, so the padding
    // has to come before it.
    config->pad_teams();
    for (size_t t = 0; t < size_t(Defs::MAX_TEAMS); ++t) {
        start_runes[t] = config->start_runes[t];
        start_resources[t] = config->start_resources[t];
    }
    // Comes after the copies, which would otherwise overwrite start values set for the siege.
    if (is_siege()) _setup_siege_config();
    demo = config->demo;
    // With two teams a player_team of 5 becomes 1. The clamp needs team_count to be at least 1.
    player_team = std::clamp(config->player_team, 0, team_count - 1);
    bool lan = sv.net_in_match();
    net_host = lan && sv.net_is_host();
    net_client = lan && sv.net_is_client();
    energy_rate = demo ? 2.5f : 1.0f;
    sv.set_world_muted(demo);
    sv.fx_clear();

    map = MapCatalog::build(config->map_id);
    sv.fx_set_ground(map);
    _setup_light();
    auto made_level = std::make_unique<Level>();
    // The level gets its arena before add_child takes ownership; after the move made_level is
    // empty and only the raw pointer in level can be used.
    made_level->arena = this;
    level = add_child(std::move(made_level));
    level->build(map);

    for (int t = 0; t < team_count; ++t) {
        auto ts = std::make_unique<TeamState>(t, start_resources[size_t(t)]);
        ts->changed.connect([this, t] { _on_team_changed(t); }, this);
        teams.push_back(std::move(ts));
        // TeamState received its start resources before anyone was connected, so the handler is
        // called once by hand.
        _on_team_changed(t);
        // Upgraded signals are connected only later, in _setup_structures, so a rack that starts
        // at level 1 is not announced as a fresh upgrade.
        for (Defs::Cls cls : config->start_upgrades[size_t(t)]) {
            if (WeaponRack* rack = team_rack(t, cls)) {
                rack->level = 1;
                rack->_build_display();
            }
        }
        teams.back()->director = std::make_shared<TeamDirector>(this, t);
    }
    _setup_eggs();
    _setup_structures();
    _count_player_feats();

    _spawn_units();
    // The aim preview comes with its own part of the game.
    camera = add_child(std::make_unique<CameraRig>());
    camera->setup(this);

    if (!demo) {
        sv.play_music("battle");
        if (is_siege()) {
            int a = config->siege_attacker;
            announce(plat::format(Defs::t("Siege, round %d: %s attacks! One raid breaks the castle."),
                                  config->siege_round, Defs::team_name(a)),
                     Defs::team_color(a), true);
        }
    }
    time_left = config->time_limit;
    if (demo) state = State::PLAYING;
    // on_exit_tree hands the same link pointer back to the services, so the link has to live as
    // long as the match is registered.
    if (net_host || net_client) {
        sync = std::make_unique<NetSync>(*this);
        _net_link = std::make_unique<MatchNetLink>(*this);
        sv.net_set_match(_net_link.get());
    }
    // What the title's demo match made while the screen faded, and what this build announced (every peer
    // makes its own), must not reach the clients.
    if (net_host) sv.net_clear_events();
}

void Match::_setup_structures() {
    for (Gate* g : level->gates) {
        g->damaged.connect([this](Gate* gate) { on_gate_damaged(gate); }, this);
        g->broken.connect([this](Gate* gate, Combatant* src) { on_gate_destroyed(gate, src); }, this);
    }
    for (const auto& team_racks : level->racks)
        for (const auto& entry : team_racks)
            entry.second->upgraded.connect([this](WeaponRack* rack, Unit* u) { on_rack_upgraded(rack, u); },
                                           this);
    for (Outpost* op : level->outposts) {
        op->captured.connect([this](Outpost* o, int team) { on_outpost_captured(o, team); }, this);
        op->lost.connect([this](Outpost* o, int team) { on_outpost_lost(o, team); }, this);
    }
    // The siege defender's gate alone gets the armor. The bound check covers a level with fewer
    // gates than teams.
    int defender = siege_defender();
    if (is_siege() && defender < int(level->gates.size()))
        level->gates[size_t(defender)]->armor = SIEGE_GATE_ARMOR;
    if (config->mode == Defs::Mode::BALL || map->open_gates)
        for (Gate* g : level->gates) g->open_for_good();
    _setup_ball();
}

void Match::_setup_light() {
    GameServices& sv = GameServices::get();
    bool light = sv.is_light();
    auto env = std::make_shared<plat::Environment>();
    env->background_color = Color::hex("2a3a2e");
    env->ambient_color = Color::hex("c9d2ea");
    // With is_light() the tone mapping and grading are skipped, and ambient light and sun are
    // stronger: 0.5 and 1.0 against 0.42 and 0.9.
    env->ambient_energy = light ? 0.5f : 0.42f;
    if (!light) {
        env->tone_map = plat::Environment::ToneMap::FILMIC;
        env->exposure = 0.95f;
        env->white = 1.4f;
        env->saturation = 1.12f;
        env->contrast = 1.06f;
    }
    add_child(std::make_unique<plat::WorldEnvironment>(env));
    auto sun = std::make_unique<plat::DirectionalLight3D>("Sun");
    sun->set_rotation(plat::Vec3(plat::deg_to_rad(-58.0f), plat::deg_to_rad(-32.0f), 0.0f));
    sun->set_color(Color::hex("fff1d6"));
    sun->set_energy(light ? 1.0f : 0.9f);
    sun->set_shadow_enabled(sv.shadows());
    sun->set_shadow_max_distance(45.0f);
    sun->set_shadow_bias(0.05f);
    add_child(std::move(sun));
}
