#pragma once

#include <optional>
#include <string>

#include "art/pose_table.h"
#include "platform/core/weak.h"
#include "platform/scene/animation_player.h"
#include "platform/scene/skeleton_3d.h"

// Drives the two players of one figure from its pose: the upper half ("Upper") and the lower half
// ("AnimationPlayer") play halves of the shared clips, one-shot actions are timed to fill the pose's
// duration, wind-ups are scrubbed by their charge, and the legs run under an action at speed. Far from
// the camera's focus the players work on one call in 3 or 6, at that many times the speed.
class FigureAnimator {
public:
    using Pose = PoseTable::Pose;

    static constexpr float LOD_DIST = 13.0f;
    static constexpr float LOD_FAR = 24.0f;
    static constexpr float HIT_REACT_TIME = 0.25f;

    // The point the thinning measures from: the camera's focus (the match's, or a preview figure's own
    // camera); none animates every call.
    std::optional<plat::Vec3> lod_focus;

    void set_players(plat::AnimationPlayer* upper, plat::AnimationPlayer* lower);
    // Forgets the clips of both halves and the last pose, so the next call starts afresh.
    void forget();
    void hit_react() { _react_t = HIT_REACT_TIME; }
    float react_time() const { return _react_t; }

    // Frozen: both players stop where they are.
    void freeze();
    // One unfrozen call; `where` is the figure's position for the distance thinning.
    void step(float delta, float speed01, Pose pose, float anim, float amount, float dur, Defs::Cls cls,
              bool upgraded, plat::Vec3 where);

    const std::string& upper_clip() const { return _clip[0]; }
    const std::string& lower_clip() const { return _clip[1]; }
    plat::AnimationPlayer* upper() const { return _players[0].get(); }
    plat::AnimationPlayer* lower() const { return _players[1].get(); }

private:
    void _play(int half, const std::string& clip, float blend, bool restart);
    void _speed(int half, float speed);
    void _seek(int half, float time);
    void _lod(float delta, plat::Vec3 where);

    plat::Weak<plat::AnimationPlayer> _players[2];
    std::string _clip[2];
    float _speeds[2] = {1.0f, 1.0f};
    float _react_t = 0.0f;
    int _last_pose = -1;
    float _last_anim = 0.0f;
    uint64_t _calls = 0;
};
