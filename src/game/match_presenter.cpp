/*
 * Turns match events into calls on the game services, the camera, the level and the scene tree.
 * Events enter through one visitor, which picks the handler by type at compile time; handlers run
 * at once and keep nothing except the timer of a running slow motion. Objects in an event may be
 * null, so handlers test the pointers they need and show what is still possible without them. Slow
 * motion is the one effect with a lifetime: starting a new one or ending the match first clears
 * the old one.
 */
#include "game/match_presenter.h"

#include "game/camera_rig.h"
#include "game/game_services.h"
#include "game/match.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "platform/core/format.h"
#include "platform/core/rng.h"
#include "platform/core/scene_tree.h"
#include "units/unit.h"
#include "world/altar.h"
#include "world/level.h"
#include "world/outpost.h"
#include "world/rune_forge.h"

#include <algorithm>
#include <array>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

const Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const Color REFUSED{1.0f, 0.6f, 0.5f, 1.0f};
const Color NO_ROOM{1.0f, 0.7f, 0.6f, 1.0f};
const Color REVIVE_GLOW{1.0f, 0.95f, 0.7f, 1.0f};
// Kept as hex text and turned into a colour at each use. Shards and souls share it, so a change
// here recolours both.
const char* const SHARD_BLUE = "aef9ff";
constexpr float RUNE_RING = 3.5f;

Color team_light(int team) {
    return Defs::team_light(team);
}

} // namespace

// The overload is chosen for the type held by the variant. A new event type therefore needs its
// own _on, even an empty one, or this visit does not compile.
void MatchPresenter::on_event(const MatchEvent& event) {
    std::visit([this](const auto& e) { _on(e); }, event);
}

// A match without a camera is simply not shaken, and zero or negative amounts are dropped, so
// callers need no checks of their own.
void MatchPresenter::_shake(float amount) {
    if (_match.camera && amount > 0.0f) _match.camera->add_trauma(amount);
}

// May be called when no slow motion runs: a timer id of 0 means there is nothing to cancel. The
// cancel matters when a new slow motion follows, because the old timer would otherwise restore
// normal speed in the middle of it.
void MatchPresenter::_end_slow_motion() {
    plat::SceneTree* tree = _match.tree();
    if (!tree) return;
    if (_slow_motion_timer) tree->cancel_timer(_slow_motion_timer);
    _slow_motion_timer = 0;
    tree->set_slow_motion(1.0);
}

void MatchPresenter::_on(const MatchEvents::Died& e) {
    // Now and then a bot that scored a knockout cheers, laughs or taunts.
    Unit* bot = dynamic_cast<Unit*>(e.killer);
    // The cast also yields null when the killer is no unit, so such knockouts end here too.
    if (!bot || bot->human || bot->is_player || _match.demo) return;
    plat::Rng& cheer = plat::Rng::global();
    if (!cheer.chance(0.16f)) return;
    static constexpr std::array<int, 3> CHEERS = {0, 1, 3};
    // The draw is an index, not the emote itself: 0, 1 and 2 give emotes 0, 1 and 3, so emote 2 is
    // never shown for a knockout.
    _match._bot_emote(bot, CHEERS[size_t(cheer.randi_range(0, 2))], 0.5f);
}

void MatchPresenter::_on(const MatchEvents::EggCaptured& e) {
    GameServices& sv = GameServices::get();
    sv.play("capture");
    sv.duck_music(2.0f);
    // A missing level or altar costs only the flare; the sound, the shake and the cheers still
    // follow.
    const Level* level = _match.level;
    if (level && e.team < int(level->altars.size()) && level->altars[size_t(e.team)])
        level->altars[size_t(e.team)]->flare();
    _shake(0.25f);
    // The capturing team's bots near the altar cheer, each after its own short delay.
    if (!e.carrier) return;
    plat::Rng& cheer = plat::Rng::global();
    const Vec3 at = e.carrier->global_position();
    for (Unit* u : _match.units) {
        if (!u->alive || u->team != e.team || u->human || u->is_player) continue;
        if (plat::flat_dist(u->global_position(), at) < 14.0f)
            _match._bot_emote(u, 0, cheer.randf_range(0.3f, 1.2f));
    }
}

