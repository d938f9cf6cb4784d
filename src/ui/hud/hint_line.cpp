/*
 * Picks one line of advice for the player in three steps: `facts` reduces the match to plain
 * values, `choose` turns those into a text without touching the match, and `show` decides whether
 * that text is still fresh enough to display.
 */
#include "ui/hud/hint_line.h"

#include "game/match.h"
#include "objective/egg.h"
#include "platform/core/format.h"
#include "units/unit.h"
#include "world/gate.h"
#include "world/level.h"

HintLine::Facts HintLine::facts(const Match& m) {
    Facts f;
    // The match must have a player; eggs, level and map may be missing, in which case their facts
    // keep their defaults.
    const Unit& p = *m.player;
    f.cls = p.cls;
    f.enemy = m.other(p.team);
    f.siege_defender_free = m.is_siege() && p.team == m.siege_defender() && p.carry == Defs::Carry::NONE;
    f.ball = m.ball != nullptr;
    f.carries_egg = p.carry == Defs::Carry::EGG;
    f.raids = m.mode_has_raids();
    f.elapsed = m.elapsed;
    const Egg* enemy_egg = f.enemy < int(m.eggs.size()) ? m.eggs[size_t(f.enemy)] : nullptr;
    if (enemy_egg) {
        const Unit* c = enemy_egg->carrier;
        f.beside_carrier = enemy_egg->state == Egg::State::CARRIED && c && c->team == p.team &&
                           plat::flat_dist(c->global_position(), p.global_position()) < CARRIER_NEAR;
        f.enemy_egg_home = enemy_egg->state == Egg::State::HOME;
    }
    if (m.level && f.enemy < int(m.level->gates.size()) && m.map) {
        const Gate* g = m.level->gates[size_t(f.enemy)];
        f.enemy_gate_up_outside = g->is_blocking() && !m.map->is_inside_castle(f.enemy, p.global_position());
    }
    return f;
}

// The first condition that holds wins, so the order is the priority: a player carrying an egg is
// told to bring it home, even with the enemy gate still up. No match gives an empty text.
std::string HintLine::choose(const Facts& f) {
    if (f.cls == Defs::Cls::SQUIRE) return Defs::t("Nimm Ausrüstung von einem Waffenständer in deiner Burg (E / Aktion).");
    if (f.siege_defender_free)
        return Defs::t("Siege: hold your castle until the time runs out! Repair the gate, build barricades and mines.");
    if (f.ball)
        return plat::format(Defs::t("Schieß den Ball durch das Tor der %s – lauf hinein oder schlag zu!"),
                            Defs::team_name(f.enemy));
    if (f.carries_egg)
        return Defs::t("Trag das Ei zu deinem Altar! Mitstreiter neben dir tragen mit und machen dich schneller.");
    if (f.beside_carrier) return Defs::t("Lauf direkt neben dem Träger mit – gemeinsam tragt ihr das Ei schneller!");
    if (f.raids && f.enemy_gate_up_outside)
        return plat::format(Defs::t("Brich das Tor der %s auf (Angriff: Linksklick / Schwert-Taste)."),
                            Defs::team_name(f.enemy));
    if (f.raids && f.enemy_egg_home)
        return plat::format(Defs::t("Stiehl das %s aus dem Hort im Inneren der Burg!"), Defs::egg_name(f.enemy));
    if (f.elapsed > LATE)
        return Defs::t("Tipp: Splitter aus den Quellen laden dein Ei auf – bei 100 % schlüpft ein Drachenjunges!");
    return {};
}

// Only a changed text restarts the age. An expired hint stays stored, so choosing it again keeps
// the line empty; once another text, even an empty one, has come between, it shows afresh.
std::string HintLine::show(const std::string& chosen) {
    if (chosen != _text) {
        _text = chosen;
        _age = 0.0f;
    }
    return _age > HINT_LIFE ? std::string() : _text;
}
