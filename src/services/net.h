#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/net/net_peer.h"
#include "platform/net/rpc_dispatcher.h"
#include "platform/net/udp_socket.h"
#include "platform/os/launch_link.h"
#include "services/service.h"

class MatchConfig;
class NetMatchLink;

namespace plat {
class Device;
}

// The local-network session: this device's role, discovery of hosts on the LAN, hosting and joining a
// game for up to eight players, the lobby with teams, ready flags and the host's match settings, the
// roster with which a match starts everywhere at once, and the remote calls that carry a running match
// (snapshots, presentation events, input, actions, tells, pings). The host is peer 1 and decides
// everything; a client only asks. Every producer of sounds and effects calls capture unconditionally; it
// keeps an event only on the host of a running LAN match, and never while local_fx is set. Runs while the
// game is paused; sockets are polled once a frame.
class Net : public Service<Net>, public plat::Node {
public:
    enum class Role { NONE, HOST, CLIENT };

    // Sets local_fx for as long as it lives and then puts back what it was, on every way out of a scope.
    class LocalFx {
    public:
        explicit LocalFx(Net* net) : _net(net), _was(net ? net->local_fx : false) {
            if (_net) _net->local_fx = true;
        }
        ~LocalFx() {
            if (_net) _net->local_fx = _was;
        }
        LocalFx(const LocalFx&) = delete;
        LocalFx& operator=(const LocalFx&) = delete;

    private:
        Net* _net;
        bool _was;
    };

    // The remote calls, with the fixed ids every device registers them under.
    enum Call : uint16_t {
        HELLO = 1,
        REJECTED,
        LOBBY,
        SET_TEAM,
        SET_READY,
        START,
        TO_LOBBY,
        SNAP,
        EV,
        RECV_INPUT,
        ACTION,
        TELL,
        PING,
        PONG,
        SNAP_ACK,
    };
    // The peer layer's channels: reliable calls, snapshots, input, pings.
    enum Channel { CH_RELIABLE = 0, CH_SNAPSHOT = 1, CH_INPUT = 2, CH_PING = 3, CHANNELS = 4 };

    static constexpr uint16_t PORT = 24680;
    static constexpr uint16_t BEACON_PORT = 24681;
    static constexpr uint16_t QUERY_PORT = 24682;
    static constexpr int MAX_PLAYERS = 8;
    static constexpr const char* MAGIC = "QUILLVARTON2";
    static constexpr std::string_view LINK_PREFIX = plat::JOIN_LINK_PREFIX;
    static constexpr int SNAP_EVERY = 2;
    static constexpr int HOST_ID = 1;
    static constexpr double HOST_TIMEOUT = 4.0;
    static constexpr double BROADCAST_EVERY = 1.0;
    static constexpr double PING_EVERY = 2.0;
    // Names of players and of announced hosts are cut to this many characters.
    static constexpr size_t MAX_NAME_CHARS = 16;
    // The host sends the queue after every snapshot; this bounds it should sending stall.
    static constexpr size_t MAX_QUEUED_EVENTS = 4096;

    // Limits that keep a hostile peer or a noisy network from costing more than a normal game.
    static constexpr size_t MAX_HOSTS = 32;
    static constexpr size_t MAX_DISCOVERY_DATAGRAM = 512;
    static constexpr int MAX_DATAGRAMS_PER_FRAME = 256;
    static constexpr double QUERY_ANSWER_GAP = 0.5; // per asking address
    static constexpr size_t MAX_QUERY_SOURCES = 256;
    static constexpr size_t MAX_SNAPSHOT_BYTES = 256u << 10; // uncompressed
    // Snapshots the host keeps to write the next ones as changes against (about a second's worth); a
    // client keeps a few more, so that it still holds every one the host may name.
    static constexpr size_t SENT_SNAPSHOTS = 32;
    static constexpr size_t HELD_SNAPSHOTS = SENT_SNAPSHOTS + 8;
    static constexpr size_t MAX_ROSTER_ROWS = 30;
    static constexpr size_t MAX_REASON_CHARS = 120;
    static constexpr double HANDSHAKE_TIMEOUT = 5.0; // a connected peer that never says hello
    static constexpr double REJECT_LINGER = 2.0;     // a refused peer, after its reason went out
    static constexpr double PONG_GAP = 0.5;          // per client
    static constexpr double SHOUT_GAP = 0.5;         // per client
    static constexpr double CALL_RATE = 20.0;        // reliable calls a client may make a second ...
    static constexpr double CALL_BURST = 40.0;       // ... after a burst of this many
    static constexpr uint32_t MAX_REJECTED = 32;     // broken or refused packets before a client is dropped
    static constexpr uint32_t CONNECT_TIMEOUT_MS = 5000;

