/*
 * Plays a stream through an OpenAL source, or keeps time with a clock of its own when it has no
 * source. The setters store their value and pass it on through _apply, which combines volume, bus
 * gain and place. _step moves the queued ramps and notices the end of the stream; it changes only
 * the stored volume, which reaches the source with the next _apply.
 */
#include "platform/audio/audio_player.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_server.h"

namespace plat {

namespace {

uint64_t next_serial() {
    static uint64_t serial = 0;
    return ++serial;
}

// Gains above 1 are allowed, so that positive volumes in dB are heard louder.
constexpr float MAX_SOURCE_GAIN = 16.0f;

} // namespace

AudioPlayer::AudioPlayer(AudioServer& server) : _server(&server), _serial(next_serial()) {
    server._register(this);
    if (server.is_null()) return;
    server._bind();
    // Clears any older error, so that the check below speaks only of alGenSources. If that fails,
    // _source stays 0 and the player runs on its clock.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return;
    _source = source;
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(_source, AL_MAX_GAIN, MAX_SOURCE_GAIN);
    // During construction the virtual _spatial_gain is this class's own, so a derived player's
    // place counts only from a later _apply.
    _apply();
}

AudioPlayer::~AudioPlayer() {
    if (!_server) return;
    // Has to come before _detach, which sets _server to null.
    _server->_unregister(this);
    _detach();
}

void AudioPlayer::_detach() {
    if (_source) {
        alSourceStop(_source);
        // Lets go of the buffer before the source is deleted. With _server null afterwards, play
        // and _apply do nothing and the destructor returns early.
        alSourcei(_source, AL_BUFFER, 0);
        ALuint source = _source;
        alDeleteSources(1, &source);
        _source = 0;
    }
    _server = nullptr;
    _playing = false;
}

void AudioPlayer::set_stream(std::shared_ptr<const AudioStream> stream) {
    // OpenAL refuses a new buffer on a source that is playing, so it is stopped first.
    stop();
    _stream = std::move(stream);
    if (_server && _source) {
        _server->_bind();
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(_server->_buffer_for(_stream)));
    }
}

void AudioPlayer::set_volume_db(float db) {
    if (!std::isfinite(db)) return;
    _volume_db = db;
    _apply();
}

void AudioPlayer::set_pitch_scale(float scale) {
    // Only NaN is refused, as it would slip through the clamp; infinities end up at the limits.
    if (std::isnan(scale)) return;
    _pitch = std::clamp(scale, MIN_PITCH, MAX_PITCH);
    _apply();
}

void AudioPlayer::set_bus(std::string_view bus) {
    _bus = std::string(bus);
    _apply();
}

void AudioPlayer::play(double from_seconds) {
    if (!_server || !_stream) return;
    double length = _stream->length();
    // Written as a negation so that NaN also starts at 0. A looping stream then wraps: 7 seconds
    // into a 3 second loop starts at 1.
    if (!(from_seconds >= 0.0)) from_seconds = 0.0;
    if (_stream->loop()) from_seconds = std::fmod(from_seconds, length);
    _playing = true;
    _clock = from_seconds;
    if (!_source) return;
    _server->_bind();
    alSourceStop(_source);
    // Started at or past its end, a stream has nothing left to play: it ends at the next update.
    if (from_seconds >= length) return;
    alSourcei(_source, AL_LOOPING, _stream->loop() ? AL_TRUE : AL_FALSE);
    _apply();
    alSourcef(_source, AL_SEC_OFFSET, static_cast<float>(from_seconds));
    alSourcePlay(_source);
}

void AudioPlayer::stop() {
    _playing = false;
    _clock = 0.0;
    if (_server && _source) {
        _server->_bind();
        alSourceStop(_source);
    }
}

// With a source this can turn false before _step has noticed the end, as it asks OpenAL directly.
bool AudioPlayer::is_playing() const {
    if (!_playing) return false;
    if (!_source) return true;
    _server->_bind();
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double AudioPlayer::playback_position() const {
    if (!_playing) return 0.0;
    if (!_source) return _clock;
    _server->_bind();
    ALfloat seconds = 0.0f;
    alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioPlayer::ramp_volume_db(float target_db, double seconds) {
    if (!std::isfinite(target_db)) return;
    _ramps.push_back(Ramp{target_db, seconds > 0.0 ? seconds : 0.0, false});
}

void AudioPlayer::stop_after_ramps() {
    _ramps.push_back(Ramp{0.0f, 0.0, true});
}

void AudioPlayer::cancel_ramps() {
    _ramps.clear();
}

bool AudioPlayer::_step(double dt) {
    // Ramps: each reads its start volume when it begins; time left over by one goes to the next.
    double left = dt;
    while (!_ramps.empty()) {
        Ramp& r = _ramps.front();
        // A stop takes no time, and as it clears _playing, this step does not report a finished
        // stream.
        if (r.stop) {
            _ramps.pop_front();
            stop();
            continue;
        }
        if (!r.started) {
            r.started = true;
            r.from_db = _volume_db;
        }
        // With dt = 0.5 and a first ramp of 0.2 seconds, the next ramp gets the other 0.3 in the
        // same step.
        r.elapsed += left;
        if (r.elapsed < r.seconds) {
            _volume_db = r.from_db + (r.target_db - r.from_db) * static_cast<float>(r.elapsed / r.seconds);
            break;
        }
        left = r.elapsed - r.seconds;
        _volume_db = r.target_db;
        _ramps.pop_front();
    }

    if (!_playing || !_stream) return false;
    if (_source) {
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) return false;
        _playing = false;
        return true;
    }
    // Pitch speeds the clock as it does a real source: 0.1 seconds at pitch 2 advance it by 0.2.
    _clock += dt * _pitch;
    double length = _stream->length();
    if (_stream->loop()) {
        _clock = std::fmod(_clock, length);
        return false;
    }
    if (_clock < length) return false;
    _playing = false;
    _clock = 0.0;
    return true;
}

float AudioPlayer::_spatial_gain(const Transform3D&, Vec3* direction) const {
    *direction = Vec3(0.0f);
    return 1.0f;
}

void AudioPlayer::_apply() {
    if (!_server || !_source) return;
    _server->_bind();
    Vec3 direction;
    float gain = db_to_linear(_volume_db) * _server->buses().gain(_bus) *
                 _spatial_gain(_server->listener(), &direction);
    alSourcef(_source, AL_GAIN, std::clamp(gain, 0.0f, MAX_SOURCE_GAIN));
    alSourcef(_source, AL_PITCH, _pitch);
    alSource3f(_source, AL_POSITION, direction.x, direction.y, direction.z);
}

} // namespace plat
