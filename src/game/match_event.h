#pragma once

#include "platform/math/math.h"

#include <string>
#include <variant>

class Combatant;
class Unit;

// What the rules of a running match report, in the order it happens. The rules decide and emit; the
// presenter (sounds, effects, camera, bot cheers), the network capture of a LAN host and the match display
// listen. Pointers name objects of the match that are alive while the event is delivered; a LAN client
// replaying an event from the host leaves them null and has only the names and teams.
namespace MatchEvents {

// A line for the banner or the announcement list; for_team -1 is everybody's.
struct Announced {
    std::string text;
    plat::Color color;
    bool big = false;
    int for_team = -1;
};

// A fighter fell. killer_name is "Umgebung" translated when nothing killed it; killer_team is then the
// victim's enemy.
struct Died {
    std::string killer_name;
    int killer_team = 0;
    std::string victim_name;
    int victim_team = 0;
    Unit* victim = nullptr;
    Combatant* killer = nullptr;
};

// A team's score went up by one.
struct Scored {
    enum class How : int { CAPTURE, GOAL, SOUL, KNOCKOUT };
    int team = 0;
    How how = How::CAPTURE;
    int score = 0; // the team's score after it
    Unit* by = nullptr;
};

// A carrier brought the enemy egg to its altar.
struct EggCaptured {
    int team = 0;     // the capturing team
    int egg_team = 0; // whose egg it was
    Unit* carrier = nullptr;
};

// The local player earned an achievement.
struct AchievementEarned {
    std::string id;
};

// The match is over; winner -1 is a draw.
struct Ended {
    int winner = -1;
};

} // namespace MatchEvents

using MatchEvent = std::variant<MatchEvents::Announced, MatchEvents::Died, MatchEvents::Scored,
                                MatchEvents::EggCaptured, MatchEvents::AchievementEarned, MatchEvents::Ended>;
