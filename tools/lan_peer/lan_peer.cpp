// A headless peer of a LAN game, for tests across real network stacks: it hosts or joins, plays its
// matches with a scripted fighter and prints one line of what it saw. It uses the game's own session,
// match, sound and effects services, with the null sound device and without a window or input.

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "game/service_bridge.h"
#include "lan_peer_run.h"
#include "platform/audio/audio_server.h"
#include "platform/core/scene_tree.h"
#include "services/audio.h"
#include "services/fx.h"
#include "services/net.h"

namespace {

// Frames a second: twice the tick rate, so every tick is polled for soon after it is due.
constexpr double FRAME_RATE = 120.0;

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<PeerOptions> options = PeerOptions::parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::fprintf(stderr, "lan_peer: %s\n%s", error.c_str(), PeerOptions::usage());
        return 2;
    }
    int status = 0;
    {
        // The sound device and the bridge outlive the tree, as in the game.
        plat::AudioServer sound(plat::AudioServer::Backend::NONE);
        ServiceBridge bridge(true);
        plat::SceneTree tree;
        // The services the match's sounds and effects go through, in the game's order: on the host they
        // queue the presentation events its clients replay.
        Net* net = tree.root()->add_child(std::make_unique<Net>());
        tree.root()->add_child(std::make_unique<Audio>(sound));
        tree.root()->add_child(std::make_unique<Fx>());
        LanPeerRun run(*options, tree, *net);
        using Clock = std::chrono::steady_clock;
        const auto frame =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / FRAME_RATE));
        Clock::time_point last = Clock::now();
        while (!run.finished()) {
            const Clock::time_point now = Clock::now();
            const double real_dt = std::chrono::duration<double>(now - last).count();
            tree.run_frame(real_dt);
            sound.update(real_dt);
            last = now;
            run.step();
            std::this_thread::sleep_until(now + frame);
        }
        std::printf("%s\n", run.report().c_str());
        std::fflush(stdout);
        status = run.ok() ? 0 : 1;
    }
    return status;
}
