#pragma once

#include <cstdint>

#include "platform/core/node.h"
#include "platform/core/value.h"
#include "services/service.h"

// The local-network session as the rest of the game sees it: this device's role, whether a LAN match
// runs, and the queue in which a host collects the presentation events (sounds, effects, announcements)
// that its clients replay. Every producer calls capture unconditionally; it keeps an event only on the
// host of a running LAN match, and never while local_fx is set. Hosting, joining and sending are added
// on top of these. Runs while the game is paused.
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

    // The host sends the queue after every snapshot; this bounds it should sending stall.
    static constexpr size_t MAX_QUEUED_EVENTS = 4096;
    static constexpr int SNAP_EVERY = 2;
    static constexpr int HOST_ID = 1;

    Net();

    // While set, nothing is captured: work whose look every device makes by itself.
    bool local_fx = false;

    Role role() const { return _role; }
    bool is_host() const { return _role == Role::HOST; }
    bool is_client() const { return _role == Role::CLIENT; }
    bool in_match() const { return _in_match; }
    // This device's peer id; the host's (1) while no connection is open.
    int my_id() const { return _my_id; }

    void capture(plat::Array event);
    const plat::Array& events() const { return _events; }
    // Hands over the queued events and empties the queue.
    plat::Array take_events();

    // Set by the session: hosting, joining and leaving change the role; leaving empties the queue.
    void set_role(Role role, int my_id = HOST_ID);
    // A LAN match starting on this device empties the queue.
    void set_in_match(bool in_match);

private:
    Role _role = Role::NONE;
    bool _in_match = false;
    int _my_id = HOST_ID;
    plat::Array _events;
};