    // Where the session's traffic goes. The game keeps the defaults; tests point it at loopback so that
    // nothing is ever broadcast on a real interface.
    struct Wiring {
        uint16_t port = PORT;
        uint16_t beacon_port = BEACON_PORT;
        uint16_t query_port = QUERY_PORT;
        uint32_t connect_timeout_ms = CONNECT_TIMEOUT_MS;
        // The device's IPv4 addresses in the platform's order.
        std::function<std::vector<std::string>()> addresses;
        // When set, every broadcast goes to these addresses instead of broadcast_targets().
        std::vector<std::string> broadcast_override;
    };

    // What Net needs of the screens; start-up connects them to the router.
    struct Screens {
        std::function<void(const MatchConfig&)> goto_match;
        std::function<void(const std::string& page)> goto_menu;
    };

    explicit Net(Wiring wiring = default_wiring());
    ~Net() override;

    static Wiring default_wiring();

    Wiring wiring;
    Screens screens;

    // While set, nothing is captured: work whose look every device makes by itself.
    bool local_fx = false;

    // The session as the pages, the match and the results screen read it.
    std::string player_name;
    plat::Dict players;  // peer id -> {"name", "team", "ready"}
    plat::Dict settings; // the lobby's match settings, the dictionary form of MatchConfig
    plat::Array roster;  // rows [team, name, seed, peer id (0 for a bot)] of the running match
    std::string last_error;
    int ping_ms = 0;
    std::string pending_join;
    plat::Dict hosts; // address -> {"name", "players", "busy", "seen"}, in the order first heard

    plat::Signal<> lobby_changed;
    plat::Signal<> hosts_changed;
    plat::Signal<const std::string&> join_failed;
    plat::Signal<const std::string&> session_ended;
    plat::Signal<> join_link_opened;

    Role role() const { return _role; }
    bool is_host() const { return _role == Role::HOST; }
    bool is_client() const { return _role == Role::CLIENT; }
    bool in_match() const { return _in_match; }
    // This device's peer id; the host's (1) while no connection is open.
    int my_id() const { return _my_id; }
    bool is_ready(int64_t peer) const;
    bool all_ready() const;
    // The team count of the map in `settings`.
    int team_count() const;
    // The match generation of the running match: one more for every match the host starts.
    int64_t generation() const { return _generation; }

    // The running LAN match, or null; the match sets itself while it runs.
    void set_match(NetMatchLink* link) { _match = link; }
    NetMatchLink* match_link() const { return _match; }

    // Session (lobby pages, results screen, pause menu).
    std::string host();
    void join(const std::string& text);
    void leave();
    void set_team(int64_t team);
    void set_ready(bool on);
    void set_settings(const plat::Dict& new_settings);
    void start_match();
    void rematch() { start_match(); }
    void back_to_lobby();

    // During a match.
    void send_snapshot(const plat::Array& snapshot);
    void send_input(const plat::Array& input);
    void send_action(const std::string& kind, const plat::Value& arg = {});
    void tell(int peer, const std::string& kind, const plat::Value& arg = {});

    // Presentation events of the host.
    void capture(plat::Array event);
    const plat::Array& events() const { return _events; }
    // Hands over the queued events and empties the queue.
    plat::Array take_events();

    // Discovery and join addressing.
    void browse();
    std::string local_ip() const;
    std::vector<std::string> local_ips() const;
    // 255.255.255.255, then the /24 broadcast address of each of local_ips.
    std::vector<std::string> broadcast_targets() const;
    std::string join_code() const;
    // The address a typed text stands for: a join code (1 to 254) on this device's network, or a numeric
    // IPv4 address; "" for anything else. Names are never looked up.
    std::string resolve_address(const std::string& text) const;
    std::string join_link() const;
    static std::string parse_link(const std::string& uri);
    // Takes the join link the device was given, if any. It never leaves a running session by itself: the
    // title screen asks the player first.
    void read_link(plat::Device& device);
    // What polling does with each datagram read on the discovery socket.
    void on_datagram(const plat::Datagram& datagram);
    bool discovery_open() const { return _sender.is_open(); }

