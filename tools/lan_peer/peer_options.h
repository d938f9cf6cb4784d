#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/defs.h"

// How one headless peer takes part: as the host or as a client, and what it plays and checks.
struct PeerOptions {
    enum class Role { HOST, CLIENT };

    Role role = Role::CLIENT;
    std::string name = "Peer";
    std::string join; // client: an address or a join code; empty: the first host that discovery finds
    int peers = 3;    // host: players (itself included) it waits for before each match
    int matches = 1;  // host: matches to play; 0 plays until `minutes` have passed
    double minutes = 0.0;
    int lobby_every = 2; // host: every n-th next match goes through the lobby, the others are rematches
    std::vector<Defs::Mode> modes{Defs::Mode::BRAWL}; // host: taken in turn at every visit to the lobby
    std::string map = "meadow";
    int team_size = 2;
    double time_limit = 20.0; // seconds
    double deadline = 300.0;  // seconds after which the peer counts as stuck
    uint64_t seed = 1;
    // Checks of the client's view; negative: not checked.
    double max_gap_ms = -1.0;
    double max_error_m = -1.0;
    bool expect_snapshots = false;

    // The options of a command line, or none with the reason in error.
    static std::optional<PeerOptions> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