void MatchPresenter::_on(const MatchEvents::AchievementEarned& e) {
    GameServices::get().unlock(e.id);
}

void MatchPresenter::_on(const MatchEvents::Ended& e) {
    // Normal speed comes back first, so the end of the match does not play out slowed.
    _end_slow_motion();
    GameServices& sv = GameServices::get();
    sv.stop_music(0.8f);
    // Without the test for a negative winner, a match nobody won could equal an unset player_team
    // and sound like a victory. As it stands, such a match plays the defeat sound.
    sv.play(e.winner >= 0 && e.winner == _match.player_team ? "victory" : "defeat");
}

void MatchPresenter::_on(const MatchEvents::Shake& e) {
    _shake(e.amount);
}

void MatchPresenter::_on(const MatchEvents::Hitstop& e) {
    // Only a display shows it, and a LAN match never: the peers must keep the same pace.
    GameServices& sv = GameServices::get();
    plat::SceneTree* tree = _match.tree();
    if (_match.demo || sv.net_in_match() || sv.headless() || !tree) return;
    // Bad values are refused before the running slow motion is touched, so a faulty event cannot
    // cut it short.
    if (!std::isfinite(e.duration) || !std::isfinite(e.scale) || e.duration <= 0.0f) return;
    // A new one replaces a running one. Its end counts real seconds and waits while the game is paused.
    _end_slow_motion();
    tree->set_slow_motion(e.scale);
    // The callback holds the match, not the presenter, and asks for the tree again when it fires,
    // since the match may have left it by then.
    Match* match = &_match;
    _slow_motion_timer = tree->create_timer(
        e.duration,
        [match] {
            if (match->tree()) match->tree()->set_slow_motion(1.0);
        },
        match, plat::Timer::Clock::REAL);
}

void MatchPresenter::_on(const MatchEvents::PlayerHurt& e) {
    // Damage of 10 shakes by 0.25; 4 or less gives the floor of 0.1, and 16 or more the cap of
    // 0.4.
    _shake(std::clamp(e.amount / 40.0f, 0.1f, 0.4f));
    // Damage of 20 gives 40. Light hits are raised to 25 so that they can still be felt, and from
    // 35 damage on the value stays at 70.
    GameServices::get().buzz(std::clamp(int(e.amount * 2.0f), 25, 70));
}

void MatchPresenter::_on(const MatchEvents::KillHealed& e) {
    if (e.killer) GameServices::get().fx_heal(e.killer->center());
}

void MatchPresenter::_on(const MatchEvents::Streak& e) {
    if (!e.killer) return;
    GameServices::get().fx_text(e.killer->center() + Vec3(0.0f, 1.4f, 0.0f),
                                plat::format(Defs::t("%d in Folge!"), e.count), Color::hex(Defs::GOLD), 1.4f);
}

void MatchPresenter::_on(const MatchEvents::Exploded& e) {
    // The effect and the sound come at any distance; only the shake depends on where the camera
    // looks.
    GameServices& sv = GameServices::get();
    sv.fx_explosion(e.at, e.radius);
    sv.play_at("explosion", e.at);
    // A blast far from what the camera looks at is not felt.
    if (_match.camera && plat::flat_dist(_match.camera->focus, e.at) <= Match::BLAST_SHAKE_RANGE)
        _shake(Match::BLAST_SHAKE);
}

void MatchPresenter::_on(const MatchEvents::Gathered& e) {
    if (e.by) GameServices::get().play_at("pop", e.by->global_position());
}

void MatchPresenter::_on(const MatchEvents::FireQuenched& e) {
    if (e.egg)
        GameServices::get().fx_puff(e.egg->global_position() + Vec3(0.0f, 0.8f, 0.0f),
                                    Color{0.8f, 0.9f, 1.0f, 0.8f});
}

void MatchPresenter::_on(const MatchEvents::LoadDropped& e) {
    GameServices::get().fx_puff(e.at);
}

void MatchPresenter::_on(const MatchEvents::KnockedLoose& e) {
    if (e.unit)
        GameServices::get().fx_text(e.unit->center() + Vec3(0.0f, 1.2f, 0.0f),
                                    Defs::t("Aus der Hand geschlagen!"), Color::hex("ffe27a"));
}

