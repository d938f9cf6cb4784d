#pragma once

#include "core/defs.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

#include <vector>

class Catapult;
class Arena;
class Unit;

// What the bots ask of the match in the shape they need it: the eggs as the bots see them, the decoys,
// the ball and the team's catapult.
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

    static EggView egg(const Arena& m, int team);
    // The team's egg's live decoys, appended to out.
    static void decoys(const Arena& m, int team, std::vector<plat::Node3D*>& out);
    // The ball's position; false when the match has none.
    static bool ball(const Arena& m, plat::Vec3& at);
    static plat::Node3D* ball_node(const Arena& m);
    static Catapult* catapult(const Arena& m, int team);
};
