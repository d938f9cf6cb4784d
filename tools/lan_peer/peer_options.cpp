/*
 * Turns the command line into a PeerOptions in one pass, then checks that the combination makes
 * sense. Options without a value are handled first, then those that take text, then those that
 * need a number. The first problem ends the parse with no options and a reason in error.
 */
#include "peer_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

namespace {

// The index is cast to Defs::Mode, so the order must be that of the enum.
constexpr std::array<const char*, Defs::MODE_COUNT> MODE_KEYS = {"raid", "brawl", "ball", "reaper", "siege"};

// Accepts the text only if the number fills it: "12" and "1.5" pass, "12s" and an empty text do
// not.
bool read_number(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Repeats are kept, so "raid,raid,ball" plays raid twice in each round. An unknown or blank key,
// as in "raid,,ball", fails the whole list.
bool read_modes(const std::string& text, std::vector<Defs::Mode>& out) {
    out.clear();
    std::stringstream list(text);
    std::string key;
    while (std::getline(list, key, ',')) {
        bool known = false;
        for (size_t i = 0; i < MODE_KEYS.size(); ++i) {
            if (key == MODE_KEYS[i]) {
                out.push_back(Defs::Mode(i));
                known = true;
            }
        }
        if (!known) return false;
    }
    return !out.empty();
}

} // namespace

const char* PeerOptions::usage() {
    return "usage: lan_peer --name NAME (--host [--peers N] | --join ADDRESS_OR_CODE | --browse)\n"
           "                [--matches N] [--minutes M] [--lobby-every N] [--modes "
           "raid,brawl,ball,reaper,siege]\n"
           "                [--map ID] [--team-size N] [--time-limit SECONDS] [--deadline SECONDS] [--seed "
           "N]\n"
           "                [--max-gap-ms MS] [--max-error-m METRES] [--expect-snapshots]\n";
}

std::optional<PeerOptions> PeerOptions::parse(const std::vector<std::string>& args, std::string& error) {
    PeerOptions o;
    bool role_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--host" || arg == "--browse") {
            o.role = arg == "--host" ? Role::HOST : Role::CLIENT;
            role_given = true;
            continue;
        }
        if (arg == "--expect-snapshots") {
            o.expect_snapshots = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // Taken whatever it looks like: "--name --host" names the peer "--host" and sets no role.
        const std::string& value = args[++i];
        double number = 0.0;
        const bool numeric = read_number(value, number);
        bool ok = true;
        if (arg == "--name") {
            o.name = value;
        } else if (arg == "--join") {
            o.role = Role::CLIENT;
            o.join = value;
            role_given = true;
        } else if (arg == "--modes") {
            ok = read_modes(value, o.modes);
        } else if (arg == "--map") {
            o.map = value;
        } else if (!numeric) {
            // Every option below takes a number, those above any text. Options held as int drop
            // the fraction, so 2.9 becomes 2.
            ok = false;
        } else if (arg == "--peers") {
            o.peers = int(number);
        } else if (arg == "--matches") {
            o.matches = int(number);
        } else if (arg == "--minutes") {
            // A time to play instead of a number of matches.
            o.minutes = number;
            // The host looks at matches first, so it must be 0 for the minutes to count. A later
            // --matches takes over again.
            o.matches = 0;
        } else if (arg == "--lobby-every") {
            // At least 1, because the host divides by it after each match.
            o.lobby_every = std::max(1, int(number));
        } else if (arg == "--team-size") {
            o.team_size = int(number);
        } else if (arg == "--time-limit") {
            o.time_limit = number;
        } else if (arg == "--deadline") {
            o.deadline = number;
        } else if (arg == "--seed") {
            o.seed = uint64_t(number);
        } else if (arg == "--max-gap-ms") {
            o.max_gap_ms = number;
        } else if (arg == "--max-error-m") {
            o.max_error_m = number;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + arg + ": " + value;
            return std::nullopt;
        }
    }
    // The role has a default, so the flag is needed to tell a chosen client from a forgotten
    // option.
    if (!role_given) {
        error = "say --host, --join or --browse";
        return std::nullopt;
    }
    // matches starts at 1, so a plain --host passes; "--host --matches 0" without minutes does
    // not.
    if (o.role == Role::HOST && o.matches <= 0 && o.minutes <= 0.0) {
        error = "the host needs --matches or --minutes";
        return std::nullopt;
    }
    return o;
}
