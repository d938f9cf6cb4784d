/*
 * Checks the sound service against an audio server with no output device, looking at its players,
 * buses and streams instead of listening. Two clocks drive it, both by hand: `now` decides the
 * rate limits, while fades, ducking and playback move on only when run() updates the server. Most
 * tests set up what they need, call start(), ask for sounds and read the player that the rotation
 * must have picked. The tests with a Net look at the events a host records for its peers.
 */
#include "services/audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/audio/wav_builder.h"
#include "platform/core/files.h"
#include "platform/core/rng.h"
#include "services/net.h"
#include "services/settings.h"
#include "temp_dir.h"

using plat::Array;
using plat::Value;

namespace {

// An asset folder holding a few sounds and two of the three music tracks.
struct AudioTest : ::testing::Test {
    TempDir assets;
    // Read while the fixture is built, before SetUp() changes the folder, so that TearDown() can
    // put it back for the tests that follow in the same process.
    std::string old_assets = plat::asset_dir();
    plat::AudioServer server{plat::AudioServer::Backend::NONE};
    // Milliseconds. Two plays of one name with no change in between count as simultaneous.
    uint64_t now = 100000;

    void SetUp() override {
        std::filesystem::create_directories(assets.path / "audio/sfx");
        std::filesystem::create_directories(assets.path / "audio/music");
        // "death", "defeat", "beep" and the "menu" track are left out: tests below ask for names
        // that have no file.
        for (const char* name : {"hit", "swing", "ui_click", "victory", "explosion"})
            write_wav(std::string("audio/sfx/") + name + ".wav", 4800);
        for (const char* track : {"battle", "tension"})
            write_wav(std::string("audio/music/") + track + ".wav", 48000);
        // Has to happen before start(), as the service looks for its files under this folder.
        plat::set_asset_dir(assets.path.string());
    }
    void TearDown() override { plat::set_asset_dir(old_assets); }

    void write_wav(const std::string& relative, int frames) {
        auto bytes = wav::file16(wav::sine(frames, 10, 0.5));
        assets.write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // The clock refers to this fixture, so the returned object must not outlive it. Tests keep it
    // in a local variable, which ends first.
    std::unique_ptr<Audio> start() {
        auto a = std::make_unique<Audio>(server);
        a->set_clock([this] { return now; });
        return a;
    }
    // Counts the busy players of one pool; plain and positional sounds have a pool each.
    static int playing(const Audio& a, bool positional) {
        int n = 0;
        for (int i = 0; i < (positional ? Audio::POOL_3D_SIZE : Audio::POOL_SIZE); ++i)
            n += (positional ? a.player_3d(i).is_playing() : a.player(i).is_playing()) ? 1 : 0;
        return n;
    }
    // Steps of 10 ms. The small margin keeps rounding in the running sum from adding a step:
    // run(0.05) gives exactly five updates.
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.01) server.update(0.01);
    }
};

} // namespace

TEST(AudioVolumes, LinearToDecibels) {
    struct Case {
        double linear;
        float db;
    };
    // The rule is 20 * log10(linear), so 0.5 gives -6.0206 and 0.1 gives -20. By that rule 0.001
    // would be -60, but values this small drop to the floor of -80, as do zero, negative numbers
    // and NAN.
    for (Case c : {Case{0.0, -80.0f}, Case{0.001, -80.0f}, Case{1.0, 0.0f}, Case{0.5, -6.0206f},
                   Case{0.1, -20.0f}, Case{-1.0, -80.0f}, Case{NAN, -80.0f}})
        EXPECT_NEAR(Audio::linear_to_db(c.linear), c.db, 0.001f) << c.linear;
}

TEST_F(AudioTest, BusVolumesFollowTheOptions) {
    TempDir data;
    Settings settings(Settings::Host{}, data.file("settings.cfg"));
    settings.music_volume = 0.0;
    settings.sfx_volume = 1.0;
    // Volumes set before the service exists must be picked up when it starts; the change further
    // down must reach the bus without any server update.
    auto audio = start();
    EXPECT_FLOAT_EQ(server.buses().volume_db("Music"), -80.0f);
    EXPECT_FLOAT_EQ(server.buses().volume_db("SFX"), 0.0f);
    settings.set_option("music_volume", 0.5);
    EXPECT_NEAR(server.buses().volume_db("Music"), -6.02f, 0.01f);
    EXPECT_TRUE(server.buses().has_bus("Music"));
    EXPECT_EQ(audio->player(0).bus(), "SFX");
    EXPECT_EQ(audio->player_3d(0).bus(), "SFX");
    EXPECT_EQ(audio->music_player(0).bus(), "Music");
}

