#include "game/match_presenter.h"

#include "game/game_services.h"
#include "game/match.h"
#include "platform/core/rng.h"
#include "units/unit.h"
#include "world/altar.h"
#include "world/level.h"

#include <array>

void MatchPresenter::on_event(const MatchEvent& event) {
    if (const auto* d = std::get_if<MatchEvents::Died>(&event))
        _died(*d);
    else if (const auto* c = std::get_if<MatchEvents::EggCaptured>(&event))
        _egg_captured(*c);
    else if (const auto* a = std::get_if<MatchEvents::AchievementEarned>(&event))
        GameServices::get().unlock(a->id);
    else if (const auto* e = std::get_if<MatchEvents::Ended>(&event))
        _ended(*e);
}

void MatchPresenter::_died(const MatchEvents::Died& e) {
    // Now and then a bot that scored a knockout cheers, laughs or taunts.
    Unit* bot = dynamic_cast<Unit*>(e.killer);
    if (!bot || bot->human || bot->is_player || _match.demo) return;
    plat::Rng& cheer = plat::Rng::global();
    if (!cheer.chance(0.16f)) return;
    static constexpr std::array<int, 3> CHEERS = {0, 1, 3};
    _match._bot_emote(bot, CHEERS[size_t(cheer.randi_range(0, 2))], 0.5f);
}

void MatchPresenter::_egg_captured(const MatchEvents::EggCaptured& e) {
    GameServices& sv = GameServices::get();
    sv.play("capture");
    sv.duck_music(2.0f);
    const Level* level = _match.level;
    if (level && e.team < int(level->altars.size()) && level->altars[size_t(e.team)])
        level->altars[size_t(e.team)]->flare();
    // The capturing team's bots near the altar cheer, each after its own short delay.
    if (!e.carrier) return;
    plat::Rng& cheer = plat::Rng::global();
    const plat::Vec3 at = e.carrier->global_position();
    for (Unit* u : _match.units) {
        if (!u->alive || u->team != e.team || u->human || u->is_player) continue;
        if (plat::flat_dist(u->global_position(), at) < 14.0f)
            _match._bot_emote(u, 0, cheer.randf_range(0.3f, 1.2f));
    }
}

void MatchPresenter::_ended(const MatchEvents::Ended& e) {
    GameServices& sv = GameServices::get();
    sv.stop_music(0.8f);
    sv.play(e.winner >= 0 && e.winner == _match.player_team ? "victory" : "defeat");
}
