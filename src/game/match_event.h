#pragma once

#include "core/defs.h"
#include "platform/math/math.h"

#include <string>
#include <variant>

class Combatant;
class Dragon;
class Egg;
class Gate;
class Outpost;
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

// A blow, a landing or a blast asks the camera to shake by this much.
struct Shake {
    float amount = 0.0f;
};

// A heavy moment asks for a short slow motion: `scale` of the normal speed for `duration` real seconds.
// Only a match on a display shows it, and never the demo or a LAN match; it never changes the ticks.
struct Hitstop {
    float duration = 0.0f;
    float scale = 0.08f;
};

// The local player's fighter took this much damage.
struct PlayerHurt {
    float amount = 0.0f;
};

// A knockout healed the killer (by more than half a hit point).
struct KillHealed {
    Unit* killer = nullptr;
};

// A human fighter's knockout streak reached a count worth calling (3, 5, 8, 12).
struct Streak {
    Unit* killer = nullptr;
    int count = 0;
};

// A bomb or a mine went off.
struct Exploded {
    plat::Vec3 at{0.0f};
    float radius = 0.0f;
};

// A blow on a resource node gave the fighter a log or a lump of ore.
struct Gathered {
    Unit* by = nullptr;
};

// Frost put out the fire rune of this egg.
struct FireQuenched {
    Egg* egg = nullptr;
};

// A carried log or lump of ore fell to the ground and is lost.
struct LoadDropped {
    plat::Vec3 at{0.0f};
};

// A shove knocked what the fighter carried out of its hands.
struct KnockedLoose {
    Unit* unit = nullptr;
};

// Something carried home was handed in: wood or ore at the stockpile, a shard at the nest, a soul at the
// altar. `at` is the fixture's place.
struct Delivered {
    enum class What : int { WOOD, ORE, SHARD, SOUL };
    What what = What::WOOD;
    int team = 0;
    plat::Vec3 at{0.0f};
};

// A fighter took a pickup off the ground: a kit at the interact button, a shard, or in soul harvest a soul
// it walked over. `at` is where it was taken.
struct PickupTaken {
    enum class What : int { KIT, SHARD, SOUL };
    What what = What::KIT;
    Unit* by = nullptr;
    plat::Vec3 at{0.0f};
};

// An enemy took an egg out of its nest.
struct EggTaken {
    Egg* egg = nullptr;
    Unit* by = nullptr;
};

// An egg hatched into this whelp.
struct Hatched {
    Egg* egg = nullptr;
    Dragon* whelp = nullptr;
};

// A whelp was slain (killer null when nothing struck the last blow).
struct DragonSlain {
    Dragon* whelp = nullptr;
    Combatant* killer = nullptr;
};

// The ball went into a castle or a gate mouth; `ball_at` says where it was, when there is a ball.
struct Goal {
    int team = 0;
    bool has_ball = false;
    plat::Vec3 ball_at{0.0f};
};

// The last hit broke a gate.
struct GateBroken {
    Gate* gate = nullptr;
    Combatant* by = nullptr;
};

// A tinker set up a barricade, a mine or a ladder at the point.
struct StructurePlaced {
    enum class What : int { BARRICADE, MINE, LADDER };
    What what = What::BARRICADE;
    Unit* by = nullptr;
    plat::Vec3 at{0.0f};
};

// A rune was carved on the team's egg.
struct RuneCarved {
    int team = 0;
    Defs::Rune rune = Defs::Rune::NONE;
    plat::Vec3 nest{0.0f};
};

// The rules refused what the fighter tried.
struct Refused {
    enum class Why : int { NO_ROOM, EGG_AWAY, TOO_POOR };
    Why why = Why::NO_ROOM;
    Unit* unit = nullptr;
};

// A priest brought a fallen fighter back where its soul lay.
struct Revived {
    Unit* fallen = nullptr;
    plat::Vec3 at{0.0f};
};

// A team completed the capture of an outpost, or its hold was worn to nothing (team: the former owner).
struct OutpostChanged {
    Outpost* outpost = nullptr;
    int team = 0;
    bool captured = false;
};

// The local player moved its respawn choice to the next place.
struct SpawnCycled {};

// The clock calls a moment: a second of the countdown, the start, the last minute, overtime.
struct ClockCall {
    enum class Call : int { COUNT, GO, LAST_MINUTE, OVERTIME };
    Call call = Call::COUNT;
    int count = 0; // the second of the countdown for COUNT
};

// Twice a second the match says whether an egg of the first two teams is carried, for the music.
struct MusicMood {
    bool tension = false;
};

} // namespace MatchEvents

using MatchEvent =
    std::variant<MatchEvents::Announced, MatchEvents::Died, MatchEvents::Scored, MatchEvents::EggCaptured,
                 MatchEvents::AchievementEarned, MatchEvents::Ended, MatchEvents::Shake, MatchEvents::Hitstop,
                 MatchEvents::PlayerHurt, MatchEvents::KillHealed, MatchEvents::Streak, MatchEvents::Exploded,
                 MatchEvents::Gathered, MatchEvents::FireQuenched, MatchEvents::LoadDropped,
                 MatchEvents::KnockedLoose, MatchEvents::Delivered, MatchEvents::PickupTaken,
                 MatchEvents::EggTaken, MatchEvents::Hatched, MatchEvents::DragonSlain, MatchEvents::Goal,
                 MatchEvents::GateBroken, MatchEvents::StructurePlaced, MatchEvents::RuneCarved,
                 MatchEvents::Refused, MatchEvents::Revived, MatchEvents::OutpostChanged,
                 MatchEvents::SpawnCycled, MatchEvents::ClockCall, MatchEvents::MusicMood>;