TEST_F(AudioTest, LoadsOnlyTheFilesThatExist) {
    auto audio = start();
    EXPECT_TRUE(audio->has_sound("hit"));
    EXPECT_FALSE(audio->has_sound("death"));
    EXPECT_FALSE(audio->has_music("menu"));
    audio->play("death");
    audio->play_at("death", plat::Vec3(0.0f));
    // Sounds are found by name only, so one that looks like a path is just another unknown name
    // and starts nothing.
    audio->play("../../etc/passwd");
    EXPECT_EQ(playing(*audio, false) + playing(*audio, true), 0);
    audio->play_music("menu");
    EXPECT_EQ(audio->current_track(), "");
}

// Counted from the first call, the plays fall at 0, 10, 20, 40 and 65 ms. Plain and positional
// plays of a name are timed apart from each other.
TEST_F(AudioTest, RateLimitsAreByNameAndKind) {
    auto audio = start();
    audio->play_at("hit", plat::Vec3(1.0f));
    now += 10;
    audio->play("hit");
    now += 10;
    audio->play_at("hit", plat::Vec3(2.0f));
    EXPECT_EQ(playing(*audio, true), 1) << "second positional hit 20 ms later is dropped";
    EXPECT_EQ(playing(*audio, false), 1) << "the plain hit is not held back by positional ones";
    audio->play("swing");
    audio->play("hit");
    EXPECT_EQ(playing(*audio, false), 2) << "another name plays, the same name within 30 ms does not";
    // The plain "hit" was accepted at 10 ms and dropped at 20, and it is now 40. It plays because
    // a dropped request does not restart the wait, and because exactly 30 ms is enough.
    now += 20;
    audio->play("hit");
    EXPECT_EQ(playing(*audio, false), 3) << "30 ms after the accepted one";
    now += 25;
    audio->play_at("hit", plat::Vec3(3.0f));
    EXPECT_EQ(playing(*audio, true), 2) << "45 ms after the accepted positional one";
}

