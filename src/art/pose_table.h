#pragma once

#include <optional>
#include <string>

#include "core/defs.h"

// Which clips a figure plays for a pose: the action of a pose (a clip and the window of it, as fractions
// of its length, that the pose's duration fills) and the locomotion under it.
struct PoseTable {
    // The shared pose numbers; the value travels in the snapshot, so the order is fixed.
    enum class Pose : int {
        IDLE,
        SWING,
        SHOOT,
        CAST,
        CHANNEL,
        BLOCK,
        CARRY,
        SPIN,
        STUNNED,
        WINDUP,
        BACKSWING,
        SMASH,
        LUNGE,
        ROLL,
        EMOTE
    };

    struct Action {
        const char* clip;
        float from;
        float to;
    };

    // None for IDLE, CARRY and ROLL (locomotion only). `emote` is the emote number for EMOTE.
    static std::optional<Action> action(Pose pose, Defs::Cls cls, bool upgraded, int emote);
    // "Running_B"/"Idle_B" while carrying, else "Running_A"/"Idle_A"; running above speed 0.08.
    static const char* locomotion(float speed01, Pose pose);
    static float loco_speed(float speed01);
};
