#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_player.h"
#include "platform/audio/audio_player_3d.h"
#include "platform/audio/audio_server.h"
#include "platform/audio/audio_stream.h"
#include "platform/core/node.h"
#include "platform/core/rng.h"
#include "platform/math/math.h"
#include "services/service.h"

// Every sound of the game by name: plain effects, positional effects heard from the match camera, and
// the looping music with cross-fades. Sounds are found only in the table loaded at start from the names
// below, never by a path built from a name given from outside; a name without a file plays nothing. On a
// LAN host each effect is also captured for the clients. Runs while the game is paused, so music goes on
// and fades end in the pause menu (the server steps them in real time).
class Audio : public Service<Audio>, public plat::Node {
public:
    static constexpr int POOL_SIZE = 10;
    static constexpr int POOL_3D_SIZE = 24;
    static constexpr uint64_t GAP_MSEC = 30;
    static constexpr uint64_t GAP_3D_MSEC = 45;
    // Positional fall-off: unchanged up to 9 m, half at 18 m, silent beyond 48 m.
    static constexpr float UNIT_DISTANCE = 9.0f;
    static constexpr float MAX_DISTANCE = 48.0f;
    static constexpr float PANNING = 0.6f;
    static constexpr float MUSIC_START_DB = -40.0f;
    static constexpr float MUSIC_OUT_DB = -60.0f;
    static constexpr float DUCK_DB = -18.0f;
    static constexpr double DUCK_DOWN = 0.15;
    static constexpr double DUCK_UP = 0.8;
    static constexpr const char* MUSIC_BUS = "Music";
    static constexpr const char* SFX_BUS = "SFX";

    static constexpr std::array<const char*, 60> SFX = {
        "ui_move",      "ui_click",    "ui_back",    "ui_start",   "beep",       "beep_go",    "alarm",
        "capture",      "victory",     "defeat",     "whistle",    "equip",      "upgrade",    "charge_ready",
        "swing",        "swing_heavy", "spin",       "shield",     "arrow",      "arrow_hit",  "fireball",
        "fire_hit",     "ice",         "freeze",     "heal",       "drain",      "bomb_throw", "explosion",
        "hit",          "hit_heavy",   "death",      "pop",        "splash",     "chop",       "mine",
        "deposit",      "repair",      "gate_hit",   "gate_break", "respawn",    "soul",       "outpost",
        "outpost_lost", "egg_grab",    "egg_squeak", "egg_cry",    "vo_attack0", "vo_attack1", "vo_attack2",
        "vo_hurt0",     "vo_hurt1",    "vo_hurt2",   "vo_die0",    "vo_die1",    "vo_die2",    "vo_cheer",
        "vo_laugh",     "vo_help",     "vo_taunt",   "cluck"};
    static constexpr std::array<const char*, 3> MUSIC = {"menu", "battle", "tension"};

    // Makes the buses, loads the sound and music files that exist, builds the players and applies the
    // volumes of Settings (again on each change of the options).
    explicit Audio(plat::AudioServer& server);
    ~Audio() override;

    // While set, positional effects are not played here (their events are still captured).
    bool world_muted = false;

    void play(std::string_view name, double volume_db = 0.0, double pitch_var = 0.0);
    void play_at(std::string_view name, plat::Vec3 pos, double volume_db = 0.0, double pitch_var = 0.08,
                 double pitch = 1.0);
    void play_music(std::string_view track, double fade = 1.2);
    void stop_music(double fade = 1.0);
    void duck_music(double duration);
    const std::string& current_track() const { return _track; }

    void apply_volumes();
    // 20 log10 of a linear volume, -80 dB at 0.001 and below.
    static float linear_to_db(double volume);
    // Whether a sound would travel to LAN clients: interface sounds and the result jingles never do.
    static bool is_shared(std::string_view name);

    bool has_sound(std::string_view name) const { return _sounds.find(name) != _sounds.end(); }
    bool has_music(std::string_view track) const {
        return _music_streams.find(track) != _music_streams.end();
    }

    const plat::AudioPlayer& player(int i) const { return *_players[size_t(i)]; }
    const plat::AudioPlayer3D& player_3d(int i) const { return *_players_3d[size_t(i)]; }
    // The player of the current track (0) and the one fading out (1).
    const plat::AudioPlayer& music_player(int role) const { return *_music[size_t((_current + role) % 2)]; }

    // The monotonic clock of the throttle; tests give their own.
    void set_clock(std::function<uint64_t()> now_msec) { _now_msec = std::move(now_msec); }

private:
    using StreamPtr = std::shared_ptr<const plat::AudioStream>;
    using Table = std::map<std::string, StreamPtr, std::less<>>;

    // True when the play goes ahead; stores the time then.
    bool _throttle(const std::string& key, uint64_t gap);
    static double _finite(double v, double def) { return std::isfinite(v) ? v : def; }

    plat::AudioServer& _server;
    Table _sounds;
    Table _music_streams;
    std::vector<std::unique_ptr<plat::AudioPlayer>> _players;
    std::vector<std::unique_ptr<plat::AudioPlayer3D>> _players_3d;
    std::array<std::unique_ptr<plat::AudioPlayer>, 2> _music;
    int _next = 0;
    int _next_3d = 0;
    int _current = 0;
    std::string _track;
    std::map<std::string, uint64_t, std::less<>> _last_play;
    std::function<uint64_t()> _now_msec;
    plat::Rng _rng;
};