    // One frame of the session: peer events and calls, handshake deadlines, the round trip, discovery.
    void poll(double delta);
    void on_frame(double delta) override { poll(delta); }

    // A received name as it may be shown: control characters removed, cut to max_chars characters.
    static std::string clean_name(const std::string& raw, size_t max_chars = MAX_NAME_CHARS);

    // The peer layer, for the tests' look at the connection.
    const plat::NetPeer& peer() const { return _peer; }

    // Set by the session itself; tests of the event queue drive them directly.
    void set_role(Role role, int my_id = HOST_ID);
    void set_in_match(bool in_match);

private:
    struct Client {
        double deadline = 0.0; // dropped then unless it became a player (a refused one: sooner)
        double tokens = CALL_BURST;
        double last_pong = -1e9;
        double last_shout = -1e9;
        int64_t confirmed = 0; // the newest snapshot it said it holds; 0 for none of this match
    };

    void _register_calls();
    void _add(uint16_t id, plat::RpcDispatcher::Caller caller, plat::Delivery mode, int channel,
              size_t max_args, plat::RpcDispatcher::Handler handler);
    void _on_event(const plat::NetEvent& event);
    void _on_packet(const plat::NetEvent& event);
    bool _packet_allowed(const plat::NetEvent& event);
    void _reject_packet(int peer);
    void _drop(int peer);
    void _peer_connected(int peer);
    void _peer_left(int peer);
    void _host_lost();
    void _step_round_trip(double delta);
    bool _sender_is_player(int sender) const;
    void _send_to_players(uint16_t id, const plat::Array& args);

    // Lobby (net_lobby.cpp).
    void _on_hello(int sender, const plat::Array& args);
    void _refuse(int sender, const std::string& reason);
    void _send_lobby();
    void _on_lobby(const plat::Array& args);
    void _on_set_team(int sender, const plat::Array& args);
    void _on_set_ready(int sender, const plat::Array& args);
    void _on_start(const plat::Array& args);
    void _begin(const plat::Dict& new_settings, const plat::Array& new_roster, int64_t generation);
    void _to_lobby();
    int _fewest_players_team() const;
    plat::Array _build_roster(const MatchConfig& config);

    // Match traffic (net_match.cpp).
    void _on_snap(const plat::Array& args);
    void _on_ev(const plat::Array& args);
    void _on_recv_input(int sender, const plat::Array& args);
    void _on_action(int sender, const plat::Array& args);
    void _on_tell(const plat::Array& args);
    void _on_ping(int sender, const plat::Array& args);
    void _on_pong(const plat::Array& args);
    void _on_snap_ack(int sender, const plat::Array& args);
    const plat::Value* _snapshot(int64_t id) const;
    bool _client_match_running() const;

    // Discovery (net_discovery.cpp).
    void _open_discovery();
    void _close_discovery();
    void _step_discovery(double delta);
    void _broadcast(const std::string& text, uint16_t port);
    std::string _beacon() const;
    void _answer_query(const std::string& address);
    void _hear_beacon(const std::string& text, const std::string& address);

    Role _role = Role::NONE;
    bool _in_match = false;
    int _my_id = HOST_ID;
    plat::Array _events;
    NetMatchLink* _match = nullptr;
    // Snapshots by number: the host's last sent ones, a client's last received ones, whole. Numbers
    // run on across matches, so a confirmation from an earlier match names none of these.
    std::deque<std::pair<int64_t, plat::Value>> _snapshots;
    int64_t _snapshot_number = 0; // host: of the last one sent; client: of the newest one held

    plat::NetPeer _peer;
    plat::RpcDispatcher _rpc{_peer};
    uint64_t _session = 0; // counts session changes, so a poll stops at the first one
    int64_t _generation = 0;
    double _clock = 0.0;   // seconds of frame time since start, also while paused
    double _ping_in = 0.0; // countdown to the next ping
    std::map<int, Client> _clients; // host: every connected peer, player or not
    std::set<int> _dropping;        // host: peers being disconnected; their packets are ignored

    plat::UdpSocket _sender;
    plat::UdpSocket _listener;
    double _broadcast_in = 0.0;
    std::map<std::string, double> _answered; // asking address -> when it was last answered
};
