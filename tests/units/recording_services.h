/*
 * Replaces the game's services in tests: requests for sound, effects, statistics or network
 * traffic are noted in public fields, and queries are answered from public fields that a test sets
 * beforehand. Nothing is played, drawn or sent, and an answer does not change because of a
 * recorded call, except for options and the local effects flag. Each list keeps its own call
 * order, but there is no order between entries of different lists.
 */
#pragma once

#include "game/game_services.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Installs itself for its lifetime and records what the game asks of the services.
class RecordingServices : public GameServices {
public:
    struct Text {
        plat::Vec3 pos;
        std::string message;
        plat::Color color;
        float size;
    };

    // Names alone are kept; volume, pitch and position arguments are dropped, so play and play_at
    // look the same here.
    std::vector<std::string> sounds; // play and play_at, in order
    std::vector<std::string> music;
    std::vector<std::string> fx; // the effect names, in order
    std::vector<Text> texts;
    std::vector<int> buzzes;
    std::vector<std::string> unlocked;
    std::vector<float> ducks;
    std::vector<std::pair<std::string, double>> stats;
    std::vector<plat::Array> captured;
    std::vector<std::string> told; // LAN tells as "peer kind"
    std::vector<std::pair<std::string, plat::Value>> actions; // LAN actions sent to the host
    std::vector<plat::Array> inputs;                          // LAN input arrays sent to the host
    std::vector<plat::Array> snapshots;                       // LAN snapshots sent to the clients
    int cleared_events = 0;
    // These names also appear in sounds. clear() leaves this list as it is, so after a clear it
    // can hold names that sounds no longer has.
    std::vector<std::string> local_sounds; // played while local_fx was set
    bool local_fx = false;
    std::vector<plat::Dict> records;           // record_match, in order
    std::vector<std::pair<int, int>> chapters; // complete_chapter: chapter, stars
    // A chapter without an entry counts as 0 stars. complete_chapter does not write here, so a
    // test that wants stars to show up must store them itself.
    std::map<int, int> stored_stars;           // what chapter_stars answers
    bool muted = false;

    std::string name_option;
    plat::Dict options; // what option answers and set_option changes
    float zoom_option = 1.0f;
    float shake_option = 1.0f;
    bool show_numbers = true;
    bool no_display = true;
    // The three flags are independent and nothing keeps them consistent: a test that plays a LAN
    // host sets both lan and host.
    bool lan = false;
    bool host = false;
    bool client = false;
    int my_id = 1;
    plat::Array roster;

    // Counts exact matches since the last clear(), so "pop" does not count a longer name that
    // contains it.
    int count_sound(const std::string& name) const {
        return int(std::count(sounds.begin(), sounds.end(), name));
    }
    int count_fx(const std::string& name) const { return int(std::count(fx.begin(), fx.end(), name)); }
    // Empties just these four lists. Music, statistics, LAN records, the flags and the stored
    // options live on, so a test that needs those fresh must reset them itself.
    void clear() {
        sounds.clear();
        fx.clear();
        texts.clear();
        buzzes.clear();
    }

    void play(const std::string& name, float, float) override { sounds.push_back(name); }
    void play_at(const std::string& name, plat::Vec3, float, float, float) override {
        sounds.push_back(name);
        if (local_fx) local_sounds.push_back(name);
    }
    void play_music(const std::string& track, float) override { music.push_back(track); }
    // The stop goes into the same list as the tracks, so a test can see whether it came before or
    // after a change of music.
    void stop_music(float) override { music.push_back("<stop>"); }
    void set_world_muted(bool m) override { muted = m; }
    void duck_music(float duration) override { ducks.push_back(duration); }
    void add_stat(const std::string& key, double amount) override { stats.emplace_back(key, amount); }
    void fx_burst(plat::Vec3, plat::Color, int, float, plat::Vec3) override { fx.push_back("burst"); }
    void fx_puff(plat::Vec3, plat::Color) override { fx.push_back("puff"); }
    void fx_splat(plat::Vec3, float) override { fx.push_back("splat"); }
    void fx_splash(plat::Vec3) override { fx.push_back("splash"); }
    void fx_fire(plat::Vec3) override { fx.push_back("fire"); }
    void fx_frost(plat::Vec3) override { fx.push_back("frost"); }
    void fx_heal(plat::Vec3, plat::Color) override { fx.push_back("heal"); }
    void fx_magic(plat::Vec3, plat::Color) override { fx.push_back("magic"); }
    void fx_confetti(plat::Vec3) override { fx.push_back("confetti"); }
    void fx_hit(plat::Vec3, plat::Color, plat::Vec3) override { fx.push_back("hit"); }
    void fx_explosion(plat::Vec3, float) override { fx.push_back("explosion"); }
    void fx_ring(plat::Vec3, float, plat::Color, float) override { fx.push_back("ring"); }
    void fx_text(plat::Vec3 pos, const std::string& message, plat::Color color, float size) override {
        // A text is recorded twice: as an effect name, to keep its place among the other effects,
        // and in full with its position, colour and size.
        fx.push_back("text");
        texts.push_back({pos, message, color, size});
    }
    void buzz(int msec) override { buzzes.push_back(msec); }
    bool damage_numbers() const override { return show_numbers; }
    std::string player_name() const override { return name_option; }
    // An unknown key gives a default Value, and the lookup does not add the key.
    plat::Value option(const std::string& key) const override { return options.get(key, plat::Value()); }
    void set_option(const std::string& key, const plat::Value& value) override { options[key] = value; }
    float camera_zoom() const override { return zoom_option; }
    float screen_shake() const override { return shake_option; }
    void unlock(const std::string& id) override { unlocked.push_back(id); }
    void record_match(const plat::Dict& record) override { records.push_back(record); }
    void complete_chapter(int chapter, int stars) override { chapters.emplace_back(chapter, stars); }
    int chapter_stars(int chapter) const override {
        // The method is const, so it uses find; operator[] would insert a missing chapter and
        // could not be called here.
        auto it = stored_stars.find(chapter);
        return it == stored_stars.end() ? 0 : it->second;
    }
    bool net_in_match() const override { return lan; }
    bool net_is_host() const override { return host; }
    bool net_is_client() const override { return client; }
    int net_my_id() const override { return my_id; }
    void net_capture(const plat::Array& event) override { captured.push_back(event); }
    void net_tell(int peer, const std::string& kind, const plat::Value&) override {
        // The payload is dropped: telling peer 3 the kind "start" leaves "3 start".
        told.push_back(std::to_string(peer) + " " + kind);
    }
    void net_send_action(const std::string& kind, const plat::Value& arg) override {
        actions.emplace_back(kind, arg);
    }
    void net_send_input(const plat::Array& input) override { inputs.push_back(input); }
    void net_send_snapshot(const plat::Array& snapshot) override { snapshots.push_back(snapshot); }
    void net_clear_events() override { ++cleared_events; }
    // Returns the previous setting while storing the new one, so a caller can put the old one back
    // and nested uses do not switch each other off. While it is on, play_at also fills
    // local_sounds.
    bool net_set_local_fx(bool on) override { return std::exchange(local_fx, on); }
    plat::Array net_roster() const override { return roster; }
    bool headless() const override { return no_display; }
};
