/*
 * Builds the list of steps for the match's mode once, then goes through it one step at a time.
 * update() gathers what the player has done, asks _done() about the current step and moves `index`
 * on; text() and target() read that same index. After the last step a closing countdown runs, and
 * its end sets `skipped` and emits `finished`. Steps are told apart by their id strings, so an id
 * added in the constructor also needs its test in _done() and, if it has a place to go, a branch
 * in target().
 */
#include "game/tutorial.h"

#include "game/game_services.h"
#include "game/match.h"
#include "game/team_state.h"
#include "objective/ball.h"
#include "objective/egg.h"
#include "platform/core/translation.h"
#include "units/unit.h"
#include "world/altar.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/pickup.h"
#include "world/weapon_rack.h"

using plat::Vec3;

namespace {
// step_id() returns a reference, so it needs a string that outlives the call when no step is left.
const std::string NO_STEP;
} // namespace

Tutorial::Tutorial(Match& m, bool touch) : _m(m) {
    auto add = [this](const char* id, const char* text) { _steps.push_back({id, Defs::t(text)}); };
    add("move", touch ? N_("Zieh den Finger auf der linken Seite, um dich zu bewegen.") : N_("Bewege dich mit WASD."));
    add("attack", touch ? N_("Tippe auf Angriff – halte die Taste gedrückt für einen stärkeren, aufgeladenen Schlag.")
                        : N_("Linksklick = Angriff. Halten lädt einen stärkeren Schlag auf."));
    add("gear", N_("Hol dir eine Waffe: Geh zu einem Ständer in deiner Burg und drück Aktion."));
    Defs::Mode mode = m.config ? m.config->mode : Defs::Mode::RAID;
    if (mode == Defs::Mode::BALL) {
        add("ball", N_("Schieß den Ball ins gegnerische Tor: Lauf in ihn hinein oder schlag zu!"));
    } else if (mode == Defs::Mode::REAPER) {
        add("soul", N_("Fallende Kämpfer lassen Seelen zurück: Lauf über eine Seele, um sie aufzunehmen."));
        add("soul_home", N_("Trag die Seele zu deinem Altar – jede Seele ist ein Punkt!"));
    } else if (m.mode_has_raids()) {
        add("enemy", N_("Dring in die feindliche Burg ein: Brich das Tor auf – oder schleudere dich mit dem "
                        "Katapult hinüber!"));
        add("steal", N_("Stiehl das Ei: Stell dich daneben und drück Aktion."));
        add("return", N_("Trag das Ei zu deinem Altar! Verbündete neben dir tragen mit."));
    } else {
        add("fight", N_("Besiege Gegner! Wer zuerst genug Kills hat, gewinnt."));
    }
    // Start measuring from the player's present place; from the zero default, the first update
    // would count the distance from the origin as walked.
    if (m.player) _last = m.player->global_position();
}

void Tutorial::skip() {
    skipped = true;
    _closing_t = 0.0f;
    finished.emit();
}

const std::string& Tutorial::step_id() const {
    return index < step_count() ? _steps[size_t(index)].id : NO_STEP;
}

std::string Tutorial::text() const {
    if (_closing_t > 0.0f) return Defs::t("Gut gemacht! Jetzt kennst du die Grundlagen – viel Erfolg in der Schlacht!");
    if (index < step_count()) return _steps[size_t(index)].text;
    return {};
}

// True once the player's team has any score, whoever earned it; a team number past the end of
// `teams` gives false.
bool Tutorial::_team_scored() const {
    const Unit* p = _m.player;
    return p && p->team < int(_m.teams.size()) && _m.teams[size_t(p->team)]->score > 0;
}

// Needs a local player; update() checks that before calling. A team score also completes "steal"
// and "soul", so a player whose ally scored is not held at a step already overtaken.
bool Tutorial::_done(const std::string& id) const {
    const Unit& p = *_m.player;
    int raid = _m.other(p.team);
    if (id == "move") return _walked > WALK;
    if (id == "attack") return _attacked;
    if (id == "gear") return p.cls != Defs::Cls::SQUIRE;
    if (id == "enemy")
        return (_m.map && _m.map->is_inside_castle(raid, p.global_position())) || p.carry == Defs::Carry::EGG;
    if (id == "steal") return p.carry == Defs::Carry::EGG || _team_scored();
    if (id == "soul") return p.carry == Defs::Carry::SHARD || _team_scored();
    if (id == "fight") return p.kills >= 1;
    return _team_scored(); // ball, soul_home, return
}

void Tutorial::update(float delta) {
    if (skipped || !_m.player) return;
    if (_closing_t > 0.0f) {
        _closing_t -= delta;
        if (_closing_t <= 0.0f) {
            // Setting `skipped` makes active() false and stops later updates at their first line,
            // so this countdown emits `finished` once.
            _closing_t = 0.0f;
            skipped = true;
            finished.emit();
        }
        return;
    }
    if (index >= step_count()) return;
    const Unit& p = *_m.player;
    Vec3 now = p.global_position();
    // Movement counts only while alive, but _last follows in any case, so ground covered while
    // dead is not added afterwards.
    if (p.alive) _walked += plat::flat_dist(now, _last);
    _last = now;
    // Remembered from any step: an attack made during "move" completes "attack" on the update
    // after "move" is done.
    if (p.primary_held) _attacked = true;
    if (!_done(_steps[size_t(index)].id)) return;
    ++index;
    GameServices::get().play("ui_move");
    if (index >= step_count()) _closing_t = CLOSING;
}

std::optional<Vec3> Tutorial::target() const {
    if (skipped || index >= step_count() || _closing_t > 0.0f || !_m.player || !_m.level) return std::nullopt;
    const Unit& p = *_m.player;
    const std::string& id = _steps[size_t(index)].id;
    int team = p.team;
    int raid = _m.other(team);
    const Level& lv = *_m.level;
    auto altar_of = [&lv](int t) -> std::optional<Vec3> {
        for (const Altar* a : lv.altars)
            if (a->team == t) return a->global_position();
        return std::nullopt;
    };
    if (id == "gear") {
        std::optional<Vec3> best;
        float best_d = 0.0f;
        for (const auto& [cls, rack] : lv.racks[size_t(team)]) {
            // Empty racks and the TINKER rack are passed over, so the point is the nearest other
            // rack with stock.
            if (cls == Defs::Cls::TINKER || rack->stock <= 0) continue;
            float d = plat::flat_dist(rack->global_position(), p.global_position());
            if (!best || d < best_d) {
                best = rack->global_position();
                best_d = d;
            }
        }
        return best;
    }
    if (id == "enemy") {
        if (raid < int(lv.gates.size())) return lv.gates[size_t(raid)]->center;
        return std::nullopt;
    }
    if (id == "steal") {
        if (raid < int(_m.eggs.size()) && _m.eggs[size_t(raid)]) return _m.eggs[size_t(raid)]->global_position();
        return std::nullopt;
    }
    if (id == "return" || id == "soul_home") return altar_of(team);
    if (id == "ball") {
        if (_m.ball) return _m.ball->global_position();
        return std::nullopt;
    }
    if (id == "soul") {
        std::optional<Vec3> best;
        float best_d = 0.0f;
        for (const Pickup* pk : _m.pickups) {
            if (pk->kind != Pickup::Kind::SOUL) continue;
            float d = plat::flat_dist(pk->global_position(), p.global_position());
            if (!best || d < best_d) {
                best = pk->global_position();
                best_d = d;
            }
        }
        // With no soul lying about, point to the altar of the `raid` team instead.
        return best ? best : altar_of(raid);
    }
    return std::nullopt;
}
