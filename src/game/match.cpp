/*
 * Wires the match's event signal to its presenter and capture, and answers questions about mode,
 * teams and racks. The mode queries read `config` at each call, so they follow a change of it at
 * once; lookups that find nothing give null.
 */
#include "game/match.h"

#include "game/camera_rig.h"
#include "game/match_capture.h"
#include "game/match_net_link.h"
#include "game/match_presenter.h"
#include "game/net_sync.h"
#include "game/team_state.h"
#include "objective/dragon.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/weapon_rack.h"

#include <algorithm>

Match::Match()
    : plat::Node3D("Match"), _presenter(std::make_unique<MatchPresenter>(*this)),
      _capture(std::make_unique<MatchCapture>()) {
    // This connection outlives remove_presenter, so the null test lets later events pass without a
    // presenter.
    events.connect([this](const MatchEvent& e) {
        if (_presenter) _presenter->on_event(e);
    });
    events.connect([this](const MatchEvent& e) { _capture->on_event(e); });
}

Match::~Match() {
    // Another match may have taken `instance` by now, so only its own pointer is cleared.
    if (instance == this) instance = nullptr;
}

void Match::remove_presenter() {
    _presenter.reset();
}

plat::Node3D* Match::add_actor(std::unique_ptr<plat::Node3D> node) {
    plat::Node* parent = level && level->actors ? static_cast<plat::Node*>(level->actors) : this;
    return parent->add_child(std::move(node));
}

void Match::_achieve(const std::string& id) {
    events.emit(MatchEvents::AchievementEarned{id});
}

// Units come first, then dragons. The list is a copy, so it must be rebuilt after either source
// changes.
void Match::_rebuild_combatants() {
    _combatants.clear();
    _combatants.reserve(units.size() + dragons.size());
    for (Unit* u : units) _combatants.push_back(u);
    for (Dragon* d : dragons) _combatants.push_back(d);
}

bool Match::mode_has_raids() const {
    return config && (config->mode == Defs::Mode::RAID || config->mode == Defs::Mode::SIEGE);
}
bool Match::is_siege() const {
    return config && config->mode == Defs::Mode::SIEGE;
}
int Match::siege_defender() const {
    return other(config ? config->siege_attacker : 0);
}
// is_siege() is false without a config, so testing it first guards the dereference. With attacker
// 0, team 0's egg gives true and team 1's false.
bool Match::siege_safe(int egg_team) const {
    return is_siege() && egg_team == config->siege_attacker;
}
bool Match::is_reaper() const {
    return config && config->mode == Defs::Mode::REAPER;
}
int Match::target_score() const {
    return config ? config->target_score() : 0;
}
bool Match::is_ball() const {
    return config && config->mode == Defs::Mode::BALL;
}
int Match::siege_attacker() const {
    return config ? config->siege_attacker : 0;
}

TeamState* Match::team_state(int team) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return team >= 0 && team < int(teams.size()) ? teams[size_t(team)].get() : nullptr;
}

std::optional<plat::Vec3> Match::view_focus() const {
    if (!camera) return std::nullopt;
    return camera->focus;
}

WeaponRack* Match::team_rack(int team, Defs::Cls cls) const {
    if (!level || team < 0 || team >= Defs::MAX_TEAMS) return nullptr;
    for (const auto& [c, rack] : level->racks[size_t(team)])
        if (c == cls) return rack;
    return nullptr;
}

// A missing rack counts as not upgraded.
bool Match::rack_upgraded(int team, Defs::Cls cls) const {
    const WeaponRack* rack = team_rack(team, cls);
    return rack && rack->is_upgraded();
}
