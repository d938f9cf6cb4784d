/*
 * Keeps the session's role and match state and the host's queue of presentation events: capture
 * fills the queue under those two conditions, take_events empties it, and changes of state discard
 * what is stale.
 */
#include "services/net.h"

#include "platform/core/utf8.h"
#include "platform/net/local_addresses.h"
#include "services/settings.h"

Net::Net(Wiring wiring_in) : Node("Net"), wiring(std::move(wiring_in)) {
    set_process_mode(ProcessMode::ALWAYS);
    if (const Settings* s = Settings::instance()) player_name = s->player_name;
    _register_calls();
}

Net::~Net() {
    leave();
}

Net::Wiring Net::default_wiring() {
    Wiring w;
    w.addresses = [] {
        std::vector<std::string> out;
        for (const plat::LocalAddress& a : plat::local_ipv4_addresses()) out.push_back(a.address);
        return out;
    };
    return w;
}

void Net::capture(plat::Array event) {
    if (_role != Role::HOST || !_in_match || local_fx || event.empty()) return;
    if (_events.size() >= MAX_QUEUED_EVENTS) return;
    _events.push_back(std::move(event));
}

plat::Array Net::take_events() {
    plat::Array out;
    out.swap(_events);
    return out;
}

void Net::set_role(Role role, int my_id) {
    if (role == Role::NONE) {
        // Without a role there is no match, and my_id falls back to HOST_ID whatever the caller
        // passed.
        _in_match = false;
        _events.clear();
        my_id = HOST_ID;
    }
    _role = role;
    _my_id = my_id;
}

void Net::set_in_match(bool in_match) {
    // Only the change into a match empties the queue; repeating true mid-match keeps waiting
    // events.
    if (in_match && !_in_match) _events.clear();
    _in_match = in_match;
}

std::string Net::clean_name(const std::string& raw, size_t max_chars) {
    return plat::Utf8::printable(raw, max_chars);
}
