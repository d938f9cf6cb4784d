#pragma once

#include "core/defs.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

#include <vector>

class Barricade;
class Catapult;
class Ladder;
class Match;
class Unit;

// What the bots ask of the match about things that the match does not list itself: the eggs as the bots
// see them, barricades and ladders among the run-time actors, the team's catapult and rune carving.
class BotWorld {
public:
    enum class EggState : int { HOME, CARRIED, DROPPED, FLYING };

    struct EggView {
        bool exists = false;
        EggState state = EggState::HOME;
        plat::Vec3 pos{0.0f};
        Unit* carrier = nullptr;
        Defs::Rune rune = Defs::Rune::NONE;
        float shell_hp = 0.0f;
        bool dragon = false;          // a living whelp hatched from it
        plat::Node3D* node = nullptr; // the egg itself
    };

    static EggView egg(const Match& m, int team);
    // The team's egg's live decoys, appended to out.
    static void decoys(const Match& m, int team, std::vector<plat::Node3D*>& out);
    // The nearest standing barricade of another team than the fighter's closer than radius (flat).
    static Barricade* barricade_ahead(const Match& m, const Unit& u, float radius);
    // The nearest standing ladder of the team whose outside end is closer than radius (flat).
    static Ladder* nearest_ladder(const Match& m, int team, plat::Vec3 pos, float radius);
    // The ball's position; false when the match has none.
    static bool ball(const Match& m, plat::Vec3& at);
    static plat::Node3D* ball_node(const Match& m);
    static Catapult* catapult(const Match& m, int team);
    // Carves the rune on the team's egg at its forge; false when it cannot be carved now.
    static bool inscribe_rune(Match& m, int team, Defs::Rune rune, Unit* u);
};
