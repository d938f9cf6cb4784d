/*
 * Loads effects and music into two name tables, then plays them through fixed sets of players made
 * at construction. An effect goes from the name lookup through a throttle to the next player of
 * its ring; flat and positional effects have separate rings and separate throttle keys. Music
 * alternates between two players, so one can fade out while the other fades in, and _track and
 * _current tell stop_music and duck_music what counts as running. Option volumes are set on the
 * buses, not on single players, so they leave fades and per-play volumes alone.
 */
#include "services/audio.h"

#include <algorithm>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "services/net.h"
#include "services/settings.h"

using plat::Array;

namespace {

// Returns null for a file that is absent or cannot be read, and the constructor then leaves the
// name out of its table. The stream is const once shared, so the loop flag has to be set before
// that.
std::shared_ptr<const plat::AudioStream> load(const std::string& relative, bool loop) {
    std::string path = plat::asset_path(relative);
    if (path.empty()) return nullptr;
    std::optional<plat::AudioStream> stream = plat::AudioStream::load_wav(path);
    if (!stream) return nullptr;
    stream->set_loop(loop);
    return std::make_shared<const plat::AudioStream>(std::move(*stream));
}

} // namespace

Audio::Audio(plat::AudioServer& server) : Node("Audio"), _server(server) {
    set_process_mode(ProcessMode::ALWAYS);
    _now_msec = [] { return plat::ticks_msec(); };
    // Seeded from the process-wide generator: a run that seeds it repeats its pitch variations.
    _rng.set_seed(plat::Rng::global().randi());
    // Both buses exist before a player names one and before apply_volumes sets their levels.
    _server.add_bus(MUSIC_BUS);
    _server.add_bus(SFX_BUS);
    // Names come from the tables above only; a missing file leaves its name silent.
    for (const char* name : SFX)
        if (auto s = load(std::string("audio/sfx/") + name + ".wav", false))
            _sounds.emplace(name, std::move(s));
    for (const char* track : MUSIC)
        if (auto s = load(std::string("audio/music/") + track + ".wav", true))
            _music_streams.emplace(track, std::move(s));
    for (int i = 0; i < POOL_SIZE; ++i) {
        auto p = std::make_unique<plat::AudioPlayer>(_server);
        p->set_bus(SFX_BUS);
        _players.push_back(std::move(p));
    }
    for (int i = 0; i < POOL_3D_SIZE; ++i) {
        auto p = std::make_unique<plat::AudioPlayer3D>(_server);
        p->set_bus(SFX_BUS);
        p->set_unit_distance(UNIT_DISTANCE);
        p->set_max_distance(MAX_DISTANCE);
        p->set_panning_strength(PANNING);
        _players_3d.push_back(std::move(p));
    }
    for (auto& m : _music) {
        m = std::make_unique<plat::AudioPlayer>(_server);
        m->set_bus(MUSIC_BUS);
    }
    if (Settings* settings = Settings::instance())
        settings->changed.connect([this] { apply_volumes(); }, this);
    apply_volumes();
}

Audio::~Audio() = default;

float Audio::linear_to_db(double volume) {
    // Written as a negated comparison so that NaN takes this branch too, along with zero and
    // negative values. Above the limit, 1.0 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB.
    if (!(volume > 0.001)) return -80.0f;
    return float(20.0 * std::log10(volume));
}

void Audio::apply_volumes() {
    Settings* settings = Settings::instance();
    if (!settings) return;
    _server.set_bus_volume_db(MUSIC_BUS, linear_to_db(settings->music_volume));
    _server.set_bus_volume_db(SFX_BUS, linear_to_db(settings->sfx_volume));
}

bool Audio::is_shared(std::string_view name) {
    return name.substr(0, 3) != "ui_" && name != "victory" && name != "defeat";
}

bool Audio::_throttle(const std::string& key, uint64_t gap) {
    uint64_t now = _now_msec();
    auto it = _last_play.find(key);
    // A refused play does not renew the stored time, so steady requests still get through once per
    // gap: with a gap of 30, after a play at 1000 one at 1029 is dropped and one at 1030 goes
    // ahead.
    if (it != _last_play.end() && now - it->second < gap) return false;
    _last_play[key] = now;
    return true;
}

