/*
 * Stores keyframe tracks and samples them at a given time. Each track keeps sorted times beside
 * one array of values, vec3s or quats, with matching indices; inserting a key places the time
 * first and then the value at the same index. Sampling finds the key at or before the time and
 * blends toward the next. It looks at key times alone, so looping and clip length are left to the
 * caller.
 */
#include "platform/scene/animation.h"

#include <algorithm>
#include <stdexcept>

namespace plat {

int Animation::add_track(TrackType type, std::string bone, Interpolation interpolation) {
    _tracks.push_back(Track{type, std::move(bone), interpolation, {}, {}, {}});
    return track_count() - 1;
}

void Animation::remove_track(int track) {
    // Throws for a bad index before anything is erased. Tracks after the removed one move down by
    // one index.
    _tracks.at(track);
    _tracks.erase(_tracks.begin() + track);
}

void Animation::set_track_interpolation(int track, Interpolation interpolation) {
    _tracks.at(track).interpolation = interpolation;
}

int Animation::find_track(std::string_view bone, TrackType type) const {
    for (int i = 0; i < track_count(); ++i)
        if (_tracks[i].type == type && _tracks[i].bone == bone) return i;
    return -1;
}

Animation::Track& Animation::_checked(int track, bool rotation) {
    Track& t = _tracks.at(track);
    // Position and scale both count as not rotation, so either passes the vec3 check.
    if ((t.type == TrackType::ROTATION) != rotation)
        throw std::invalid_argument("Animation: key of the wrong kind for its track");
    return t;
}

const Animation::Track& Animation::_checked(int track, bool rotation) const {
    return const_cast<Animation*>(this)->_checked(track, rotation);
}

// Adds only the time, so the caller must store a value at the returned index. With times 0, 1, 2,
// a key at 1 gives index 1 and replaces; 1.5 gives index 2 and inserts.
size_t Animation::_insert_at(Track& t, float time, bool& replace) {
    auto it = std::lower_bound(t.times.begin(), t.times.end(), time);
    size_t at = static_cast<size_t>(it - t.times.begin());
    replace = it != t.times.end() && *it == time;
    if (!replace) t.times.insert(it, time);
    return at;
}

void Animation::insert_position_key(int track, float time, Vec3 position) {
    Track& t = _checked(track, false);
    bool replace;
    size_t at = _insert_at(t, time, replace);
    if (replace)
        t.vec3s[at] = position;
    else
        t.vec3s.insert(t.vec3s.begin() + at, position);
}

void Animation::insert_scale_key(int track, float time, Vec3 scale) {
    insert_position_key(track, time, scale);
}

void Animation::insert_rotation_key(int track, float time, const Quat& rotation) {
    Track& t = _checked(track, true);
    bool replace;
    size_t at = _insert_at(t, time, replace);
    // Slerp expects unit quaternions, so keys are normalised once here.
    Quat q = glm::normalize(rotation);
    if (replace)
        t.quats[at] = q;
    else
        t.quats.insert(t.quats.begin() + at, q);
}

Vec3 Animation::key_vec3(int track, int key) const {
    return _checked(track, false).vec3s.at(key);
}

Quat Animation::key_rotation(int track, int key) const {
    return _checked(track, true).quats.at(key);
}

int Animation::_find(const Track& t, float time, float& fraction) {
    fraction = 0.0f;
    // With times 0, 1, 3, time 2 gives k = 1 and fraction 0.5. Time 3 gives the last key, which
    // has no next one, so the fraction stays 0, as it does for STEP tracks.
    auto it = std::upper_bound(t.times.begin(), t.times.end(), time);
    int k = static_cast<int>(it - t.times.begin()) - 1;
    if (k >= 0 && k + 1 < static_cast<int>(t.times.size()) && t.interpolation == Interpolation::LINEAR) {
        float span = t.times[k + 1] - t.times[k];
        fraction = span > 0.0f ? (time - t.times[k]) / span : 0.0f;
    }
    return k;
}

Vec3 Animation::sample_vec3(int track, float time) const {
    const Track& t = _checked(track, false);
    if (t.times.empty()) return t.type == TrackType::SCALE ? Vec3(1.0f) : Vec3(0.0f);
    float f;
    int k = _find(t, time, f);
    if (k < 0) return t.vec3s.front();
    // Also covers the last key, where k + 1 would be past the end.
    if (f <= 0.0f) return t.vec3s[k];
    return glm::mix(t.vec3s[k], t.vec3s[k + 1], f);
}

Quat Animation::sample_rotation(int track, float time) const {
    const Track& t = _checked(track, true);
    if (t.times.empty()) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    float f;
    int k = _find(t, time, f);
    if (k < 0) return t.quats.front();
    if (f <= 0.0f) return t.quats[k];
    return glm::slerp(t.quats[k], t.quats[k + 1], f);
}

} // namespace plat
