/*
 * Opens an OpenAL output or loopback context, keeps the list of registered players and caches one
 * OpenAL buffer per stream. Volume and mute changes are applied to the registered players at once,
 * while a new listener transform is just stored until players are next applied. update() steps and
 * applies each player first and emits the finished signals afterwards. Without an OpenAL context
 * the players are still stepped, but no buffers are made and render() returns false.
 */
#include "platform/audio/audio_server.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "platform/audio/audio_player.h"

namespace plat {

struct AudioServer::Al {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render_samples = nullptr;
};

namespace {

// Our own spatial gain and panning are exact only without HRTF and without the output limiter.
ALCcontext* create_context(ALCdevice* device, bool loopback) {
    // A flat list of key and value pairs, ended by the single 0 pushed last.
    std::vector<ALCint> attrs;
    // A loopback device has no hardware format to follow, so the format is set here. It has to
    // match render(), which passes floats and counts two per frame.
    if (loopback) {
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                   ALC_FLOAT_SOFT, ALC_FREQUENCY, AudioServer::LOOPBACK_RATE});
    }
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    if (loopback && alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
        attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    attrs.push_back(0);
    return alcCreateContext(device, attrs.data());
}

} // namespace

// _al and _backend are assigned in the last two lines, so every early return leaves a working null
// server.
AudioServer::AudioServer(Backend backend) {
    if (backend == Backend::NONE) return;
    auto al = std::make_unique<Al>();
    if (backend == Backend::LOOPBACK) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return;
        auto open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        al->render_samples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open_loopback || !al->render_samples) return;
        al->device = open_loopback(nullptr);
    } else {
        al->device = alcOpenDevice(nullptr);
    }
    if (!al->device) return;
    al->context = create_context(al->device, backend == Backend::LOOPBACK);
    // The context has to be destroyed before its device is closed. The destructor keeps the same
    // order.
    if (!al->context || !alcMakeContextCurrent(al->context)) {
        if (al->context) alcDestroyContext(al->context);
        alcCloseDevice(al->device);
        return;
    }
    // Distance and direction are worked out here; OpenAL only pans the direction it is given.
    alDistanceModel(AL_NONE);
    _al = std::move(al);
    _backend = backend;
}

AudioServer::~AudioServer() {
    // The buffer deletions below act on the current context, so ours is made current first.
    if (_al) _bind();
    // Players are detached before the buffers go, because OpenAL refuses to delete a buffer still
    // attached to a source.
    for (AudioPlayer* p : _players) p->_detach();
    _players.clear();
    if (!_al) return;
    for (auto& [key, entry] : _buffers) alDeleteBuffers(1, &entry.second);
    _buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_al->context);
    alcCloseDevice(_al->device);
}

void AudioServer::_bind() {
    if (_al && alcGetCurrentContext() != _al->context) alcMakeContextCurrent(_al->context);
}

// Returns 0 for "no buffer". The cache is keyed by the stream's address, not its contents, and
// entries stay until the server is destroyed.
unsigned int AudioServer::_buffer_for(const std::shared_ptr<const AudioStream>& stream) {
    if (!_al || !stream) return 0;
    auto it = _buffers.find(stream.get());
    if (it != _buffers.end()) return it->second.second;
    _bind();
    ALuint buffer = 0;
    // Clears an older error, so that the check after alGenBuffers reports on that call alone.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& samples = stream->samples();
    alBufferData(buffer, stream->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), stream->sample_rate());
    // A failed upload is not cached, so the next request for this stream tries again.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The cache keeps the stream alive, so its address is never reused by another stream.
    _buffers.emplace(stream.get(), std::make_pair(stream, buffer));
    return buffer;
}

void AudioServer::_register(AudioPlayer* player) {
    _players.push_back(player);
}

void AudioServer::_unregister(AudioPlayer* player) {
    std::erase(_players, player);
}

void AudioServer::_apply_all() {
    for (AudioPlayer* p : _players) p->_apply();
}

void AudioServer::add_bus(std::string_view name, std::string_view send) {
    _buses.add_bus(name, send);
}

void AudioServer::set_bus_volume_db(std::string_view name, float db) {
    _buses.set_volume_db(name, db);
    _apply_all();
}

void AudioServer::set_bus_mute(std::string_view name, bool mute) {
    _buses.set_mute(name, mute);
    _apply_all();
}

void AudioServer::set_listener(const Transform3D& transform) {
    // Unlike the bus setters, this re-applies no player; update() does that.
    _listener = transform;
}

void AudioServer::update(double real_dt) {
    // Written as a negated comparison so that NaN becomes 0 too, along with negative steps.
    if (!(real_dt > 0.0)) real_dt = 0.0;
    _bind();
    // Finished callbacks may create or destroy players, so they run after the pass, each re-checked.
    std::vector<std::pair<AudioPlayer*, uint64_t>> done;
    for (size_t i = 0; i < _players.size(); ++i) {
        AudioPlayer* p = _players[i];
        if (p->_step(real_dt)) done.emplace_back(p, p->_serial);
        p->_apply();
    }
    // The lambda reads _serial through pointers taken from _players, so a destroyed player is not
    // dereferenced. If the first callback deletes the second finished player, the search misses it
    // and its signal is skipped. The serial tells apart a new player that reuses the address.
    for (const auto& [player, serial] : done) {
        // Bindings reach the lambda as named copies: clang 14 cannot capture them.
        auto same = [player = player, serial = serial](AudioPlayer* p) {
            return p == player && p->_serial == serial;
        };
        if (std::any_of(_players.begin(), _players.end(), same)) player->finished.emit();
    }
}

bool AudioServer::render(std::span<float> out) {
    // Fewer than two floats cannot hold one stereo frame. With an odd size the last float is left
    // untouched: 5 floats give 2 frames.
    if (_backend != Backend::LOOPBACK || out.size() < 2) return false;
    _bind();
    _al->render_samples(_al->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
    return true;
}

} // namespace plat