void Audio::play(std::string_view name, double volume_db, double pitch_var) {
    // Captured before any test here, so the host sends what it drops itself.
    Net* net = Net::instance();
    if (net && net->in_match() && is_shared(name))
        net->capture(Array{"au", std::string(name), volume_db, pitch_var});
    auto sound = _sounds.find(name);
    if (sound == _sounds.end() || !_throttle(sound->first, GAP_MSEC)) return;
    plat::AudioPlayer& p = *_players[size_t(_next)];
    // Round robin: when all ten players are busy, the one started longest ago is taken over.
    // Unknown and throttled names have returned by now and use up no player.
    _next = (_next + 1) % POOL_SIZE;
    double var = std::fabs(_finite(pitch_var, 0.0));
    p.set_stream(sound->second);
    p.set_volume_db(float(std::clamp(_finite(volume_db, 0.0), -80.0, 24.0)));
    p.set_pitch_scale(float(1.0 + _rng.randf_range(float(-var), float(var))));
    p.play();
}

void Audio::play_at(std::string_view name, plat::Vec3 pos, double volume_db, double pitch_var, double pitch) {
    Net* net = Net::instance();
    if (net && net->in_match())
        net->capture(Array{"au3", std::string(name), pos, volume_db, pitch_var, pitch});
    if (world_muted) return;
    auto sound = _sounds.find(name);
    if (sound == _sounds.end()) return;
    if (!plat::is_finite(pos)) return;
    // Last of the tests, because it stores the time: a muted or misplaced play must not block the
    // next good one. The suffix keeps these times apart from those of play().
    if (!_throttle(sound->first + "@", GAP_3D_MSEC)) return;
    plat::AudioPlayer3D& p = *_players_3d[size_t(_next_3d)];
    _next_3d = (_next_3d + 1) % POOL_3D_SIZE;
    double var = std::fabs(_finite(pitch_var, 0.0));
    p.set_stream(sound->second);
    p.set_position(pos);
    p.set_volume_db(float(std::clamp(_finite(volume_db, 0.0), -80.0, 24.0)));
    // With the default variation of 0.08 and pitch 1, the result lies between 0.92 and 1.08.
    p.set_pitch_scale(float(_finite(pitch, 1.0) * (1.0 + _rng.randf_range(float(-var), float(var)))));
    p.play();
}

void Audio::play_music(std::string_view track, double fade) {
    // Asking again for the running track changes nothing, so callers may repeat the request
    // without restarting it. An unknown track also leaves the current music as it is.
    if (track == _track) return;
    auto stream = _music_streams.find(track);
    if (stream == _music_streams.end()) return;
    // A cross-fade still running gives up its remaining changes and its pending stop, so the two
    // players never have two fades pulling at one volume.
    for (auto& m : _music) m->cancel_ramps();
    _track = stream->first;
    _current = 1 - _current;
    plat::AudioPlayer& now = *_music[size_t(_current)];
    plat::AudioPlayer& old = *_music[size_t(1 - _current)];
    now.set_stream(stream->second);
    // Set before play(), since this player may still hold the level where its last fade ended.
    now.set_volume_db(MUSIC_START_DB);
    now.play();
    now.ramp_volume_db(0.0f, fade);
    if (old.is_playing()) {
        old.ramp_volume_db(MUSIC_OUT_DB, fade);
        old.stop_after_ramps();
    }
}

void Audio::stop_music(double fade) {
    // Cleared even when nothing plays: play_music can then start the same track again during the
    // fade-out, and duck_music leaves the fading player alone.
    _track.clear();
    plat::AudioPlayer& now = *_music[size_t(_current)];
    now.cancel_ramps();
    if (!now.is_playing()) return;
    now.ramp_volume_db(MUSIC_OUT_DB, fade);
    now.stop_after_ramps();
}

void Audio::duck_music(double duration) {
    // Only a track that is playing on: a duck must not cancel the stop of a track fading out.
    plat::AudioPlayer& now = *_music[size_t(_current)];
    if (_track.empty() || !now.is_playing()) return;
    now.cancel_ramps();
    now.ramp_volume_db(DUCK_DB, DUCK_DOWN);
    // A ramp to the level already reached serves as the hold. A duration of 2 gives 0.15 s down, 2
    // s held and 0.8 s up; a negative or non-finite one gives no hold.
    now.ramp_volume_db(DUCK_DB, std::max(0.0, _finite(duration, 0.0)));
    now.ramp_volume_db(0.0f, DUCK_UP);
}
