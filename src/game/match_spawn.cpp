#include "ai/ai_brain.h"
#include "ai/team_director.h"
#include "game/announcer.h"
#include "game/game_services.h"
#include "game/match.h"
#include "game/player_controller.h"
#include "game/remote_controller.h"
#include "game/team_state.h"
#include "platform/core/format.h"
#include "platform/core/rng.h"
#include "platform/core/string_hash.h"
#include "units/unit.h"
#include "world/level.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

constexpr size_t MAX_ROSTER_NAME = 24;

// A roster name as it may be shown: control characters removed, at most MAX_ROSTER_NAME bytes, cut at a
// character boundary.
std::string clean_name(const std::string& raw) {
    std::string out;
    for (unsigned char ch : raw)
        if (ch >= 0x20 && ch != 0x7f) out.push_back(char(ch));
    if (out.size() > MAX_ROSTER_NAME) {
        size_t cut = MAX_ROSTER_NAME;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

} // namespace

void Match::_spawn_units() {
    GameServices& sv = GameServices::get();
    if (sv.net_in_match()) {
        _spawn_roster();
        return;
    }
    for (int t = 0; t < team_count; ++t) {
        std::vector<const char*> names(NAMES[size_t(t)].begin(), NAMES[size_t(t)].end());
        rng.shuffle(names);
        for (int i = 0; i < config->team_size; ++i) {
            bool is_p = !demo && t == player_team && i == 0;
            auto u = std::make_unique<Unit>();
            u->arena = this; // its figure asks for the mode as it is set up
            u->setup(t, is_p ? Defs::t("Du") : std::string(names[size_t(i % 9)]), is_p, rng.randi());
            Unit* raw = add_actor(std::move(u));
            raw->set_global_position(_spawn_spot(t, &rng));
            if (is_p) player = raw;
            _give_controller(raw, 0);
            units.push_back(raw);
        }
    }
    _rebuild_combatants();
}

void Match::_spawn_roster() {
    GameServices& sv = GameServices::get();
    plat::Rng rng(LAN_SPAWN_SEED);
    int me = sv.net_my_id();
    for (const plat::Value& row_value : sv.net_roster()) {
        const plat::Array& row = row_value.as_array();
        if (row.size() < 4) continue;
        int64_t team = row[0].as_int(-1);
        if (team < 0 || team >= team_count) continue;
        int64_t peer = row[3].as_int(-1);
        if (peer < 0) continue;
        bool mine = peer == me;
        auto u = std::make_unique<Unit>();
        u->arena = this; // its figure asks for the mode as it is set up
        uint32_t seed = uint32_t(uint64_t(row[2].as_int(0)) & 0xffffffffu);
        u->setup(int(team), mine ? Defs::t("Du") : clean_name(row[1].as_string()), mine, seed);
        Unit* raw = add_actor(std::move(u));
        raw->set_global_position(_spawn_spot(int(team), &rng));
        raw->remote_peer = mine ? 0 : int(peer);
        raw->human = peer != 0;
        if (mine) {
            player = raw;
            player_team = int(team);
        }
        _give_controller(raw, mine ? 0 : int(peer));
        units.push_back(raw);
    }
    _rebuild_combatants();
}

void Match::_give_controller(Unit* u, int peer) {
    GameServices& sv = GameServices::get();
    if (u->is_player) {
        if (plat::Input* input = sv.input()) {
            auto pc = std::make_unique<PlayerController>(*input);
            // Offline or on the host a shout becomes the command of the shouter's director; on the host it
            // is also told to the team.
            pc->shouted.connect(
                [this](Unit& who, const std::string& kind) {
                    if (who.team >= 0 && who.team < int(teams.size()) && teams[size_t(who.team)]->director)
                        teams[size_t(who.team)]->director->give_command(TeamDirector::command_of_shout(kind), &who);
                    if (net_host) team_shout(&who, kind);
                },
                this);
            pc->send_action.connect(
                [](const std::string& kind, const plat::Value& arg) {
                    GameServices::get().net_send_action(kind, arg);
                },
                this);
            u->controller = std::move(pc);
        }
    } else if (peer > 0) {
        // Another peer's fighter: the host replays its input; on a client snapshots move it.
        if (net_host) {
            u->controller = std::make_unique<RemoteController>(peer);
            _remote[peer] = u;
        }
    } else if (!net_client) {
        // A bot: at the configured difficulty; offline the player's own team plays NORMAL (the demo has
        // no player, so all its bots play the configured difficulty). On a client snapshots move it.
        Defs::Difficulty diff = config->difficulty;
        if (!net_host && !demo && u->team == player_team) diff = Defs::Difficulty::NORMAL;
        u->controller = std::make_unique<AIBrain>(u, diff);
    }
}

void Match::remote_input(int peer, const plat::Array& data) {
    auto it = _remote.find(peer);
    if (it == _remote.end() || data.size() < size_t(RemoteController::INPUT_ITEMS)) return;
    if (auto* rc = dynamic_cast<RemoteController*>(it->second->controller.get())) rc->set_input(data);
}

void Match::on_peer_left(int peer) {
    auto it = _remote.find(peer);
    if (it == _remote.end()) return;
    Unit* u = it->second;
    _remote.erase(it);
    if (!u) return;
    u->remote_peer = 0;
    u->human = false;
    u->controller = std::make_unique<AIBrain>(u, Defs::Difficulty::NORMAL);
    announce(plat::format(Defs::t("%s hat das Spiel verlassen – ein Bot übernimmt."), u->display_name),
             Color{1.0f, 1.0f, 1.0f, 0.9f});
}

void Match::team_shout(Unit* u, const std::string& kind) {
    static constexpr std::array<const char*, 3> TEXTS = {N_("Folgt mir!"), N_("Angriff!"),
                                                         N_("Verteidigen!")};
    if (!u || u->team < 0 || u->team >= Defs::MAX_TEAMS) return;
    for (size_t i = 0; i < PlayerController::SHOUTS.size(); ++i) {
        if (kind != PlayerController::SHOUTS[i]) continue;
        announce(plat::format(Defs::t("%s: %s"), Announcer::who(u), Defs::t(TEXTS[i])),
                 Defs::team_light(u->team), false, u->team);
        return;
    }
}

Vec3 Match::_spawn_spot(int team, plat::Rng* rng) {
    Vec3 base = level ? level->spawn_point(team) : Vec3(0.0f);
    // Without a generator (a respawn) the spot is drawn from the match's own stream.
    if (!rng) rng = &this->rng;
    static constexpr std::array<Vec3, 5> PROBES = {Vec3(0.5f, 0.0f, 0.0f), Vec3(-0.5f, 0.0f, 0.0f),
                                                   Vec3(0.0f, 0.0f, 0.5f), Vec3(0.0f, 0.0f, -0.5f),
                                                   Vec3(0.0f)};
    for (int attempt = 0; attempt < 8; ++attempt) {
        float dx = rng->randf_range(-1.6f, 1.6f);
        float dz = rng->randf_range(-1.6f, 1.6f);
        Vec3 cand = base + Vec3(dx, 0.0f, dz);
        bool free = true;
        for (Vec3 off : PROBES)
            if (!map || map->is_walk_blocked(MapData::to_cell(cand + off))) free = false;
        if (free) {
            cand.y = map->ground_y(cand);
            return cand;
        }
    }
    return base;
}
