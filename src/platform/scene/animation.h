#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace plat {

// A clip: tracks of keyed bone positions, rotations and scales, addressed by bone name, over a length in
// seconds. A plain value: copying it gives an independent clip (shared clips are handed out as
// std::shared_ptr<const Animation>). A track index out of range, or a key of the wrong kind for its
// track, is a programming error (std::out_of_range, std::invalid_argument).
class Animation {
public:
    enum class LoopMode { NONE, LINEAR };
    enum class TrackType { POSITION, ROTATION, SCALE };
    enum class Interpolation { LINEAR, STEP };

    float length() const { return _length; }
    // Negative lengths read as 0.
    void set_length(float length) { _length = length > 0.0f ? length : 0.0f; }
    LoopMode loop_mode() const { return _loop_mode; }
    void set_loop_mode(LoopMode mode) { _loop_mode = mode; }

    // Returns the new track's index.
    int add_track(TrackType type, std::string bone, Interpolation interpolation = Interpolation::LINEAR);
    void remove_track(int track);
    int track_count() const { return static_cast<int>(_tracks.size()); }
    TrackType track_type(int track) const { return _tracks.at(track).type; }
    // The bone the track moves; may be empty (a track that names no bone moves nothing).
    const std::string& track_bone(int track) const { return _tracks.at(track).bone; }
    Interpolation track_interpolation(int track) const { return _tracks.at(track).interpolation; }
    void set_track_interpolation(int track, Interpolation interpolation);
    // The first track of that type on that bone, or -1.
    int find_track(std::string_view bone, TrackType type) const;

    // Keys are kept in time order; a key at the time of an existing key replaces it.
    void insert_position_key(int track, float time, Vec3 position);
    void insert_rotation_key(int track, float time, const Quat& rotation);
    void insert_scale_key(int track, float time, Vec3 scale);
    int key_count(int track) const { return static_cast<int>(_tracks.at(track).times.size()); }
    float key_time(int track, int key) const { return _tracks.at(track).times.at(key); }
    // The value of a position or scale key, and of a rotation key.
    Vec3 key_vec3(int track, int key) const;
    Quat key_rotation(int track, int key) const;

    // The track's value at a time: held before the first key and after the last, linear (spherical for
    // rotations) or stepped between. A track without keys gives zero, identity or one.
    Vec3 sample_vec3(int track, float time) const;
    Quat sample_rotation(int track, float time) const;

private:
    struct Track {
        TrackType type;
        std::string bone;
        Interpolation interpolation;
        std::vector<float> times;
        std::vector<Vec3> vec3s; // position and scale tracks
        std::vector<Quat> quats; // rotation tracks
    };

    Track& _checked(int track, bool rotation);
    const Track& _checked(int track, bool rotation) const;
    // The key at or before `time` (-1 before the first) and the fraction toward the next key.
    static int _find(const Track& t, float time, float& fraction);
    static size_t _insert_at(Track& t, float time, bool& replace);

    std::vector<Track> _tracks;
    float _length = 1.0f;
    LoopMode _loop_mode = LoopMode::NONE;
};

} // namespace plat
