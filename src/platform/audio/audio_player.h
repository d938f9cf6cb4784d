#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_stream.h"
#include "platform/core/signal.h"
#include "platform/math/math.h"

namespace plat {

class AudioServer;

// Plays one stream at a time on a bus, the same everywhere (no position).
class AudioPlayer {
public:
    static constexpr float MIN_PITCH = 0.01f;
    static constexpr float MAX_PITCH = 16.0f;

    explicit AudioPlayer(AudioServer& server);
    virtual ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Stops what plays.
    void set_stream(std::shared_ptr<const AudioStream> stream);
    const std::shared_ptr<const AudioStream>& stream() const { return _stream; }

    // Non-finite volumes are ignored.
    void set_volume_db(float db);
    float volume_db() const { return _volume_db; }
    // Clamped to [MIN_PITCH, MAX_PITCH]; also speeds up or slows down the playback.
    void set_pitch_scale(float scale);
    float pitch_scale() const { return _pitch; }
    // A bus that does not exist plays through Master.
    void set_bus(std::string_view bus);
    const std::string& bus() const { return _bus; }

    // Starts the stream from `from_seconds` (clamped into the stream; a looping stream wraps), cutting
    // off what played before. Nothing happens without a stream.
    void play(double from_seconds = 0.0);
    // Stops without emitting finished.
    void stop();
    bool is_playing() const;
    // Seconds into the stream; 0 when stopped.
    double playback_position() const;

    // Emitted in AudioServer::update after a stream that does not loop played to its end.
    Signal<> finished;

    // Volume changes queued one after another, each linear in dB from the volume at its start to
    // `target_db` over `seconds` of the server's update time; a change to the same volume holds it.
    void ramp_volume_db(float target_db, double seconds);
    // Stops the player once the changes queued before have run.
    void stop_after_ramps();
    // Drops every queued change and a pending stop; the volume stays where it is.
    void cancel_ramps();
    bool is_ramping() const { return !_ramps.empty(); }

protected:
    // The gain from the player's place relative to the listener, and the listener-relative direction
    // its sound comes from (unit length, or zero for straight ahead of no place).
    virtual float _spatial_gain(const Transform3D& listener, Vec3* direction) const;
    void _apply();

private:
    friend class AudioServer;

    struct Ramp {
        float target_db;
        double seconds;
        bool stop;
        bool started = false;
        float from_db = 0.0f;
        double elapsed = 0.0;
    };

    // Advances ramps and the clock; true when the stream played to its end in this step.
    bool _step(double dt);
    void _detach();

    AudioServer* _server;
    uint64_t _serial;
    unsigned int _source = 0;
    std::shared_ptr<const AudioStream> _stream;
    float _volume_db = 0.0f;
    float _pitch = 1.0f;
    std::string _bus = "Master";
    bool _playing = false;
    double _clock = 0.0; // null device: seconds into the stream
    std::deque<Ramp> _ramps;
};

} // namespace plat
