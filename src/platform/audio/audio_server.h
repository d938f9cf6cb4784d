#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/audio_buses.h"
#include "platform/audio/audio_stream.h"
#include "platform/math/math.h"

namespace plat {

class AudioPlayer;

// The sound output (OpenAL Soft) with its buses and the listener. With no audio device the server runs
// as a null device: every call works, players keep time and finish, nothing is heard.
//
// Players register themselves with their server and must not outlive it; a player left over when the
// server goes is detached and silent from then on.
class AudioServer {
public:
    enum class Backend {
        DEVICE,   // the system's default output
        LOOPBACK, // mixed only on request through render(), at LOOPBACK_RATE in float stereo (tests)
        NONE,     // the null device
    };
    static constexpr int LOOPBACK_RATE = 48000;

    // Falls back to NONE when the asked backend cannot be opened.
    explicit AudioServer(Backend backend = Backend::DEVICE);
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    Backend backend() const { return _backend; }
    bool is_null() const { return _backend == Backend::NONE; }

    // Buses ("Master" always exists); a change applies to every player at once.
    void add_bus(std::string_view name, std::string_view send = AudioBuses::MASTER);
    void set_bus_volume_db(std::string_view name, float db);
    void set_bus_mute(std::string_view name, bool mute);
    const AudioBuses& buses() const { return _buses; }

    // Where the listener is and how it is turned (its -Z looks ahead, +X is to its right). The app passes
    // the current camera's transform every frame.
    void set_listener(const Transform3D& transform);
    const Transform3D& listener() const { return _listener; }

    // Steps volume ramps, the null device's playback clocks and the positional gains, then signals the
    // players that finished. The app calls it every frame with unscaled real time, so fades go on while
    // the game is paused.
    void update(double real_dt);

    // LOOPBACK only: mixes out.size() / 2 frames of interleaved stereo floats. False on other backends.
    bool render(std::span<float> out);

private:
    friend class AudioPlayer;
    struct Al;

    void _bind();
    unsigned int _buffer_for(const std::shared_ptr<const AudioStream>& stream);
    void _register(AudioPlayer* player);
    void _unregister(AudioPlayer* player);
    void _apply_all();

    Backend _backend = Backend::NONE;
    std::unique_ptr<Al> _al;
    AudioBuses _buses;
    Transform3D _listener;
    std::vector<AudioPlayer*> _players;
    std::map<const AudioStream*, std::pair<std::shared_ptr<const AudioStream>, unsigned int>> _buffers;
};

} // namespace plat
