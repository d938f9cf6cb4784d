#pragma once

#include "game/match_event.h"

// The LAN host's record of what the rules report, as presentation events for the clients: announcements
// ("ann"), knockouts ("kill") and the altar flare of a capture ("flare"). Offline, in the demo and on a
// client the session keeps nothing, so it may listen everywhere.
class MatchCapture {
public:
    void on_event(const MatchEvent& event);
};
