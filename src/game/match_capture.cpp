/*
 * Translates three kinds of match event into tagged arrays for the network session and ignores the
 * rest.
 */
#include "game/match_capture.h"

#include "game/announcer.h"
#include "game/game_services.h"
#include "platform/core/value.h"
#include "units/unit.h"

#include <cstdint>

// The tag comes first and the fields follow by position, so their order is part of the format.
void MatchCapture::on_event(const MatchEvent& event) {
    GameServices& sv = GameServices::get();
    using plat::Value;
    if (const auto* a = std::get_if<MatchEvents::Announced>(&event)) {
        sv.net_capture(plat::Array{Value("ann"), Value(a->text), Value(a->color), Value(a->big),
                                   Value(int64_t(a->for_team))});
    } else if (const auto* d = std::get_if<MatchEvents::Died>(&event)) {
        // The clients hear the local player under its own name, not as "Du".
        const std::string killer = d->killer ? Announcer::who(d->killer) : d->killer_name;
        // Without a fighter the name stored in the event is used, as with a fall that had no
        // killer.
        const std::string victim = d->victim ? Announcer::who(d->victim) : d->victim_name;
        sv.net_capture(plat::Array{Value("kill"), Value(killer), Value(int64_t(d->killer_team)),
                                   Value(victim), Value(int64_t(d->victim_team))});
    } else if (const auto* c = std::get_if<MatchEvents::EggCaptured>(&event)) {
        sv.net_capture(plat::Array{Value("flare"), Value(int64_t(c->team))});
    }
}