// For wood, ore and souls the match puts the stockpile or altar position into the event, so the
// text rises over the building and not over the fighter. The team matters only for the colour of
// the soul ring.
void MatchPresenter::_on(const MatchEvents::Delivered& e) {
    using What = MatchEvents::Delivered::What;
    GameServices& sv = GameServices::get();
    const Color blue = Color::hex(SHARD_BLUE);
    switch (e.what) {
    case What::WOOD:
    case What::ORE:
        sv.play_at("deposit", e.at);
        sv.fx_text(e.at + Vec3(0.0f, 1.8f, 0.0f),
                   e.what == What::WOOD ? Defs::t("+1 Holz") : Defs::t("+1 Erz"), Color::hex("ffe9a8"));
        break;
    case What::SHARD:
        sv.play_at("upgrade", e.at, -4.0f);
        sv.fx_ring(e.at, 3.0f, blue);
        sv.fx_text(e.at + Vec3(0.0f, 2.2f, 0.0f), Defs::t("+25 Energie"), blue, 1.2f);
        break;
    case What::SOUL:
        sv.fx_confetti(e.at + Vec3(0.0f, 1.5f, 0.0f));
        sv.fx_ring(e.at, 3.0f, team_light(e.team));
        sv.play_at("capture", e.at, -2.0f);
        sv.fx_text(e.at + Vec3(0.0f, 2.4f, 0.0f), "+1", blue, 1.4f);
        break;
    }
}

void MatchPresenter::_on(const MatchEvents::PickupTaken& e) {
    using What = MatchEvents::PickupTaken::What;
    GameServices& sv = GameServices::get();
    switch (e.what) {
    // A kit is left silent on purpose of the switch: naming it keeps every kind visible here.
    case What::KIT:
        break;
    case What::SHARD:
        sv.play_at("soul", e.at);
        break;
    case What::SOUL:
        sv.play_at("soul", e.at);
        // The sound needs only the place, so it plays even when the taker is unknown; the glow
        // needs the unit.
        if (e.by) sv.fx_magic(e.by->center(), Color::hex(SHARD_BLUE));
        break;
    }
}

void MatchPresenter::_on(const MatchEvents::EggTaken&) {
    GameServices::get().play("alarm", -2.0f);
    // Calling the handler directly keeps its conditions: in a demo, a LAN match or without a
    // display there is no slow motion, while the alarm and the shake still come.
    _on(MatchEvents::Hitstop{0.7f, 0.3f});
    _shake(0.35f);
}

void MatchPresenter::_on(const MatchEvents::Hatched& e) {
    // The egg gives the place and the whelp the ring colour, so the whole show is skipped if
    // either is gone.
    if (!e.egg || !e.whelp) return;
    GameServices& sv = GameServices::get();
    const Vec3 at = e.egg->global_position();
    sv.play("upgrade");
    sv.play_at("explosion", at, -6.0f);
    sv.fx_confetti(at + Vec3(0.0f, 1.5f, 0.0f));
    sv.fx_ring(at, 4.0f, Dragon::element_color(e.whelp->element));
    sv.fx_ring(at, 7.0f, WHITE, 0.8f);
    _shake(0.45f);
}

void MatchPresenter::_on(const MatchEvents::DragonSlain& e) {
    if (!e.whelp) return;
    GameServices& sv = GameServices::get();
    sv.fx_explosion(e.whelp->center(), 2.5f);
    sv.play_at("explosion", e.whelp->global_position());
}

void MatchPresenter::_on(const MatchEvents::Goal& e) {
    GameServices& sv = GameServices::get();
    // ball_at is read only when has_ball is set. A goal without a ball still gets its sound and
    // shake.
    if (e.has_ball) {
        sv.fx_confetti(e.ball_at + Vec3(0.0f, 1.0f, 0.0f));
        sv.fx_explosion(e.ball_at, 2.0f);
    }
    sv.play("capture");
    _shake(0.5f);
}

void MatchPresenter::_on(const MatchEvents::GateBroken&) {
    _shake(0.3f);
}

