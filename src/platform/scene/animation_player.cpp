/*
 * Blends clips from a library into bone poses on a skeleton. play() adds a run to a list whose
 * last entry is the current clip; advance() moves the runs, drops those hidden under a fully
 * faded-in one, and has _pose() mix the rest from oldest to newest. Mixed values gather in scratch
 * buffers and reach the skeleton only at the end. The frame and tick callbacks both lead to
 * advance(), and the process setting lets at most one of them through.
 */
#include "platform/scene/animation_player.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/skeleton_3d.h"

namespace plat {

namespace {

// Runs beyond this many fading under the current clip are dropped, oldest first.
constexpr size_t MAX_RUNS = 8;

const std::string NO_NAME;

} // namespace

Skeleton3D* AnimationPlayer::skeleton() const {
    if (Skeleton3D* s = _explicit_skeleton.get()) return s;
    if (Skeleton3D* s = _found_skeleton.get()) return s;
    // A found skeleton is remembered while it lives; a search that finds nothing is repeated at
    // the next call.
    _found_skeleton = parent() ? parent()->find_child_of_type<Skeleton3D>(true) : nullptr;
    return _found_skeleton.get();
}

void AnimationPlayer::set_speed_scale(float scale) {
    _speed_scale = scale > 0.0f ? std::min(scale, MAX_SPEED_SCALE) : 0.0f;
}

bool AnimationPlayer::play(std::string_view name, float blend, float speed, bool restart) {
    std::shared_ptr<const Animation> animation = _library ? _library->get_animation(name) : nullptr;
    if (!animation) return false;
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(speed > 0.0f) || !std::isfinite(speed)) speed = 0.0f;
    // Once a clip has finished, `_playing` is false, so playing the same name again starts a new
    // run.
    if (_playing && !_runs.empty() && _runs.back().name == name && !restart) {
        _runs.back().speed = speed;
        return true;
    }
    if (blend < 0.0f) blend = _default_blend;
    if (!(blend > 0.0f) || !std::isfinite(blend)) blend = 0.0f;
    if (blend == 0.0f) _runs.clear();
    Run run;
    run.name = std::string(name);
    run.animation = std::move(animation);
    run.speed = speed;
    run.blend_time = blend;
    _runs.push_back(std::move(run));
    // The new run counts towards the limit, so at most seven remain under it.
    if (_runs.size() > MAX_RUNS) _runs.erase(_runs.begin());
    _playing = true;
    return true;
}

void AnimationPlayer::stop() {
    _playing = false;
    _runs.clear();
}

const std::string& AnimationPlayer::current_animation() const {
    return _runs.empty() ? NO_NAME : _runs.back().name;
}

float AnimationPlayer::current_animation_length() const {
    return _runs.empty() ? 0.0f : _runs.back().animation->length();
}

float AnimationPlayer::current_animation_position() const {
    return _runs.empty() ? 0.0f : static_cast<float>(_runs.back().position);
}

float AnimationPlayer::playing_speed() const {
    return _runs.empty() ? 0.0f : _runs.back().speed;
}

void AnimationPlayer::seek(float time, bool update_now) {
    if (_runs.empty() || !std::isfinite(time)) return;
    Run& run = _runs.back();
    // Starting from 0 turns the relative step of _move into an absolute time: in a looping clip of
    // length 2, seeking to 5 lands on 1.
    run.position = 0.0;
    _move(run, time);
    if (update_now && _active) _pose();
}

