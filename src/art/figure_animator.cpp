/*
 * Turns a figure's pose, speed and action timing into clips on two animation players, index 0 for
 * the upper half and 1 for the lower. Each step picks clips through _play, records speeds through
 * _speed and ends in _lod, which alone passes those speeds on and advances the players. The
 * remembered clips, pose and time let step be called every frame without restarting what already
 * plays.
 */
#include "art/figure_animator.h"

#include <algorithm>

#include "art/figure_library.h"
#include "core/defs.h"

// The remembered clips belong to the old players; if kept, _play would take them as running and
// leave the new players idle.
void FigureAnimator::set_players(plat::AnimationPlayer* upper, plat::AnimationPlayer* lower) {
    _players[0] = upper;
    _players[1] = lower;
    forget();
}

void FigureAnimator::forget() {
    _clip[0].clear();
    _clip[1].clear();
    _last_pose = -1;
}

// _speeds is left alone, so the next step sets the players moving again.
void FigureAnimator::freeze() {
    for (auto& p : _players)
        if (plat::AnimationPlayer* player = p.get()) player->set_speed_scale(0.0f);
}

void FigureAnimator::_play(int half, const std::string& clip, float blend, bool restart) {
    if (_clip[half] == clip && !restart) return;
    _clip[half] = clip;
    if (plat::AnimationPlayer* p = _players[half].get())
        p->play((half == 0 ? "up_" : "lo_") + clip, blend, 1.0f, restart);
}

// Only recorded here, because _lod still has to multiply it for distant figures.
void FigureAnimator::_speed(int half, float speed) {
    _speeds[half] = speed;
}

void FigureAnimator::_seek(int half, float time) {
    if (plat::AnimationPlayer* p = _players[half].get()) p->seek(time, true);
}

void FigureAnimator::step(float delta, float speed01, Pose pose, float anim, float amount, float dur,
                          Defs::Cls cls, bool upgraded, plat::Vec3 where) {
    _react_t = std::max(0.0f, _react_t - delta);
    // The emote number comes from the network too: clamped before it becomes a whole number.
    int emote = pose == Pose::EMOTE ? plat::clamp_to_int(amount, 0, 3) : 0;
    // A repeat of the same pose shows as its time jumping back: 0.40 to 0.10 restarts, while a
    // slip from 0.40 to 0.37 is ignored.
    bool restarted = int(pose) != _last_pose || anim < _last_anim - 0.05f;
    _last_pose = int(pose);
    _last_anim = anim;

    const float loco_speed = PoseTable::loco_speed(speed01);
    std::optional<PoseTable::Action> action = PoseTable::action(pose, cls, upgraded, emote);
    if (!action) {
        std::string loco = PoseTable::locomotion(speed01, pose);
        // A hit shows only on an idle figure's upper half; the legs keep their locomotion clip.
        if (_react_t > 0.0f && pose == Pose::IDLE) {
            _play(0, "Hit_A", 0.05f, false);
            _speed(0, 1.0f);
        } else {
            _play(0, loco, 0.15f, false);
            _speed(0, loco_speed);
        }
        _play(1, loco, 0.15f, false);
        _speed(1, loco_speed);
        _lod(delta, where);
        return;
    }
    const std::string clip = action->clip;
    std::shared_ptr<const plat::Animation> whole = FigureLibrary::library()->get_animation(clip);
    const float length = whole ? whole->length() : 0.0f;
    const float start = action->from * length, window = (action->to - action->from) * length;
    // At speed the action takes only half 0 and the legs run on; otherwise it takes both.
    const bool split = speed01 > 0.35f;
    const int halves = split ? 1 : 2;
    if (split) {
        _play(1, PoseTable::locomotion(speed01, Pose::IDLE), 0.15f, false);
        _speed(1, loco_speed);
    }
    if (pose == Pose::WINDUP) {
        // Charge sets the time directly, with the speed at 0: a window from 0.2 to 0.6 s at amount
        // 0.5 holds 0.4 s.
        float at = start + window * std::clamp(amount, 0.0f, 1.0f);
        for (int h = 0; h < halves; ++h) {
            _play(h, clip, 0.1f, false);
            _speed(h, 0.0f);
            _seek(h, at);
        }
    } else if (FigureLibrary::loops(clip)) {
        for (int h = 0; h < halves; ++h) {
            _play(h, clip, 0.12f, false);
            _speed(h, 1.0f);
        }
    } else {
        if (restarted || _clip[0] != clip)
            for (int h = 0; h < halves; ++h) {
                _play(h, clip, 0.06f, true);
                _seek(h, start);
            }
        // A 0.6 s window with a dur of 0.3 s plays at speed 2. The floor on dur avoids dividing by
        // zero.
        float speed = std::clamp(window / std::max(dur, 0.05f), 0.5f, 6.0f);
        for (int h = 0; h < halves; ++h) _speed(h, speed);
    }
    _lod(delta, where);
}

void FigureAnimator::_lod(float delta, plat::Vec3 where) {
    int step = 1;
    if (const std::optional<plat::Vec3>& focus = lod_focus) {
        float d = plat::flat_dist(where, *focus);
        step = d > LOD_FAR ? 6 : d > LOD_DIST ? 3 : 1;
    }
    ++_calls;
    bool active = step == 1 || _calls % uint64_t(step) == 0;
    for (int h = 0; h < 2; ++h) {
        plat::AnimationPlayer* p = _players[h].get();
        if (!p) continue;
        p->set_active(active);
        // Skipped calls are made up by speed: at step 3, one call advances three times delta.
        p->set_speed_scale(_speeds[h] * float(step));
        if (active) p->advance(delta);
    }
}
