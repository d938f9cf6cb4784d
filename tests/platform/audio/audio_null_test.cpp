#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_player_3d.h"
#include "platform/audio/audio_server.h"
#include "wav_builder.h"

using namespace plat;

namespace {

// A mono stream of `seconds` at 1000 frames a second.
std::shared_ptr<const AudioStream> stream_of(double seconds, bool loop = false) {
    auto s =
        AudioStream::from_wav(wav::file16(wav::sine(static_cast<int>(seconds * 1000), 10, 0.5), 1, 1000));
    s->set_loop(loop);
    return std::make_shared<const AudioStream>(*s);
}

} // namespace

TEST(AudioNull, EveryCallWorksAndPlayersKeepTime) {
    AudioServer server(AudioServer::Backend::NONE);
    EXPECT_TRUE(server.is_null());
    server.add_bus("Music");
    server.add_bus("SFX", "Master");
    server.set_bus_volume_db("Music", -12.0f);
    server.set_bus_mute("SFX", true);
    server.set_listener(Transform3D(Basis(), Vec3(1.0f, 2.0f, 3.0f)));
    std::vector<float> out(64);
    EXPECT_FALSE(server.render(out));

    AudioPlayer player(server);
    int finished = 0;
    player.finished.connect([&] { ++finished; });
    player.play(); // no stream yet: nothing
    EXPECT_FALSE(player.is_playing());
    player.set_stream(stream_of(1.0));
    player.set_bus("SFX");
    player.set_volume_db(-3.0f);
    player.set_pitch_scale(2.0f);
    player.play(0.25);
    EXPECT_TRUE(player.is_playing());
    server.update(0.125); // twice as fast: 0.25 s of the stream
    EXPECT_NEAR(player.playback_position(), 0.5, 1e-9);
    server.update(0.3);
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(finished, 1);
    server.update(1.0);
    EXPECT_EQ(finished, 1);

    // Stopping by hand is not finishing; a loop never finishes.
    player.play();
    player.stop();
    server.update(2.0);
    EXPECT_EQ(finished, 1);
    player.set_stream(stream_of(0.5, true));
    player.set_pitch_scale(1.0f);
    player.play(0.75); // wraps to 0.25
    EXPECT_NEAR(player.playback_position(), 0.25, 1e-9);
    server.update(10.1);
    EXPECT_TRUE(player.is_playing());
    EXPECT_NEAR(player.playback_position(), 0.35, 1e-6);
    EXPECT_EQ(finished, 1);

    AudioPlayer3D positional(server);
    positional.set_stream(stream_of(0.2));
    positional.set_unit_distance(9.0f);
    positional.set_max_distance(48.0f);
    positional.set_panning_strength(0.6f);
    positional.set_position(Vec3(100.0f, 0.0f, 0.0f));
    positional.play();
    EXPECT_TRUE(positional.is_playing());
    server.update(0.3);
    EXPECT_FALSE(positional.is_playing());
}

TEST(AudioNull, VolumeRampsRunInOrderAndCanBeCancelled) {
    AudioServer server(AudioServer::Backend::NONE);
    AudioPlayer music(server);
    music.set_stream(stream_of(30.0, true));
    // The duck: down to -18 dB in 0.15 s, held 1 s, back to 0 dB in 0.8 s.
    music.ramp_volume_db(-18.0f, 0.15);
    music.ramp_volume_db(-18.0f, 1.0);
    music.ramp_volume_db(0.0f, 0.8);
    music.play();
    server.update(0.075);
    EXPECT_NEAR(music.volume_db(), -9.0f, 1e-4f);
    server.update(0.075 + 0.5); // time left over by one change goes on to the next
    EXPECT_NEAR(music.volume_db(), -18.0f, 1e-4f);
    server.update(0.5 + 0.4);
    EXPECT_NEAR(music.volume_db(), -9.0f, 1e-4f);
    EXPECT_TRUE(music.is_ramping());
    server.update(5.0);
    EXPECT_NEAR(music.volume_db(), 0.0f, 1e-6f);
    EXPECT_FALSE(music.is_ramping());

    // A fade out with its stop, cancelled half way: the volume stays and the music plays on.
    music.ramp_volume_db(-60.0f, 1.0);
    music.stop_after_ramps();
    server.update(0.5);
    EXPECT_NEAR(music.volume_db(), -30.0f, 1e-4f);
    music.cancel_ramps();
    server.update(2.0);
    EXPECT_NEAR(music.volume_db(), -30.0f, 1e-4f);
    EXPECT_TRUE(music.is_playing());

    // A change reads its start volume when it begins, not when it was queued.
    music.set_volume_db(-40.0f);
    music.ramp_volume_db(0.0f, 1.0);
    music.stop_after_ramps();
    music.set_volume_db(-20.0f);
    server.update(0.5);
    EXPECT_NEAR(music.volume_db(), -10.0f, 1e-4f);
    server.update(0.6);
    EXPECT_FALSE(music.is_playing());
    EXPECT_FALSE(music.is_ramping());
}

TEST(AudioNull, FinishedCallbacksMayDestroyPlayersAndPlayersMayOutliveTheServer) {
    auto server = std::make_unique<AudioServer>(AudioServer::Backend::NONE);
    auto a = std::make_unique<AudioPlayer>(*server);
    auto b = std::make_unique<AudioPlayer>(*server);
    int b_finished = 0;
    a->set_stream(stream_of(0.1));
    b->set_stream(stream_of(0.1));
    a->finished.connect([&] { b.reset(); });
    b->finished.connect([&] { ++b_finished; });
    a->play();
    b->play();
    server->update(1.0);
    EXPECT_FALSE(b);
    EXPECT_EQ(b_finished, 0);

    server.reset();
    // Detached: silent and harmless.
    a->play();
    EXPECT_FALSE(a->is_playing());
    a->set_volume_db(-6.0f);
    a->stop();
}
