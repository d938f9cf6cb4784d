#pragma once

#include "game/match_event.h"

#include <cstdint>

class Match;

// Shows and plays what the rules of a match report: sounds, effects, floating texts, the music, camera
// shake, vibration, the slow motion of a heavy moment, the altar flare of a capture, the cheers of bots
// and achievements for the profile. The rules only decide; everything seen or heard happens here, during
// the delivery of the event, so a LAN host's capture of effects and sounds keeps the rules' order. It
// draws its chances from the cosmetic generator, so what it shows never changes the course of the match.
class MatchPresenter {
public:
    explicit MatchPresenter(Match& match) : _match(match) {}

    void on_event(const MatchEvent& event);

private:
    // What the presenter leaves to the other listeners.
    void _on(const MatchEvents::Announced&) {}
    void _on(const MatchEvents::Scored&) {}
    void _on(const MatchEvents::Died& e);
    void _on(const MatchEvents::EggCaptured& e);
    void _on(const MatchEvents::AchievementEarned& e);
    void _on(const MatchEvents::Ended& e);
    void _on(const MatchEvents::Shake& e);
    void _on(const MatchEvents::Hitstop& e);
    void _on(const MatchEvents::PlayerHurt& e);
    void _on(const MatchEvents::KillHealed& e);
    void _on(const MatchEvents::Streak& e);
    void _on(const MatchEvents::Exploded& e);
    void _on(const MatchEvents::Gathered& e);
    void _on(const MatchEvents::FireQuenched& e);
    void _on(const MatchEvents::LoadDropped& e);
    void _on(const MatchEvents::KnockedLoose& e);
    void _on(const MatchEvents::Delivered& e);
    void _on(const MatchEvents::PickupTaken& e);
    void _on(const MatchEvents::EggTaken& e);
    void _on(const MatchEvents::Hatched& e);
    void _on(const MatchEvents::DragonSlain& e);
    void _on(const MatchEvents::Goal& e);
    void _on(const MatchEvents::GateBroken& e);
    void _on(const MatchEvents::StructurePlaced& e);
    void _on(const MatchEvents::RuneCarved& e);
    void _on(const MatchEvents::Refused& e);
    void _on(const MatchEvents::Revived& e);
    void _on(const MatchEvents::OutpostChanged& e);
    void _on(const MatchEvents::SpawnCycled& e);
    void _on(const MatchEvents::ClockCall& e);
    void _on(const MatchEvents::MusicMood& e);

    void _shake(float amount);
    void _end_slow_motion();

    Match& _match;
    uint64_t _slow_motion_timer = 0;
};
