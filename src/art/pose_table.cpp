/*
 * Chooses animation clips from a pose, class and speed by fixed rules, without keeping any state.
 * An action carries the start and end of its window as fractions of the clip, so one clip can
 * serve several poses. Poses without an action yield nothing, which leaves the locomotion clip and
 * its playback speed.
 */
#include "art/pose_table.h"

using Cls = Defs::Cls;

// Here `upgraded` matters just for the scout's SHOOT and WINDUP, and `emote` just for EMOTE, where
// numbers other than 0 to 2 get "Use_Item".
std::optional<PoseTable::Action> PoseTable::action(Pose pose, Cls cls, bool upgraded, int emote) {
    switch (pose) {
    case Pose::SWING:
        if (cls == Cls::SQUIRE) return Action{"Melee_Unarmed_Attack_Punch_A", 0.1f, 0.6f};
        if (cls == Cls::TINKER) return Action{"Melee_1H_Attack_Chop", 0.15f, 0.65f};
        return Action{"Melee_1H_Attack_Slice_Diagonal", 0.12f, 0.6f};
    case Pose::BACKSWING:
        return Action{"Melee_1H_Attack_Slice_Horizontal", 0.15f, 0.6f};
    case Pose::SMASH:
        return Action{"Melee_2H_Attack_Chop", 0.15f, 0.6f};
    case Pose::LUNGE:
        if (cls == Cls::SQUIRE) return Action{"Melee_Unarmed_Attack_Kick", 0.1f, 0.6f};
        return Action{"Melee_1H_Attack_Stab", 0.2f, 0.6f};
    case Pose::SPIN:
        return Action{"Melee_2H_Attack_Spinning", 0.0f, 1.0f};
    case Pose::SHOOT:
        if (cls == Cls::SCOUT)
            return upgraded ? Action{"Ranged_2H_Shoot", 0.0f, 0.6f}
                            : Action{"Ranged_Bow_Release", 0.0f, 0.55f};
        if (cls == Cls::TINKER) return Action{"Throw", 0.2f, 0.7f};
        return Action{"Ranged_Magic_Shoot", 0.0f, 0.7f};
    case Pose::CAST:
        if (cls == Cls::TINKER || cls == Cls::ROGUE) return Action{"Throw", 0.2f, 0.7f};
        return Action{"Ranged_Magic_Shoot", 0.0f, 0.7f};
    case Pose::CHANNEL:
        return Action{"Ranged_Magic_Spellcasting", 0.0f, 1.0f};
    case Pose::BLOCK:
        return Action{"Melee_Blocking", 0.0f, 1.0f};
    case Pose::STUNNED:
        return Action{"Hit_A", 0.0f, 1.0f};
    case Pose::EMOTE:
        switch (emote) {
        case 0:
            return Action{"Jump_Full_Short", 0.0f, 1.0f};
        case 1:
            return Action{"Interact", 0.0f, 1.0f};
        case 2:
            return Action{"Ranged_Magic_Raise", 0.0f, 1.0f};
        default:
            return Action{"Use_Item", 0.0f, 1.0f};
        }
    case Pose::WINDUP:
        switch (cls) {
        case Cls::SCOUT:
            return upgraded ? Action{"Ranged_2H_Aiming", 0.0f, 0.3f} : Action{"Ranged_Bow_Draw", 0.0f, 0.6f};
        case Cls::MAGE:
        case Cls::PRIEST:
            return Action{"Ranged_Magic_Raise", 0.0f, 0.45f};
        case Cls::ROGUE:
            return Action{"Melee_1H_Attack_Stab", 0.0f, 0.3f};
        default:
            // The opening 0.3 of the clip that SMASH plays from 0.15 to 0.6.
            return Action{"Melee_2H_Attack_Chop", 0.0f, 0.3f};
        }
    case Pose::IDLE:
    case Pose::CARRY:
    case Pose::ROLL:
        break;
    }
    // Also reached by a number outside the enumerators, so an unknown pose falls back to
    // locomotion.
    return std::nullopt;
}

const char* PoseTable::locomotion(float speed01, Pose pose) {
    bool running = speed01 > 0.08f;
    if (pose == Pose::CARRY) return running ? "Running_B" : "Idle_B";
    return running ? "Running_A" : "Idle_A";
}

float PoseTable::loco_speed(float speed01) {
    // Must share its 0.08 threshold with locomotion, or an idle clip would get a running speed.
    // Half speed gives 0.65 + 0.5 × 0.5 = 0.9, full speed 1.15; idle clips play at 1.
    return speed01 > 0.08f ? 0.65f + (1.15f - 0.65f) * speed01 : 1.0f;
}