TEST_F(AudioTest, PlayersAreUsedInRotation) {
    auto audio = start();
    std::vector<const char*> names = {"hit", "swing", "explosion"};
    for (int i = 0; i < Audio::POOL_SIZE; ++i) {
        // Moving the clock 100 ms per sound keeps the rate limit out of the way, so that each call
        // takes a player.
        audio->play(names[size_t(i) % 3]);
        now += 100;
    }
    auto first = audio->player(0).stream();
    audio->play("ui_click");
    EXPECT_NE(audio->player(0).stream(), first) << "the eleventh sound takes over the first player";
    // Plays 1 and 4 both asked for names[1], so they share one stream. This also shows that the
    // eleventh sound left player 1 alone.
    EXPECT_EQ(audio->player(1).stream(), audio->player(4).stream());
    // One more than the pool holds: the last play wraps round to player 0 and brings its own
    // position, while player 1 keeps x = 1.
    for (int i = 0; i < Audio::POOL_3D_SIZE + 1; ++i) {
        audio->play_at("hit", plat::Vec3(float(i), 0.0f, 0.0f));
        now += 100;
    }
    EXPECT_EQ(audio->player_3d(0).position(), plat::Vec3(float(Audio::POOL_3D_SIZE), 0.0f, 0.0f));
    EXPECT_EQ(audio->player_3d(1).position(), plat::Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(audio->player_3d(0).unit_distance(), 9.0f);
    EXPECT_FLOAT_EQ(audio->player_3d(0).max_distance(), 48.0f);
    EXPECT_FLOAT_EQ(audio->player_3d(0).panning_strength(), 0.6f);
}

TEST_F(AudioTest, PitchAndVolumeAsAsked) {
    auto audio = start();
    audio->play("hit", -6.0, 0.0);
    EXPECT_FLOAT_EQ(audio->player(0).volume_db(), -6.0f);
    EXPECT_FLOAT_EQ(audio->player(0).pitch_scale(), 1.0f);
    for (int i = 0; i < 40; ++i) {
        now += 100;
        audio->play_at("hit", plat::Vec3(0.0f), -12.0, 0.1, 1.6);
        // A variation of 0.1 around a pitch of 1.6 allows 1.44 to 1.76. The modulo follows the
        // rotation, so the player read is the one just started.
        float pitch = audio->player_3d(i % Audio::POOL_3D_SIZE).pitch_scale();
        EXPECT_GE(pitch, 1.6f * 0.9f - 1e-5f);
        EXPECT_LE(pitch, 1.6f * 1.1f + 1e-5f);
    }
    now += 100;
    audio->play("swing", NAN, NAN); // replayed values from a peer
    // NAN falls back to neutral values, 0 dB and pitch 1. It is player 1 because the 40 positional
    // plays did not move the plain pool's rotation.
    EXPECT_FLOAT_EQ(audio->player(1).volume_db(), 0.0f);
    EXPECT_FLOAT_EQ(audio->player(1).pitch_scale(), 1.0f);
}

// Pitch variations come from the process-wide generator's seed, so a seeded run plays the same ones.
TEST_F(AudioTest, PitchVariationsRepeatWithTheProcessSeed) {
    auto pitches = [&](uint64_t seed) {
        // The seed has to be set before the service is built. A new service per call also starts
        // its rotation at player 0, so play i is found on player i.
        plat::Rng::global().set_seed(seed);
        auto audio = start();
        std::vector<float> out;
        for (int i = 0; i < 3; ++i) {
            now += 1000;
            audio->play_at("hit", plat::Vec3(0.0f), 0.0, 0.2);
            out.push_back(audio->player_3d(i).pitch_scale());
        }
        return out;
    };
    EXPECT_EQ(pitches(7), pitches(7));
    EXPECT_NE(pitches(7), pitches(8));
}

TEST_F(AudioTest, WorldMutedSilencesPositionalSoundsOnly) {
    auto audio = start();
    audio->world_muted = true;
    audio->play_at("hit", plat::Vec3(0.0f));
    audio->play("hit");
    EXPECT_EQ(playing(*audio, true), 0);
    EXPECT_EQ(playing(*audio, false), 1);
}

TEST_F(AudioTest, HostCapturesFirstAndNeverInterfaceOrResultSounds) {
    Net net;
    net.set_role(Net::Role::HOST);
    net.set_in_match(true);
    auto audio = start();
    // Muting must not reach the peers: a sound is recorded before the mute, the rate limit and the
    // search for a file are considered.
    audio->world_muted = true;
    audio->play("hit", -2.0);
    audio->play("hit"); // dropped by the host's own throttle, still sent
    audio->play("ui_click");
    audio->play("victory");
    audio->play("defeat");
    audio->play("beep");                                 // no file here, still sent
    audio->play_at("hit", plat::Vec3(1.0f, 2.0f, 3.0f)); // muted here, still sent
    {
        // While this object lives nothing is recorded, so neither "swing" appears in the list
        // below.
        Net::LocalFx quiet(&net);
        audio->play("swing");
        audio->play_at("swing", plat::Vec3(0.0f));
    }
    // Compares order and arguments too. Values the caller left out are written in full: the second
    // "hit" carries volume 0 and variation 0, the positional one a variation of 0.08 and a pitch
    // of 1.
    EXPECT_EQ(net.take_events(), (Array{Array{"au", "hit", -2.0, 0.0}, Array{"au", "hit", 0.0, 0.0},
                                        Array{"au", "beep", 0.0, 0.0},
                                        Array{"au3", "hit", plat::Vec3(1.0f, 2.0f, 3.0f), 0.0, 0.08, 1.0}}));
}

TEST_F(AudioTest, NothingIsCapturedOutsideAHostedMatch) {
    struct Case {
        Net::Role role;
        bool in_match;
    };
    // Recording takes both the host role and a running match, and each case lacks at least one of
    // them.
    for (Case c :
         {Case{Net::Role::NONE, false}, Case{Net::Role::HOST, false}, Case{Net::Role::CLIENT, true}}) {
        Net net;
        net.set_role(c.role, c.role == Net::Role::CLIENT ? 2 : 1);
        net.set_in_match(c.in_match);
        auto audio = start();
        audio->play("hit");
        audio->play_at("hit", plat::Vec3(0.0f));
        EXPECT_TRUE(net.events().empty()) << int(c.role);
    }
}

TEST_F(AudioTest, CrossFadesEndOnTheLastTrack) {
    auto audio = start();
    audio->play_music("battle", 0.0);
    run(0.05);
    EXPECT_EQ(audio->current_track(), "battle");
    auto battle = audio->music_player(0).stream();
    audio->play_music("battle");
    EXPECT_EQ(audio->music_player(0).stream(), battle);
    EXPECT_FALSE(audio->music_player(1).is_playing()) << "the current track asked again changes nothing";

    audio->play_music("tension", 0.8);
    run(0.5);
    audio->play_music("battle", 0.8);
    // Right after the call the player stands at -40 dB, where its new fade-in begins, although the
    // 0.8 s fade-out had run for only 0.5 s.
    EXPECT_FLOAT_EQ(audio->music_player(0).volume_db(), -40.0f);
    // Long enough to pass the moment, 0.3 s from here, when the abandoned fade-out would have
    // stopped the player. It must no longer do so.
    run(1.0);
    EXPECT_EQ(audio->current_track(), "battle");
    EXPECT_TRUE(audio->music_player(0).is_playing());
    EXPECT_EQ(audio->music_player(0).stream(), battle);
    EXPECT_FLOAT_EQ(audio->music_player(0).volume_db(), 0.0f);
    EXPECT_FALSE(audio->music_player(1).is_playing()) << "tension has faded out and stopped";
    EXPECT_TRUE(audio->music_player(0).stream()->loop());
}

TEST_F(AudioTest, StoppedMusicStartsAgain) {
    auto audio = start();
    audio->play_music("tension", 0.2);
    run(0.3);
    audio->stop_music(0.5);
    // Cleared at once, while the music is still fading. Otherwise asking for the same track later
    // would count as asking for the one already playing.
    EXPECT_EQ(audio->current_track(), "");
    run(0.25);
    // Halfway through the 0.5 s fade-out: the volume falls evenly towards -60 dB.
    EXPECT_NEAR(audio->music_player(0).volume_db(), -30.0f, 1.0f);
    run(0.3);
    EXPECT_FALSE(audio->music_player(0).is_playing());
    audio->play_music("tension", 0.2);
    run(0.3);
    EXPECT_TRUE(audio->music_player(0).is_playing());
    EXPECT_EQ(audio->current_track(), "tension");
}

TEST_F(AudioTest, DuckLowersHoldsAndRestores) {
    auto audio = start();
    audio->play_music("battle", 0.0);
    run(0.05);
    audio->duck_music(2.0);
    // `after` counts from the call to duck_music(), so the steps must be in rising order.
    struct Step {
        double after;
        float db;
    };
    double at = 0.0;
    // The volume falls to -18 dB in 0.15 s, so at 0.07 s it is -18 * 0.07 / 0.15 = -8.4. It holds
    // for the 2 s asked for, until 2.15, and then climbs back in 0.8 s, which makes -9 at 2.55 the
    // halfway point.
    for (Step s : {Step{0.07, -8.4f}, Step{0.15, -18.0f}, Step{1.0, -18.0f}, Step{2.15, -18.0f},
                   Step{2.55, -9.0f}, Step{3.0, 0.0f}}) {
        run(s.after - at);
        at = s.after;
        EXPECT_NEAR(audio->music_player(0).volume_db(), s.db, 0.3f) << "at " << s.after << " s";
    }
}

TEST_F(AudioTest, DuckNeverRevivesMusicThatIsStopping) {
    auto audio = start();
    audio->play_music("battle", 0.0);
    run(0.05);
    audio->stop_music(0.3);
    audio->duck_music(2.0);
    // Past the end of the 0.3 s stop but well inside the 2 s duck. If the duck took over the
    // volume, the music would still be playing here.
    run(0.4);
    EXPECT_FALSE(audio->music_player(0).is_playing());
}

TEST_F(AudioTest, RunsWhilePaused) {
    auto audio = start();
    EXPECT_EQ(audio->process_mode(), plat::Node::ProcessMode::ALWAYS);
    // The shared access point leads to the instance that is alive now.
    EXPECT_EQ(&Audio::get(), audio.get());
}