void AnimationPlayer::advance(double delta) {
    if (!_active || _runs.empty()) return;
    double d = delta > 0.0 && std::isfinite(delta) ? delta : 0.0;
    for (Run& run : _runs) {
        _move(run, d * run.speed * _speed_scale);
        run.blend_elapsed += static_cast<float>(d);
    }
    // A run at full weight hides everything under it.
    for (size_t i = _runs.size(); i-- > 1;) {
        // Searches from the newest run down; run 0 has nothing under it and needs no test. With
        // weights 1, 1 and 0.4 the match is index 1, so only run 0 is dropped.
        if (_runs[i].weight() >= 1.0f) {
            _runs.erase(_runs.begin(), _runs.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    _pose();
    const Run& current = _runs.back();
    if (_playing && current.animation->loop_mode() == Animation::LoopMode::NONE &&
        current.position >= current.animation->length()) {
        // The flag is cleared before the signal, so a handler that calls play() is not overruled
        // afterwards. The name is copied because such a call can change `_runs` and leave
        // `current` dangling.
        _playing = false;
        std::string name = current.name;
        animation_finished.emit(name);
    }
}

void AnimationPlayer::copy_state_from(const AnimationPlayer& other) {
    _library = other._library;
    _runs = other._runs;
    // The copied bone indices belong to the other player's skeleton; clearing the id marks them as
    // unresolved.
    for (Run& run : _runs) run.resolved_id = 0;
    _process = other._process;
    _active = other._active;
    _playing = other._playing;
    _default_blend = other._default_blend;
    _speed_scale = other._speed_scale;
}

void AnimationPlayer::on_frame(double delta) {
    if (_process == Process::FRAME) advance(delta);
}

void AnimationPlayer::on_tick(double delta) {
    if (_process == Process::TICK) advance(delta);
}

void AnimationPlayer::_move(Run& run, double by) {
    double length = run.animation->length();
    if (run.animation->loop_mode() == Animation::LoopMode::LINEAR && length > 0.0) {
        // fmod keeps the sign of its first argument, so a negative result is shifted up by one
        // length: with length 2, position 0.5 moved by -1 gives -0.5, then 1.5.
        run.position = std::fmod(run.position + by, length);
        if (run.position < 0.0) run.position += length;
    } else {
        // Looping clips of zero length come here too, which keeps fmod from dividing by zero.
        run.position = std::clamp(run.position + by, 0.0, length);
    }
}

void AnimationPlayer::_resolve(Run& run, const Skeleton3D& skeleton) {
    // Names are looked up again only when the skeleton or its structure version differs from the
    // last lookup.
    if (run.resolved_id == skeleton.id() && run.resolved_version == skeleton.structure_version()) return;
    const Animation& a = *run.animation;
    run.bones.resize(static_cast<size_t>(a.track_count()));
    for (int k = 0; k < a.track_count(); ++k) run.bones[k] = skeleton.find_bone(a.track_bone(k));
    run.resolved_id = skeleton.id();
    run.resolved_version = skeleton.structure_version();
}

void AnimationPlayer::_pose() {
    Skeleton3D* sk = skeleton();
    if (!sk) return;
    size_t n = static_cast<size_t>(sk->bone_count());
    _vec_values.resize(n * 2);
    _rot_values.resize(n);
    // resize() zeroes only the entries it adds; the older ones are already 0 because the final
    // loop resets each slot it used.
    _written.resize(n * 3, 0);
    for (Run& run : _runs) {
        _resolve(run, *sk);
        const Animation& a = *run.animation;
        float w = run.weight();
        float t = static_cast<float>(run.position);
        for (int k = 0; k < a.track_count(); ++k) {
            int b = run.bones[k];
            if (b < 0) continue;
            Animation::TrackType type = a.track_type(k);
            int channel = type == Animation::TrackType::POSITION   ? 0
                          : type == Animation::TrackType::ROTATION ? 1
                                                                   : 2;
            // Three slots per bone: the rotation of bone 4 is slot 13, and the final loop gets
            // bone 4 and channel 1 back by division and remainder.
            size_t slot = static_cast<size_t>(b) * 3 + static_cast<size_t>(channel);
            bool first = !_written[slot];
            if (first) {
                _written[slot] = 1;
                _written_list.push_back(static_cast<int>(slot));
            }
            if (channel == 1) {
                // The first run to touch a slot blends from the skeleton's present pose, later
                // ones from the result so far. A run at weight 0.25 thus keeps three quarters of
                // what lies under it.
                Quat base = first ? sk->bone_pose_rotation(b) : _rot_values[b];
                Quat v = a.sample_rotation(k, t);
                _rot_values[b] = w >= 1.0f ? v : glm::slerp(base, v, w);
            } else {
                // Two vectors per bone: position at the even index, scale at the odd one.
                size_t vi = static_cast<size_t>(b) * 2 + (channel == 2 ? 1 : 0);
                Vec3 base = first ? (channel == 0 ? sk->bone_pose_position(b) : sk->bone_pose_scale(b))
                                  : _vec_values[vi];
                Vec3 v = a.sample_vec3(k, t);
                _vec_values[vi] = w >= 1.0f ? v : glm::mix(base, v, w);
            }
        }
    }
    for (int slot : _written_list) {
        int b = slot / 3;
        switch (slot % 3) {
        case 0:
            sk->set_bone_pose_position(b, _vec_values[static_cast<size_t>(b) * 2]);
            break;
        case 1:
            sk->set_bone_pose_rotation(b, _rot_values[b]);
            break;
        default:
            sk->set_bone_pose_scale(b, _vec_values[static_cast<size_t>(b) * 2 + 1]);
            break;
        }
        _written[slot] = 0;
    }
    _written_list.clear();
}

} // namespace plat
