#pragma once

#include "platform/audio/audio_player.h"

namespace plat {

// A player at a point of the world, heard from the server's listener: the amplitude falls inversely with
// the distance beyond the unit distance (unit / distance; unchanged inside it), is silent beyond the
// maximum distance, and pans toward the side the sound comes from, scaled by the panning strength.
// Stereo streams are not panned.
class AudioPlayer3D : public AudioPlayer {
public:
    explicit AudioPlayer3D(AudioServer& server) : AudioPlayer(server) {}

    void set_position(Vec3 position);
    Vec3 position() const { return _position; }
    // Positive; other values are ignored.
    void set_unit_distance(float metres);
    float unit_distance() const { return _unit_distance; }
    // 0 means no limit; negative values are ignored.
    void set_max_distance(float metres);
    float max_distance() const { return _max_distance; }
    // 0 (centred) to 1 (full panning), clamped.
    void set_panning_strength(float strength);
    float panning_strength() const { return _panning; }

protected:
    float _spatial_gain(const Transform3D& listener, Vec3* direction) const override;

private:
    Vec3 _position{0.0f};
    float _unit_distance = 1.0f;
    float _max_distance = 0.0f;
    float _panning = 1.0f;
};

} // namespace plat
