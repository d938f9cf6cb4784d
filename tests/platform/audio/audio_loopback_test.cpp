/*
 * Plays a looping tone through a server with the loopback backend, renders the mix into memory and
 * judges gain by the level of the samples. Expected values are mostly ratios to a reference
 * measured in the same test, so the tone's own loudness cancels out. The tests change players,
 * listener or buses between measurements, and rendering is what moves the sound forward. The end
 * of a stream is checked after a call to update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/audio_player_3d.h"
#include "platform/audio/audio_server.h"
#include "wav_builder.h"

using namespace plat;

namespace {

constexpr int RATE = AudioServer::LOOPBACK_RATE;

// Root mean square per channel, in sample units where full scale is 1.
struct Level {
    double left, right;
};

// Renders `frames` to settle gain changes, then measures the RMS of each channel over the next `frames`.
Level measure(AudioServer& server, int frames = RATE / 10) {
    // Stereo frames are interleaved, left sample first.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    server.render(out);
    server.render(out);
    double l = 0.0, r = 0.0;
    for (int i = 0; i < frames; ++i) {
        l += out[static_cast<size_t>(2 * i)] * out[static_cast<size_t>(2 * i)];
        r += out[static_cast<size_t>(2 * i + 1)] * out[static_cast<size_t>(2 * i + 1)];
    }
    return {std::sqrt(l / frames), std::sqrt(r / frames)};
}

// Combines the channels by power: levels of 0.3 and 0.4 give 0.5.
double total(Level v) {
    return std::sqrt(v.left * v.left + v.right * v.right);
}

class AudioLoopback : public testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<AudioServer>(AudioServer::Backend::LOOPBACK);
        // The server may end up with another backend than the one asked for. Skipping in SetUp
        // keeps the test body from running.
        if (server->backend() != AudioServer::Backend::LOOPBACK) GTEST_SKIP() << "no loopback device";
        // One second holds 440 whole cycles, so the loop joins without a jump that would disturb
        // the levels.
        auto s = AudioStream::from_wav(wav::file16(wav::sine(RATE, 440, 0.25), 1, RATE));
        s->set_loop(true);
        tone = std::make_shared<const AudioStream>(*s);
    }

    // Players are locals of the test bodies and hold a reference to this server, so they are
    // destroyed before it.
    std::unique_ptr<AudioServer> server;
    std::shared_ptr<const AudioStream> tone;
};

} // namespace

TEST_F(AudioLoopback, PositionalGainFallsInverselyWithDistanceAndStopsAtTheMaximum) {
    AudioPlayer3D player(*server);
    player.set_stream(tone);
    player.set_unit_distance(9.0f);
    player.set_max_distance(48.0f);
    player.set_panning_strength(0.6f);
    player.play();

    struct Case {
        float distance;
        double gain; // relative to 9 m
    };
    // The gain is 9 divided by the distance, so 36 m gives 0.25. Closer than 9 m it stays at 1,
    // and at 47 m it is still the plain 0.191, with no extra fade near the maximum.
    const Case cases[] = {{9.0f, 1.0}, {18.0f, 0.5}, {36.0f, 0.25}, {4.0f, 1.0}, {47.0f, 9.0 / 47.0}};
    player.set_position(Vec3(0.0f, 0.0f, -9.0f));
    double at_unit = total(measure(*server));
    ASSERT_GT(at_unit, 0.05);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m");
        player.set_position(Vec3(0.0f, 0.0f, -c.distance));
        EXPECT_NEAR(total(measure(*server)) / at_unit, c.gain, 0.01);
    }
    player.set_position(Vec3(0.0f, 0.0f, -49.0f));
    EXPECT_LT(total(measure(*server)), 1e-5);

    // The distance is measured from the listener, wherever it stands.
    server->set_listener(Transform3D(Basis(), Vec3(0.0f, 0.0f, -31.0f)));
    // The listener is at z -31, so the source is 18 m away and plays at half level. Measured from
    // the origin it would be beyond the maximum and silent.
    player.set_position(Vec3(0.0f, 0.0f, -49.0f));
    // No time passes in this update, which follows the listener change before the level is
    // measured.
    server->update(0.0);
    EXPECT_NEAR(total(measure(*server)) / at_unit, 0.5, 0.01);
}

TEST_F(AudioLoopback, PanningFollowsTheListenerAndItsStrength) {
    AudioPlayer3D player(*server);
    player.set_stream(tone);
    player.set_unit_distance(9.0f);
    player.set_position(Vec3(10.0f, 0.0f, 0.0f)); // to the right of a listener looking along -Z
    player.play();

    // Measured at the player's initial panning strength, before the test sets one.
    Level full = measure(*server);
    EXPECT_GT(full.right, 2.0 * full.left);
    player.set_panning_strength(0.6f);
    Level part = measure(*server);
    EXPECT_GT(part.right, 1.2 * part.left);
    // Partial strength must lie between full panning and none, so the ratio is bounded from both
    // sides.
    EXPECT_LT(part.right / part.left, full.right / full.left);
    player.set_panning_strength(0.0f);
    Level none = measure(*server);
    EXPECT_NEAR(none.right / none.left, 1.0, 0.01);

    // The listener turned half round (now looking along +Z) hears the same source on its left.
    player.set_panning_strength(1.0f);
    server->set_listener(Transform3D(Basis::from_euler(Vec3(0.0f, PI, 0.0f)), Vec3(0.0f)));
    server->update(0.0);
    Level turned = measure(*server);
    EXPECT_GT(turned.left, 2.0 * turned.right);
}

TEST_F(AudioLoopback, BusVolumeAndMuteApplyThroughTheChain) {
    server->add_bus("SFX");
    server->add_bus("Music");
    AudioPlayer effect(*server);
    effect.set_stream(tone);
    effect.set_bus("SFX");
    effect.play();
    double reference = total(measure(*server));
    ASSERT_GT(reference, 0.05);

    struct Step {
        const char* bus;
        float db;
        bool mute;
        double want; // level relative to the reference
    };
    // Steps build on each other, because a bus keeps its setting until it is named again. -6.0206
    // dB halves the level, so SFX and Master together give 0.25. Music is not on the effect's path
    // and changes nothing. The last step returns SFX to 0 dB with Master already there, which
    // restores the reference.
    const Step steps[] = {
        {"SFX", -6.0206f, false, 0.5}, {"Master", -6.0206f, false, 0.25}, {"Music", -40.0f, false, 0.25},
        {"SFX", -6.0206f, true, 0.0},  {"SFX", -6.0206f, false, 0.25},    {"Master", 0.0f, true, 0.0},
        {"Master", 0.0f, false, 0.5},  {"SFX", 0.0f, false, 1.0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.bus << " " << s.db << (s.mute ? " muted" : ""));
        server->set_bus_volume_db(s.bus, s.db);
        server->set_bus_mute(s.bus, s.mute);
        EXPECT_NEAR(total(measure(*server)) / reference, s.want, 0.01);
    }

    // The player's own volume and a bus that does not exist (played through Master).
    effect.set_volume_db(-6.0206f);
    EXPECT_NEAR(total(measure(*server)) / reference, 0.5, 0.01);
    effect.set_bus("Nowhere");
    server->set_bus_volume_db("Master", -6.0206f);
    // The player and Master each halve the level. SFX no longer takes part.
    EXPECT_NEAR(total(measure(*server)) / reference, 0.25, 0.01);
    effect.set_volume_db(6.0206f);
    EXPECT_NEAR(total(measure(*server)) / reference, 1.0, 0.01);
}

TEST_F(AudioLoopback, AStreamThatEndsSignalsFinishedOnce) {
    // 22 cycles in a twentieth of a second make a short tone of about 440 Hz.
    auto blip = AudioStream::from_wav(wav::file16(wav::sine(RATE / 20, 22, 0.25), 1, RATE));
    AudioPlayer player(*server);
    player.set_stream(std::make_shared<const AudioStream>(*blip));
    int finished = 0;
    player.finished.connect([&] { ++finished; });
    player.play();
    server->update(0.0);
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(finished, 0);
    // Called only to consume sound: it renders 0.2 s, well past the 0.05 s stream.
    measure(*server, RATE / 10);
    server->update(0.0);
    // The second update shows that the end is not signalled again.
    server->update(0.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.is_playing());
    EXPECT_LT(total(measure(*server)), 1e-6);

    // Played from a position past its end, it ends at once, also on a player that never played.
    player.play(5.0);
    server->update(0.0);
    EXPECT_EQ(finished, 2);
    // This player adds to the same counter, so the expected total rises from 2 to 3.
    AudioPlayer fresh(*server);
    fresh.set_stream(player.stream());
    fresh.finished.connect([&] { ++finished; });
    fresh.play(5.0);
    server->update(0.0);
    EXPECT_EQ(finished, 3);
}