void MatchPresenter::_on(const MatchEvents::StructurePlaced& e) {
    using What = MatchEvents::StructurePlaced::What;
    GameServices& sv = GameServices::get();
    // Whatever is not a ladder takes the second branch, so a new kind of structure gets the repair
    // sound and the dusty puff without a change here.
    if (e.what == What::LADDER) {
        sv.play_at("chop", e.at, -2.0f);
        sv.fx_puff(e.at + Vec3(0.0f, 1.0f, 0.0f));
    } else {
        sv.play_at("repair", e.at, -2.0f);
        sv.fx_puff(e.at + Vec3(0.0f, 0.4f, 0.0f), Color{0.8f, 0.7f, 0.5f, 0.7f});
    }
}

// The ring is drawn at the nest even if the forge is missing. The rune is used directly as an
// index into the colour table, so the event must carry a valid one.
void MatchPresenter::_on(const MatchEvents::RuneCarved& e) {
    const Level* level = _match.level;
    if (level && e.team >= 0 && size_t(e.team) < level->forges.size() && level->forges[size_t(e.team)])
        level->forges[size_t(e.team)]->strike_fx();
    GameServices::get().fx_ring(e.nest, RUNE_RING, Color::hex(Defs::RUNE_COLOR[size_t(e.rune)]));
}

void MatchPresenter::_on(const MatchEvents::Refused& e) {
    using Why = MatchEvents::Refused::Why;
    if (!e.unit) return;
    GameServices& sv = GameServices::get();
    const Vec3 above = e.unit->center();
    switch (e.why) {
    case Why::NO_ROOM:
        sv.fx_text(above + Vec3(0.0f, 1.0f, 0.0f), Defs::t("Hier nicht möglich"), NO_ROOM);
        break;
    // The rune forge answers only the player standing at it.
    case Why::EGG_AWAY:
        if (e.unit == _match.player)
            sv.fx_text(above + Vec3(0.0f, 1.2f, 0.0f), Defs::t("Das Ei ist nicht im Hort!"), REFUSED);
        break;
    case Why::TOO_POOR:
        if (e.unit == _match.player)
            sv.fx_text(above + Vec3(0.0f, 1.2f, 0.0f), Defs::t("Zu wenig Rohstoffe"), REFUSED);
        break;
    }
}

// Match::revive respawns the fighter before it sends this event, so center() is already the new
// place and the glow lands on the standing fighter, around the ring where the soul lay.
void MatchPresenter::_on(const MatchEvents::Revived& e) {
    if (!e.fallen) return;
    GameServices& sv = GameServices::get();
    sv.fx_ring(e.at, 2.4f, Color{1.0f, 0.95f, 0.7f, 0.9f}, 0.5f);
    sv.fx_magic(e.fallen->center(), REVIVE_GLOW);
    sv.play_at("upgrade", e.at, -2.0f);
}

void MatchPresenter::_on(const MatchEvents::OutpostChanged& e) {
    if (!e.outpost) return;
    GameServices& sv = GameServices::get();
    const Vec3 pos = e.outpost->global_position();
    // A lost outpost gets only a sound. The confetti above the tower and the ring in the team's
    // colour, as wide as the outpost's radius, belong to a capture.
    if (!e.captured) {
        sv.play_at("outpost_lost", pos, -2.0f);
        return;
    }
    sv.fx_confetti(pos + Vec3(0.0f, Outpost::TOWER_H + 1.0f, 0.0f));
    sv.fx_ring(pos, Outpost::RADIUS, team_light(e.team));
    sv.play_at("outpost", pos);
}

void MatchPresenter::_on(const MatchEvents::SpawnCycled&) {
    GameServices::get().play("ui_move");
}

// COUNT comes once for each second of the intro and GO once when play starts. The last minute and
// overtime share one alarm.
void MatchPresenter::_on(const MatchEvents::ClockCall& e) {
    using Call = MatchEvents::ClockCall::Call;
    GameServices& sv = GameServices::get();
    switch (e.call) {
    case Call::COUNT:
        sv.play("beep");
        break;
    case Call::GO:
        sv.play("beep_go");
        break;
    case Call::LAST_MINUTE:
    case Call::OVERTIME:
        sv.play("alarm");
        break;
    }
}

void MatchPresenter::_on(const MatchEvents::MusicMood& e) {
    GameServices::get().play_music(e.tension ? "tension" : "battle", 0.8f);
}
